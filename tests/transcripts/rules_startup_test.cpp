// The -r option: the rules file named on the command line is loaded before
// the first prompt, behind an echo line that looks like a typed command.
#include <gtest/gtest.h>

#include <string>

#include "tests/transcripts/rules_transcript_support.h"

namespace veldarin::testing {
namespace {

// The line shown before the load, as if typed at the prompt: the prompt followed by LOAD RULES in
// capitals and the file name. It appears before the first console prompt is answered.
std::string echo(const std::string& file) { return "VELDARIN>LOAD RULES " + file + "\n"; }

// Shows that "-R" in capitals is accepted and that "english" gains ".rul" in the echo, the loading
// line and STATUS. There are three kTyped pieces, one for each console line (status, list rules,
// quit); LIST RULES shows both rules of kTwoRules as on.
TEST(RulesStartUp, OptionNameGetsTheRulesType) {
  Sandbox box;
  box.write("english.rul", kTwoRules);
  const Transcript run = box.run({"-R", "english"}, "status\nlist rules\nquit\n");
  expect_session(run, echo("english.rul") + loading("english.rul") +
                          kTyped + status_screen("english.rul", "(none)") +
                          kTyped + "  1 on  first\n  2 on  second\n" + kTyped);
}

// A name that already carries a type, ".dat", is used unchanged: no ".rul" is added anywhere.
TEST(RulesStartUp, NameWithATypeIsKept) {
  Sandbox box;
  box.write("english.dat", kTwoRules);
  const Transcript run = box.run({"-r", "english.dat"}, "status\nquit\n");
  expect_session(run, echo("english.dat") + loading("english.dat") +
                          kTyped + status_screen("english.dat", "(none)") + kTyped);
}

// With two -r options only the last, b, is echoed and loaded; a.rul never appears.
TEST(RulesStartUp, LastRulesOptionWins) {
  Sandbox box;
  box.write("a.rul", kTwoRules);
  box.write("b.rul", kTwoRules);
  const Transcript run = box.run({"-r", "a", "-r", "b"}, "status\nquit\n");
  expect_session(run, echo("b.rul") + loading("b.rul") +
                          kTyped + status_screen("b.rul", "(none)") + kTyped);
}

TEST(RulesStartUp, FailedLoadLeavesNoRules) {
  Sandbox box;
  box.write("broken.rul", "ALPHABET a\n");
  const Transcript run = box.run({"-r", "broken"}, "status\nquit\n");
  expect_session(run, echo("broken.rul") + loading("broken.rul") +
                          "\nERROR 201 on line 2 of broken.rul:\n"
                          "    Unexpected end of rules file: reading ALPHABET characters\n\n" +
                          kTyped + status_screen("(none)", "(none)") + kTyped);
}

}  // namespace
}  // namespace veldarin::testing
