// LIST and SHOW at the prompt: the rules with their numbers and states, the
// feasible pairs in blocks, one rule with the pairs each column covers, the
// keyword and argument errors, and the hand-over to STATUS and the lexicon.
#include <gtest/gtest.h>

#include <string>

#include "tests/transcripts/rules_transcript_support.h"

namespace veldarin::testing {
namespace {

// LIST PAIRS prints the lexical symbols on one line, then the surface symbols, then a blank line.
// SHOW RULE prints the rule's list line, then each column's pair and, in parentheses, the feasible
// pairs that column covers. In rule 1, @:@ covers nothing because a:a and b:b have their own
// columns. "show rule 2x" shows rule 2, so characters after the number are not checked here.
TEST(RulesListShow, ListsRulesPairsAndShowsRules) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  const Transcript run = box.run(
      {}, "load rules\nlist rules\nlist pairs\nshow rule 1\nshow rule 2x\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + "  1 on  first\n  2 on  second\n" +
                          kTyped + "a b \na b \n\n" +
                          kTyped + "  1 on  first\na:a  ( a:a )\nb:b  ( b:b )\n@:@  ( )\n" +
                          kTyped + "  2 on  second\nb:b  ( b:b )\n@:@  ( a:a )\n" + kTyped);
}

TEST(RulesListShow, RuleNumbersTakeThreeColumnsRightAligned) {
  std::string file = "ALPHABET a\nBOUNDARY #\n";
  // Each rule has one state and one column, a:a, named r1 to r100. The file declares no ANY or
  // NULL, hence warnings 227 and 228 on loading.
  for (int n = 1; n <= 100; ++n) file += "RULE \"r" + std::to_string(n) + "\" 1 1\na\na\n1: 1\n";
  Sandbox box;
  box.write("many.rul", file);
  // SET RULES OFF writes nothing, which the two adjacent prompts in the expected text show.
  const Transcript run = box.run({}, "load rules many\nset rules off 10 100\nlist rules\nshow rule 100\nquit\n");
  std::string listing;
  for (int n = 1; n <= 100; ++n) {
    const std::string number = std::to_string(n);
    const bool off = n == 10 || n == 100;
    // Numbers are right-aligned in three columns: "7" gets two spaces, "42" one, "100" none. "on"
    // is followed by two spaces and "off" by one, so the names line up.
    listing += std::string(3 - number.size(), ' ') + number + (off ? " off r" : " on  r") + number + "\n";
  }
  expect_session(run, kTyped + loading("many.rul") + numbered_warning(227, "ANY symbol not defined") +
                          numbered_warning(228, "NULL symbol not defined") + kTyped + kTyped + listing +
                          kTyped + "100 off r100\n" + kTyped);
}

TEST(RulesListShow, FortyFivePairsMakeTwoBlocks) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
  // The block split at 39 below depends on exactly 45 symbols.
  ASSERT_EQ(letters.size(), 45u);
  std::string headers;
  std::string entries;
  for (const char c : letters) {
    headers += std::string(1, c) + " ";
    entries += " 1";
  }
  Sandbox box;
  // One rule with 45 identity columns and one state that returns to 1 on each pair.
  box.write("many.rul", "ALPHABET " + letters + "\nBOUNDARY #\nRULE \"all\" 1 45\n" + headers + "\n" +
                            headers + "\n1:" + entries + "\n");
  const Transcript run = box.run({}, "load rules many\nlist pairs\nquit\n");

  std::string first_block;
  std::string second_block;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    (i < 39 ? first_block : second_block) += std::string(1, letters[i]) + " ";
  }
  expect_session(run, kTyped + loading("many.rul") +
                          numbered_warning(227, "ANY symbol not defined") +
                          numbered_warning(228, "NULL symbol not defined") +
                          kTyped + first_block + "\n" + first_block + "\n\n" + second_block + "\n" +
                          second_block + "\n\n" + kTyped);
}

