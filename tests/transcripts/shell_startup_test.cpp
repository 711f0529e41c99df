// Start-up loading of the files named by -r, -l and -t.
#include <gtest/gtest.h>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

const std::string kNoFilesLoaded =
    "Status of VELDARIN:\n"
    "    Rules file:   (none)\n"
    "    Lexicon file: (none)\n";

bool starts_with(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ShellStartup, LexiconWithoutRulesIsRefused) {
  Sandbox box;
  box.write("english.lex", "anything\n");
  const Transcript t = box.run({"-l", "english"}, "status\nquit\n");
  EXPECT_TRUE(starts_with(t.err, kBanner + echo("LOAD LEXICON english.lex") +
                                     error_text(111, "Must load rules before loading lexicon") +
                                     kConsolePrompt + kNoFilesLoaded))
      << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST(ShellStartup, RulesFileNameGetsTheDefaultType) {
  struct Case {
    std::vector<std::string> args;
    const char* echoed;
  };
  const Case cases[] = {
      {{"-R", "english"}, "LOAD RULES english.rul"},
      {{"-r", "english.dat"}, "LOAD RULES english.dat"},
      {{"-r", "..\\english"}, "LOAD RULES ..\\english.rul"},
      {{"-r", "lang.d/english"}, "LOAD RULES lang.d/english.rul"},
      {{"-ra", "-r", "b"}, "LOAD RULES b.rul"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    // None of the files exists: whatever the reader reports, the name it was
    // given shows in the echo line, and no rules are loaded.
    const Transcript t = box.run(c.args, "status\nquit\n");
    EXPECT_TRUE(starts_with(t.err, kBanner + echo(c.echoed))) << c.echoed << "\n" << t.err;
    EXPECT_EQ(t.err.find("LOAD RULES", std::string(kBanner).size() + kPrompt.size() + 1), std::string::npos)
        << c.echoed;
    EXPECT_NE(t.err.find(kConsolePrompt + kNoFilesLoaded), std::string::npos) << c.echoed;
    EXPECT_EQ(t.status, 0);
  }
}

TEST(ShellStartup, LexiconIsRefusedWhenTheRulesFailedToLoad) {
  Sandbox box;
  const Transcript t = box.run({"-r", "missing", "-l", "english"}, "quit\n");
  EXPECT_TRUE(starts_with(t.err, kBanner + echo("LOAD RULES missing.rul"))) << t.err;
  EXPECT_TRUE(ends_with(t.err, echo("LOAD LEXICON english.lex") +
                                   error_text(111, "Must load rules before loading lexicon") +
                                   kConsolePrompt))
      << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST(ShellStartup, LoadsRulesThenLexiconThenOpensTheCommandFile) {
  Sandbox box;
  box.copy_from_source("examples/english.rul", "english.rul");
  box.write("tiny.lex", "LEXICON INITIAL\ndog # \"dog\"\nEND\n");
  box.write("setup.tak", "status\n");
  // The order of the options does not change the order of loading.
  const Transcript t = box.run({"-t", "setup", "-l", "tiny", "-r", "english"}, "quit\n");
  EXPECT_TRUE(starts_with(t.err, kBanner + echo("LOAD RULES english.rul"))) << t.err;
  const std::size_t lexicon_echo = t.err.find(echo("LOAD LEXICON tiny.lex"));
  EXPECT_NE(lexicon_echo, std::string::npos) << t.err;
  EXPECT_EQ(t.err.find("ERROR"), std::string::npos) << t.err;
  EXPECT_TRUE(ends_with(t.err, echo("status") +
                                   "Status of VELDARIN:\n"
                                   "    Rules file:   english.rul\n"
                                   "    Lexicon file: tiny.lex\n"
                                   "    Log file:     (none)\n"
                                   "    Comment character is ;\n"
                                   "    Limit is OFF\n"
                                   "    Timing is OFF\n"
                                   "    Tracing level is 0\n"
                                   "    Verbose comparison is OFF\n"
                                   "\n" +
                                   kConsolePrompt))
      << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST(ShellStartup, CommentOptionShowsInStatus) {
  Sandbox box;
  const Transcript t = box.run({"-cr", "english"}, "status\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt +
                       "Status of VELDARIN:\n"
                       "    Rules file:   (none)\n"
                       "    Lexicon file: (none)\n"
                       "    Log file:     (none)\n"
                       "    Comment character is r\n"
                       "    Limit is OFF\n"
                       "    Timing is OFF\n"
                       "    Tracing level is 0\n"
                       "    Verbose comparison is OFF\n"
                       "\n" +
                       kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
