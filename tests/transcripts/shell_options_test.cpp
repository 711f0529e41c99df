// Start-up: the banner, command-line errors with the usage text, and options
// that end the scan or change the comment character.
#include <gtest/gtest.h>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

TEST(ShellOptions, PlainStartShowsBannerAndPrompt) {
  Sandbox box;
  const Transcript t = box.run({}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + kConsolePrompt);
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
}

TEST(ShellOptions, IllegalLetterGivesUsageAndStatusTwo) {
  Sandbox box;
  const Transcript t = box.run({"-x"}, "quit\n");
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
  const Transcript t = box.run({"-xr", "english", "-t", "setup"}, "quit\n");
  EXPECT_EQ(t.err, kBannerOnly + "veldarin: illegal option -- x\n" + kUsage);
  EXPECT_EQ(t.status, 2);
}

TEST(ShellOptions, UsageIsWrittenOnceAfterAllErrorLines) {
  Sandbox box;
  const Transcript t = box.run({"-xy", "-:", "-t"}, "");
  EXPECT_EQ(t.err, kBannerOnly +
                       "veldarin: illegal option -- x\n"
                       "veldarin: illegal option -- y\n"
                       "veldarin: illegal option -- :\n"
                       "veldarin: option requires an argument -- t\n" +
                       kUsage);
  EXPECT_EQ(t.status, 2);
}

TEST(ShellOptions, ABareFileNameStopsTheScan) {
  Sandbox box;
  box.write("setup.tak", "lo\n");
  // Neither the illegal -x nor the -t after the plain word is looked at.
  const Transcript t = box.run({"english", "-x", "-t", "setup"}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellOptions, DoubleDashEndsTheScanAndIsConsumed) {
  Sandbox box;
  box.write("setup.tak", "lo\n");
  const Transcript t = box.run({"-t", "setup", "--", "-x"}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + echo("lo") + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellOptions, CommentCharacterFromTheOptionCutsCommandFileLines) {
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {{{"-c#", "-t", "setup"}}, {{"-c", "#", "-t", "setup"}},
                        {{"-C", "##", "-t", "setup"}}};
  for (const Case& c : cases) {
    Sandbox box;
    box.write("setup.tak", "# a remark\nlo # trailing remark\n; no remark now\n");
    const Transcript t = box.run(c.args, "quit\n");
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
  // -cr makes "r" the comment character; "english" ends the scan unread.
  const Transcript t = box.run({"-t", "setup", "-cr", "english"}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + echo("lo") + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