TEST(RulesListShow, NothingToListWithoutRules) {
  Sandbox box;
  // Without rules the three LIST forms print nothing, while SHOW RULE 1 is error 107 because no
  // rule 1 exists.
  const Transcript run = box.run({}, "list rules\nlist pairs\nlist lexicon\nshow rule 1\nquit\n");
  expect_session(run, std::string(kTyped) + kTyped + kTyped + kTyped +
                          numbered_error(107, "Invalid argument in SHOW RULE command: 1") + kTyped);
}

TEST(RulesListShow, ShowRuleArgumentErrors) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  // With two rules loaded, the cases are as follows. A missing number is 103. Zero, 3, a
  // non-numeric start and an overflowing number are each 107. "?" prints the usage line. "SHOW R
  // 1" shows that upper case and a one-letter keyword are accepted.
  const Transcript run = box.run(
      {}, "load rules\nshow rule\nshow rule 0\nshow rule 3\nshow rule x1\n"
          "show rule 99999999999999999999\nshow rule ?\nshow rules 1\nSHOW R 1\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + numbered_error(103, "Missing keyword in SHOW RULE command") +
                          kTyped + numbered_error(107, "Invalid argument in SHOW RULE command: 0") +
                          kTyped + numbered_error(107, "Invalid argument in SHOW RULE command: 3") +
                          kTyped + numbered_error(107, "Invalid argument in SHOW RULE command: x1") +
                          kTyped +
                          numbered_error(107, "Invalid argument in SHOW RULE command: 99999999999999999999") +
                          kTyped + "SHOW RULE rule_number (no default)\n" +
                          // SHOW knows "rule" only; the longer word matches nothing.
                          kTyped + numbered_error(106, "Invalid keyword in SHOW command: rules") +
                          kTyped + "  1 on  first\na:a  ( a:a )\nb:b  ( b:b )\n@:@  ( )\n" + kTyped);
}

TEST(RulesListShow, KeywordErrorsAndListings) {
  Sandbox box;
  // "?" after LIST or SHOW prints the keywords in fixed-width columns followed by a pointer to
  // HELP. An unknown keyword is 106, and no keyword at all is 103.
  const Transcript run = box.run({}, "list\nlist x\nlist ?\nshow ?\nshow xyz\nquit\n");
  expect_session(run, kTyped + numbered_error(103, "Missing keyword in LIST command") +
                          kTyped + numbered_error(106, "Invalid keyword in LIST command: x") +
                          kTyped + "One of the following:\n"
                                   " lexicon            pairs              rules              \n"
                                   "Type HELP LIST for more help\n" +
                          kTyped + "One of the following:\n"
                                   " lexicon            rule               status             \n"
                                   "Type HELP SHOW for more help\n" +
                          kTyped + numbered_error(106, "Invalid keyword in SHOW command: xyz") + kTyped);
}

TEST(RulesListShow, ShowAloneAndShowStatusAreStatus) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  // SHOW alone, SHOW STATUS and the abbreviation "sh st" all print the same status screen.
  const Transcript run = box.run({}, "load rules\nshow\nshow status\nsh st\nquit\n");
  const std::string status = status_screen("rules.rul", "(none)");
  expect_session(run, kTyped + loading("rules.rul") + kTyped + status + kTyped + status + kTyped +
                          status + kTyped);
}

TEST(RulesListShow, LexiconKeywordsReachTheLexiconListings) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  box.write("small.lex", kSmallLexicon);
  // LIST LEXICON prints the section names, and SHOW LEXICON with a name prints that section's
  // entries. Section names match case-sensitively, so "initial" is rejected with 107 although
  // INITIAL exists.
  const Transcript run = box.run(
      {}, "load rules\nload lexicon small\nlist lexicon\nshow lexicon ?\nshow lexicon\n"
          "show lexicon INITIAL\nshow lexicon initial\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + "Lexicon being loaded from small.lex\n" +
                          kTyped + "\n    INITIAL\n\n" +
                          kTyped + "SHOW LEXICON section_name (no default)\n" +
                          kTyped + numbered_error(104, "Missing argument in SHOW LEXICON command") +
                          kTyped + "\n          a   \"x\"   { # }\n\n" +
                          kTyped + numbered_error(107, "Invalid argument in SHOW LEXICON command: initial") +
                          kTyped);
}

}  // namespace
}  // namespace veldarin::testing
