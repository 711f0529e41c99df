// Start-up: the banner, command-line errors with the usage text, and options
// that end the scan or change the comment character.
#include <gtest/gtest.h>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

TEST(ShellOptions, PlainStartShowsBannerAndPrompt) {
  Sandbox box;
  // When input is not a terminal, the typed "quit" is not echoed, so stderr holds only the banner
  // and a single prompt.
  const Transcript t = box.run({}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + kConsolePrompt);
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
}

TEST(ShellOptions, IllegalLetterGivesUsageAndStatusTwo) {
  Sandbox box;
  const Transcript t = box.run({"-x"}, "quit\n");
  // An unknown letter gives one error line followed by the usage text, nothing on stdout, and exit
  // status 2.
  EXPECT_EQ(t.err, kBannerOnly + "veldarin: illegal option -- x\n" + kUsage);
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 2);
}

TEST(ShellOptions, OptionWithoutValueAtTheEndGivesUsage) {
  Sandbox box;
  const Transcript t = box.run({"-r"}, "quit\n");
  EXPECT_EQ(t.err, kBannerOnly + "veldarin: option requires an argument -- r\n" + kUsage);
  EXPECT_EQ(t.status, 2);
}

TEST(ShellOptions, AnyErrorStopsBeforeLoadingEvenWhenOtherOptionsAreGood) {
  Sandbox box;
  box.write("setup.tak", "quit\n");
  // In the combined "-xr", the bad "x" makes the whole run stop with status 2. The good options
  // are not acted on, so setup.tak, which would quit, is never opened.
  const Transcript t = box.run({"-xr", "english", "-t", "setup"}, "quit\n");
  EXPECT_EQ(t.err, kBannerOnly + "veldarin: illegal option -- x\n" + kUsage);
  EXPECT_EQ(t.status, 2);
}

TEST(ShellOptions, UsageIsWrittenOnceAfterAllErrorLines) {
  Sandbox box;
  // Every bad letter is reported in order. "-:" counts as an illegal option, and "-t" at the end
  // lacks its value; the usage text comes once, after all of these lines.
  const Transcript t = box.run({"-xy", "-:", "-t"}, "");
  EXPECT_EQ(t.err, kBannerOnly +
                       "veldarin: illegal option -- x\n"
                       "veldarin: illegal option -- y\n"
                       "veldarin: illegal option -- :\n"
                       "veldarin: option requires an argument -- t\n" +
                       kUsage);
  EXPECT_EQ(t.status, 2);
}

TEST(ShellOptions, AWordLeftAfterTheOptionsIsAUsageError) {
  // The scan stops at a plain word, at "-" or after "--", and what is left,
  // with any option in it, was once ignored: a word list meant for
  // --recognize was then read as commands. Nothing is loaded or read now.
  struct Case {
    std::vector<std::string> args;
    std::string error_line;
  };
  const Case cases[] = {
      {{"english", "-x", "-t", "setup"}, "veldarin: unexpected word -- english\n"},
      {{"-t", "setup", "--", "-x"}, "veldarin: unexpected word -- -x\n"},
      {{"-t", "setup", "-"}, "veldarin: unexpected word -- -\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    // setup.tak exists so that "-t setup" would succeed if the options were acted on; the expected
    // text shows that it is never read.
    box.write("setup.tak", "lo\n");
    const Transcript t = box.run(c.args, "quit\n");
    EXPECT_EQ(t.err, kBannerOnly + c.error_line + kUsage);
    EXPECT_EQ(t.status, 2);
  }
}

TEST(ShellOptions, AWordListBeforeThePipelineOptionIsNeverRunAsCommands) {
  Sandbox box;
  box.copy_from_source("examples/english.rul", "english.rul");
  box.copy_from_source("examples/english.lex", "english.lex");
  box.write("corpus.txt", "dogs\n");
  const Transcript t = box.run({"-r", "english", "-l", "english", "corpus.txt", "--recognize"},
                               "!echo ran > pwned\nsystem echo ran > pwned2\n");
  // The scan stops before --recognize, so the banner comes first.
  EXPECT_EQ(t.err, kBannerOnly + "veldarin: unexpected word -- corpus.txt\n" + kUsage);
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 2);
  EXPECT_FALSE(box.exists("pwned"));
  EXPECT_FALSE(box.exists("pwned2"));
}

TEST(ShellOptions, ACommentCharacterOutsideAsciiIsAUsageError) {
  Sandbox box;
  // The character is refused both as a separate value and attached to the option letter.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-c", "\xC3\xB6"}, std::vector<std::string>{"-c\xC3\xB6"}}) {
    const Transcript t = box.run(args, "quit\n");
    EXPECT_EQ(t.err, kBannerOnly +
                         "veldarin: the comment character must be an ASCII character -- \xC3\xB6\n" +
                         kUsage);
    EXPECT_EQ(t.status, 2);
  }
}

TEST(ShellOptions, DoubleDashEndsTheScanAndIsConsumed) {
  Sandbox box;
  box.write("setup.tak", "lo\n");
  const Transcript t = box.run({"-t", "setup", "--"}, "quit\n");
  // "--" is swallowed rather than reported as a word, and the command file then runs as usual.
  EXPECT_EQ(t.err, std::string(kBanner) + echo("lo") + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellOptions, CommentCharacterFromTheOptionCutsCommandFileLines) {
  struct Case {
    std::vector<std::string> args;
  };
  // Each case sets "#" as the comment character, in one of three ways, and keeps the command file
  // that follows.
  const Case cases[] = {{{"-c#", "-t", "setup"}}, {{"-c", "#", "-t", "setup"}},
                        {{"-C", "##", "-t", "setup"}}};
  for (const Case& c : cases) {
    Sandbox box;
    box.write("setup.tak", "# a remark\nlo # trailing remark\n; no remark now\n");
    const Transcript t = box.run(c.args, "quit\n");
    // Once "#" is the comment character, ";" starts no comment, so the third line is an invalid
    // command that abandons the file.
    EXPECT_EQ(t.err, std::string(kBanner) + echo("lo") + ambiguous("lo") + echo("; no remark now") +
                         error_text(113, "TAKE file aborted due to invalid command: ;") +
                         kConsolePrompt)
        << c.args[0];
    EXPECT_EQ(t.status, 0);
  }
}

TEST(ShellOptions, CombinedCommentOptionTakesTheLetterAfterIt) {
  Sandbox box;
  box.write("setup.tak", "r remark\nlo\n");
  // -cr makes "r" the comment character.
  const Transcript t = box.run({"-t", "setup", "-cr"}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + echo("lo") + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
