// Start-up loading of the files named by -r, -l and -t.
#include <gtest/gtest.h>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

// STATUS with the given files loaded and every setting at its default.
std::string status_of(const std::string& rules, const std::string& lexicon) {
  return status_text({.rules = rules, .lexicon = lexicon});
}

const std::string kNothingLoaded = status_of("(none)", "(none)");

std::string rules_not_opened(const std::string& name) {
  return error_text(200, "Rules file could not be opened: " + name);
}

const std::string kRulesFirst = error_text(111, "Must load rules before loading lexicon");

TEST(ShellStartup, LexiconWithoutRulesIsRefused) {
  Sandbox box;
  box.write("english.lex", "anything\n");
  const Transcript t = box.run({"-l", "english"}, "status\nquit\n");
  EXPECT_EQ(t.err, kBanner + echo("LOAD LEXICON english.lex") + kRulesFirst + kConsolePrompt +
                       kNothingLoaded + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellStartup, RulesFileNameGetsTheDefaultType) {
  struct Case {
    std::vector<std::string> args;
    const char* name;
  };
  const Case cases[] = {
      {{"-R", "english"}, "english.rul"},
      {{"-r", "english.dat"}, "english.dat"},
      {{"-r", "..\\english"}, "..\\english.rul"},
      {{"-r", "lang.d/english"}, "lang.d/english.rul"},
      {{"-ra", "-r", "b"}, "b.rul"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    // None of the files exists: the reader names the file it was given, the
    // one load is echoed once, and no rules are loaded.
    const Transcript t = box.run(c.args, "status\nquit\n");
    EXPECT_EQ(t.err, kBanner + echo(std::string("LOAD RULES ") + c.name) +
                         rules_not_opened(c.name) + kConsolePrompt + kNothingLoaded +
                         kConsolePrompt)
        << c.name;
    EXPECT_EQ(t.status, 0);
  }
}

TEST(ShellStartup, LexiconIsRefusedWhenTheRulesFailedToLoad) {
  Sandbox box;
  box.write("english.lex", "anything\n");
  const Transcript t = box.run({"-r", "missing", "-l", "english"}, "quit\n");
  EXPECT_EQ(t.err, kBanner + echo("LOAD RULES missing.rul") + rules_not_opened("missing.rul") +
                       echo("LOAD LEXICON english.lex") + kRulesFirst + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellStartup, LoadsRulesThenLexiconThenOpensTheCommandFile) {
  Sandbox box;
  box.copy_from_source("examples/english.rul", "english.rul");
  box.write("tiny.lex", "LEXICON INITIAL\ndog # \"dog\"\nEND\n");
  box.write("setup.tak", "status\n");
  // The order of the options does not change the order of loading, and the
  // command file is opened without an echo line.
  const Transcript t = box.run({"-t", "setup", "-l", "tiny", "-r", "english"}, "quit\n");
  EXPECT_EQ(t.err, kBanner + echo("LOAD RULES english.rul") +
                       "Rules being loaded from english.rul\n" + echo("LOAD LEXICON tiny.lex") +
                       "Lexicon being loaded from tiny.lex\n" + echo("status") +
                       status_of("english.rul", "tiny.lex") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellStartup, ALexiconThatFailsLeavesTheRulesLoaded) {
  Sandbox box;
  box.copy_from_source("examples/english.rul", "english.rul");
  const Transcript t = box.run({"-r", "english", "-l", "missing"}, "status\nquit\n");
  EXPECT_EQ(t.err, kBanner + echo("LOAD RULES english.rul") +
                       "Rules being loaded from english.rul\n" + echo("LOAD LEXICON missing.lex") +
                       error_text(300, "Lexicon file could not be opened: missing.lex") +
                       kConsolePrompt + status_of("english.rul", "(none)") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellStartup, CommentOptionShowsInStatus) {
  Sandbox box;
  const Transcript t = box.run({"-cr"}, "status\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + status_text({.comment = "r"}) + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
