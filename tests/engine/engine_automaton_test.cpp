// The rule step, the end-of-word test, the input check and result lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/automaton.h"
#include "support/output.h"
#include "tests/engine/engine_test_language.h"
#include "tests/harness/log_capture.h"

namespace veldarin {
namespace {

using testing::build_language;
using testing::TestRule;
using testing::TestSymbols;

// Three rules over a:a, a:b and x:y. Rule 1 moves to state 2 on a:b and
// rejects a:b from there; rule 2 rejects x:y outright; rule 3 names only a:a
// and a:b, so it leaves x:y uncovered.
Language three_rules() {
  // The symbols are the alphabet, then the null, any and boundary characters. Each row gives a
  // state, ':' if it is final or '.' if not, then the next state for each header pair in order; 0
  // means rejection.
  return build_language({"abxy", '0', '@', '#'},
                        {
                            TestRule{"first", "a:a a:b x:y", {"1: 1 2 1", "2. 1 0 1"}},
                            TestRule{"second", "a:a a:b x:y", {"1: 1 1 0"}},
                            TestRule{"third", "a:a a:b", {"1: 1 1"}},
                        });
}

// Searches the feasible pairs by both characters and returns the index that step_rules takes. A
// missing pair fails the test and gives -1 rather than some other pair's index.
int pair_index(const Language& language, char lexical, char surface) {
  for (int p = 0; p < language.feasible_count(); ++p) {
    if (language.feasible_lexical[p] == lexical && language.feasible_surface[p] == surface) return p;
  }
  ADD_FAILURE() << "no feasible pair " << lexical << ':' << surface;
  return -1;
}

using testing::LogCapture;

TEST(StepRules, MovesEveryActiveRuleWhenAllAccept) {
  const Language language = three_rules();
  std::vector<RuleState> states{1, 1, 1};
  // a:b moves rule 1 from state 1 to 2 and leaves rules 2 and 3 in state 1. The result 0 means no
  // rule rejected.
  EXPECT_EQ(step_rules(pair_index(language, 'a', 'b'), states.data(), language), 0);
  EXPECT_EQ(states, (std::vector<RuleState>{2, 1, 1}));
}

TEST(StepRules, RejectionByFirstRuleLeavesLaterRulesUnmoved) {
  const Language language = three_rules();
  std::vector<RuleState> states{2, 1, 1};
  // Rule 1 in state 2 maps a:b to 0, so the result is its 1-based number, 1. Rules 2 and 3 are
  // never stepped and stay in state 1.
  EXPECT_EQ(step_rules(pair_index(language, 'a', 'b'), states.data(), language), 1);
  EXPECT_EQ(states, (std::vector<RuleState>{0, 1, 1}));
}

TEST(StepRules, RejectionByLaterRuleKeepsEarlierRulesMoved) {
  const Language language = three_rules();
  std::vector<RuleState> states{2, 1, 1};
  // x:y takes rule 1 from 2 back to 1 before rule 2 maps it to 0. The step stops there, so rule 3
  // stays at 1 and the result is 2.
  EXPECT_EQ(step_rules(pair_index(language, 'x', 'y'), states.data(), language), 2);
  EXPECT_EQ(states, (std::vector<RuleState>{1, 0, 1}));
}

TEST(StepRules, UncoveredPairReportsError801AndLeavesStateAsItWas) {
  Language language = three_rules();
  // With rule 2 letting x:y through, the step reaches rule 3, whose header has neither an x:y nor
  // an @:@ column.
  language.rules[1].columns[2].next_state = {1};  // let rule 2 pass x:y
  std::vector<RuleState> states{1, 1, 1};
  ::testing::internal::CaptureStderr();
  const int rejecting = step_rules(pair_index(language, 'x', 'y'), states.data(), language);
  const std::string screen = ::testing::internal::GetCapturedStderr();
  // The missing column counts as a rejection by rule 3, and the stderr message names the rule and
  // the pair.
  EXPECT_EQ(rejecting, 3);
  EXPECT_EQ(states, (std::vector<RuleState>{1, 1, 1}));
  EXPECT_EQ(screen, "\nERROR 801:\n    RULE 3 is invalid - input x:y is not specified by any column\n\n");
}

TEST(StepRules, SkipsInactiveRulesAndKeepsTheirStates) {
  std::vector<TestRule> rules{
      TestRule{"off", "a:a a:b", {"1: 0 0"}, false},
      TestRule{"on", "a:a a:b", {"1: 1 1", "2: 2 2"}},
  };
  // 0 for the null and any characters means the language declares neither.
  const Language language = build_language({"ab", 0, 0, '#'}, rules);
  std::vector<RuleState> states{1, 2};
  // The inactive rule would map a:b to 0 from state 1, yet nothing rejects and its state stays 1.
  // The active rule maps a:b from 2 to 2.
  EXPECT_EQ(step_rules(pair_index(language, 'a', 'b'), states.data(), language), 0);
  EXPECT_EQ(states, (std::vector<RuleState>{1, 2}));
}

TEST(StepRules, AcceptsEveryPairWhenNoRuleIsActive) {
  Language language = three_rules();
  for (Rule& rule : language.rules) rule.active = false;
  std::vector<RuleState> states{1, 1, 1};
  // With every rule off, x:y passes although rule 2 would reject it, and the end-of-word test has
  // nothing to fail.
  EXPECT_EQ(step_rules(pair_index(language, 'x', 'y'), states.data(), language), 0);
  EXPECT_EQ(check_final_states(states.data(), language), 0);
}

TEST(CheckFinalStates, NamesTheFirstActiveRuleNotInAFinalState) {
  std::vector<TestRule> rules{
      TestRule{"one", "a:a", {"1: 2", "2. 1"}},
      TestRule{"two", "a:a", {"1: 2", "2. 1"}, false},
      TestRule{"three", "a:a", {"1: 2", "2. 1"}},
  };
  const Language language = build_language({"a", 0, 0, '#'}, rules);
  // State 2 is nonfinal in all three rules, so only rule 2, which is inactive, may stand there
  // without failing.
  const RuleState all_final[] = {1, 2, 1};
  const RuleState third_open[] = {1, 2, 2};
  const RuleState first_open[] = {2, 1, 2};
  EXPECT_EQ(check_final_states(all_final, language), 0);  // rule 2 is off
  // Rule 1 is in its final state 1, so the first active rule outside a final state is rule 3.
  EXPECT_EQ(check_final_states(third_open, language), 3);
  // Rules 1 and 3 both stand in nonfinal state 2, and the lower number is reported.
  EXPECT_EQ(check_final_states(first_open, language), 1);
}

TEST(CheckForm, AcceptsAlphabetAndNullCharactersAndTheEmptyForm) {
  const Language language = three_rules();
  ::testing::internal::CaptureStderr();
  // The null character 0 is accepted wherever it stands, though the alphabet string does not hold
  // it.
  EXPECT_TRUE(check_form("ab0xy0", language));
  EXPECT_TRUE(check_form("", language));
  // A valid form prints nothing.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(CheckForm, ReportsTheFirstBadCharacterOnScreenAndInTheLog) {
  struct Case {
    const char* name;
    const char* form;
    const char* text;
  };
  const Case cases[] = {
      {"outside alphabet", "abzq", "Form [ abzq ] contains character not in alphabet: z"},
      {"boundary symbol", "a#b", "Form [ a#b ] contains character not in alphabet: #"},
      {"any symbol", "@", "Form [ @ ] contains character not in alphabet: @"},
      {"upper case differs", "aB", "Form [ aB ] contains character not in alphabet: B"},
  };
  const Language language = three_rules();
  // The boundary and any characters count as outside the alphabet, and matching is case-sensitive.
  // Only the first bad character is named, so abzq names z and not q.
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the log to that case's one line, which holds the message
    // without the error header.
    LogCapture log;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(check_form(c.form, language)) << c.name;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\nERROR 800:\n    " + std::string(c.text) + "\n\n")
        << c.name;
    EXPECT_EQ(log.text(), std::string(c.text) + "\n") << c.name;
  }
}

TEST(CheckForm, RefusesEveryNonemptyFormBeforeRulesAreLoaded) {
  // A default Language has an empty alphabet, so the first character of any nonempty form is
  // refused.
  const Language empty;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(check_form("a", empty));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\nERROR 800:\n    Form [ a ] contains character not in alphabet: a\n\n");
}

TEST(CheckForm, TreatsBytesAbove127AsOrdinaryCharacters) {
  // 0 for the null and any characters declares neither. The alphabet holds one byte above 127.
  Language language = build_language({"a\xe9", 0, 0, '#'}, {TestRule{"r", "a:a", {"1: 1"}}});
  ::testing::internal::CaptureStderr();
  // Bytes are compared as they stand: 0xe9 passes, and 0xfc, which is not in the alphabet, fails.
  // The message copies the bad byte raw.
  EXPECT_TRUE(check_form("\xe9" "a", language));
  EXPECT_FALSE(check_form("a\xfc", language));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\nERROR 800:\n    Form [ a\xfc ] contains character not in alphabet: \xfc\n\n");
}

TEST(AddResult, StoresTheFormWithoutNullSymbolsAndKeepsRepetitions) {
  ResultList results;
  ::testing::internal::CaptureStderr();
  // The last argument is the tracing level; at 0 nothing is printed.
  add_result("a0b0", "", results, '0', 0);
  add_result("ab", "", results, '0', 0);
  // "00" loses both nulls and is stored as an empty form, which still counts as a result.
  add_result("00", "", results, '0', 0);
  add_result("cat", "N(cat)+PL", results, '0', 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].form, "ab");
  // "a0b0" and "ab" both store "ab", and both are kept in call order.
  EXPECT_EQ(results[1].form, "ab");
  EXPECT_EQ(results[2].form, "");
  EXPECT_EQ(results[3].form, "cat");
  EXPECT_EQ(results[3].gloss, "N(cat)+PL");
  // add_result leaves every result unmatched.
  for (const Result& result : results) EXPECT_FALSE(result.matched);
}

TEST(AddResult, KeepsEveryCharacterWhenNoNullSymbolIsDeclared) {
  ResultList results;
  // With 0 as the null argument no character is stripped, so the digit 0 stays in the form.
  add_result("a0b", "", results, 0, 0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].form, "a0b");
}

TEST(AddResult, WritesTheResultLineWithNullSymbolsToLogAndScreenWhenTracing) {
  for (int level = 1; level <= 3; ++level) {
    LogCapture log;
    ResultList results;
    ::testing::internal::CaptureStderr();
    // At each level from 1 to 3 the line shows the form with its nulls, three spaces and the
    // gloss, both on screen and in the log. The stored form still drops the nulls.
    add_result("0a0", "gl", results, '0', level);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\n    RESULT = 0a0   gl\n\n") << level;
    EXPECT_EQ(log.text(), "\n    RESULT = 0a0   gl\n\n") << level;
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].form, "a");
  }
}

TEST(AddResult, WritesNothingAtTracingLevelZero) {
  LogCapture log;
  ResultList results;
  ::testing::internal::CaptureStderr();
  add_result("a", "", results, '0', 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace veldarin
