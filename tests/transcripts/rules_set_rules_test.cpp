// SET RULES as the rules see it: which rules end up on or off, and the
// feasible pairs and column pair lists derived again afterwards.
#include <gtest/gtest.h>

#include <string>

#include "tests/transcripts/rules_transcript_support.h"

namespace veldarin::testing {
namespace {

// Eight rules; rule n names the pair of the n-th letter of a to h and takes
// every other pair with ANY, so no warning is given while one rule is on.
std::string eight_rules() {
  std::string file = "ALPHABET abcdefgh\nNULL 0\nANY @\nBOUNDARY #\n";
  for (char c = 'a'; c <= 'h'; ++c) {
    file += std::string("RULE \"names ") + c + "\" 1 2\n" + c + " @\n" + c + " @\n1: 1 1\n";
  }
  return file;
}

TEST(RulesSetRules, BadWordStopsTheListButEarlierNumbersStay) {
  Sandbox box;
  box.write("rules.rul", eight_rules());
  const Transcript run = box.run({}, "load rules\nset rules off 2 5 x 7\nlist rules\nlist pairs\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + numbered_error(107, "Invalid argument in SET RULE command: x") +
                          kTyped +
                          "  1 on  names a\n  2 off names b\n  3 on  names c\n  4 on  names d\n"
                          "  5 off names e\n  6 on  names f\n  7 on  names g\n  8 on  names h\n" +
                          kTyped + "a c d f g h \na c d f g h \n\n" + kTyped);
}

TEST(RulesSetRules, PairOfASwitchedOffRuleLeavesEveryColumn) {
  Sandbox box;
  box.write("rules.rul", eight_rules());
  const Transcript run = box.run(
      {}, "load rules\nshow rule 1\nset rules off 2 3 4 5 6 7 8\nshow rule 1\nshow rule 2\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + "  1 on  names a\na:a  ( a:a )\n@:@  ( b:b c:c d:d e:e f:f g:g h:h )\n" +
                          // Alone, the ANY column matches just a:a and ties with the a:a column.
                          kTyped +
                          numbered_warning(241, "RULE 1 (names a) - a:a specified by both columns "
                                                "1 (a:a) and 2 (@:@)") +
                          kTyped + "  1 on  names a\na:a  ( a:a )\n@:@  ( a:a )\n" +
                          kTyped + "  2 off names b\n" + kTyped);
}

TEST(RulesSetRules, AllRulesOffLeaveNoFeasiblePairs) {
  Sandbox box;
  box.write("rules.rul", eight_rules());
  const Transcript run = box.run(
      {}, "load rules\nset rules off all\nlist pairs\nset rules on a\nlist pairs\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + numbered_warning(240, "No feasible pairs for this set of rules") +
                          kTyped + kTyped +
                          kTyped + "a b c d e f g h \na b c d e f g h \n\n" + kTyped);
}

}  // namespace
}  // namespace veldarin::testing
