// Ctrl-C stops reads that would otherwise never end: a line that grows
// without end (a link to /dev/zero) and the warnings about tied columns,
// which can number the square of a rule's columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

const std::string kReturning = "\nRETURNING TO VELDARIN COMMAND PROCESSING\n";

TEST(EndlessLines, CtrlCAbandonsLoadRulesAndLeavesNoRules) {
  Sandbox box;
  std::filesystem::create_symlink("/dev/zero", box.path("zero.rul"));
  const Transcript t = box.run_interrupted({}, "load rules zero\nstatus\nquit\n",
                                           "Rules being loaded from zero.rul\n");
  EXPECT_EQ(t.err, std::string(kBanner) + kConsolePrompt + "Rules being loaded from zero.rul\n" +
                       kReturning + kConsolePrompt + status_text() + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(EndlessLines, CtrlCAbandonsLoadLexiconAndLeavesNoLexicon) {
  Sandbox box;
  batch::write_tiny_language(box);
  std::filesystem::create_symlink("/dev/zero", box.path("zero.lex"));
  const Transcript t = box.run_interrupted({"-r", "tiny.rul"}, "load lexicon zero\nstatus\nquit\n",
                                           "Lexicon being loaded from zero.lex\n");
  EXPECT_EQ(t.err, std::string(kBanner) + "VELDARIN>LOAD RULES tiny.rul\n" +
                       "Rules being loaded from tiny.rul\n" + kConsolePrompt +
                       "Lexicon being loaded from zero.lex\n" + kReturning + kConsolePrompt +
                       status_text({.rules = "tiny.rul"}) + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

// A rule of `columns` columns that all tie on the one pair a:a.
std::string tied_rules(int columns) {
  std::string lexical;
  std::string surface;
  std::string row = "1:";
  for (int c = 0; c < columns; ++c) {
    lexical += " @";
    surface += " @";
    row += " 1";
  }
  return "ALPHABET a\nANY @\nBOUNDARY #\nRULE \"pair\" 1 1\na\na\n1: 1\n"
         "RULE \"ties\" 1 " + std::to_string(columns) + "\n" + lexical + "\n" + surface + "\n" +
         row + "\nEND\n";
}

TEST(TiedColumns, WarningsAreWrittenAsFoundAndCtrlCStopsThem) {
  Sandbox box;
  box.write("ties.rul", tied_rules(3000));
  const std::string first_warning = warning_text(
      241, "RULE 2 (ties) - a:a specified by both columns 1 (@:@) and 2 (@:@)");
  const Transcript t =
      box.run_interrupted({}, "load rules ties\nstatus\nquit\n", first_warning, 1, std::chrono::seconds(60));
  ASSERT_NE(t.err.find(first_warning), std::string::npos);
  const std::size_t at = t.err.find(kReturning);
  ASSERT_NE(at, std::string::npos);
  // Far fewer than the 4,498,500 warnings of the whole rule were written.
  EXPECT_LT(at, std::size_t{100} << 20);
  EXPECT_EQ(t.err.substr(at), kReturning + kConsolePrompt + status_text() + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
