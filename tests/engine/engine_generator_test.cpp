// The generator: the order of its results, its trace at every level, the log
// copy, the limit, long forms and the cut of endless insertion loops.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/automaton.h"
#include "engine/generator.h"
#include "support/interrupt.h"
#include "support/output.h"
#include "tests/engine/engine_test_language.h"
#include "tests/harness/log_capture.h"

namespace veldarin {
namespace {

using testing::build_language;
using testing::TestRule;
using testing::TestSymbols;

// The alphabet, then 0 as the null, @ as the any character and # as the boundary.
const TestSymbols kSymbols{"abcxy+", '0', '@', '#'};

// Rule 1 declares the feasible pairs: identities, the deletion +:0, the
// insertion 0:y, the change a:b and the word boundary. Rule 2 allows one y
// inserted right after x; rule 3 forbids c at the end of a word; rule 4 lets
// a become b only right before +, leaving a nonfinal state otherwise.
std::vector<TestRule> sample_rules() {
  // Rules 2 to 4 end in an @:@ column, which takes every feasible pair they don't name; rule 1 has
  // no such column and names each pair itself. In rule 4, state 2 sends #:# back to state 2, so a
  // word that ends there fails the end-of-word test.
  return {
      TestRule{"Pairs", "a:a b:b c:c x:x y:y +:0 0:y a:b #:#", {"1: 1 1 1 1 1 1 1 1 1"}},
      TestRule{"Insertion", "x:x 0:y @:@", {"1: 2 0 1", "2: 2 1 1"}},
      TestRule{"No final c", "c:c #:# @:@", {"1: 2 1 1", "2: 2 0 1"}},
      TestRule{"a:b before +", "a:b +:0 #:# @:@", {"1: 2 1 1 1", "2. 0 1 2 0"}},
  };
}

Language sample_language() { return build_language(kSymbols, sample_rules()); }

// Collects the forms in result order and requires every gloss to be empty, as it is for every
// result generate gives in these tests.
std::vector<std::string> forms_of(const ResultList& results) {
  std::vector<std::string> forms;
  for (const Result& result : results) {
    forms.push_back(result.form);
    EXPECT_EQ(result.gloss, "");
  }
  return forms;
}

// Runs the generator and returns what it wrote to the screen.
std::string generate_traced(const Language& language, const char* form, int level, ResultList* results,
                            bool limit = false) {
  ::testing::internal::CaptureStderr();
  *results = generate(form, language, limit, level);
  // Returns everything written to stderr while generate ran. results receives generate's list,
  // level sets the trace and limit asks for the first result only.
  return ::testing::internal::GetCapturedStderr();
}

using testing::LogCapture;

TEST(Generate, FindsEverySurfaceFormInSearchOrder) {
  struct Case {
    const char* name;
    const char* form;
    std::vector<std::string> surfaces;
  };
  // Results come in the order the search finds them. At each point an insertion is tried before
  // the pair that consumes the next character, and pairs for one character go in header order, so
  // a:a comes before a:b. That is why "x" gives xy before x. "x0" gives only xy because the
  // written null is consumed by 0:y. "ac" fails on rule 3 at the final boundary, and the empty
  // form gives one empty result.
  const Case cases[] = {
      {"insertion at the end comes before the plain end", "x", {"xy", "x"}},
      {"insertion inside, deletion of +", "x+", {"xy", "x"}},
      {"optional change gives two results", "a+", {"a", "b"}},
      {"change without + fails at the end", "a", {"a"}},
      {"c at the end is blocked by the boundary", "ac", {}},
      {"c inside a word passes", "ca", {"ca"}},
      {"empty form", "", {""}},
      {"NULL written in the form is consumed by insertion pairs", "x0", {"xy"}},
      {"deletion inside a word", "by+b", {"byb"}},
  };
  const Language language = sample_language();
  for (const Case& c : cases) {
    ResultList results;
    // On success, level 0 prints nothing at all.
    const std::string screen = generate_traced(language, c.form, 0, &results);
    EXPECT_EQ(screen, "") << c.name;
    EXPECT_EQ(forms_of(results), c.surfaces) << c.name;
  }
}

TEST(Generate, KeepsResultsThatAreEqualAfterNullRemoval) {
  // Two deletions of + that differ only in where the NULL falls.
  const Language language = build_language(
      kSymbols, {TestRule{"Pairs", "a:a +:0 +:+", {"1: 1 1 1"}}});
  ResultList results;
  generate_traced(language, "a+", 0, &results);
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"a", "a+"}));
  generate_traced(language, "++", 0, &results);
  // +:0 comes before +:+ in the header, so the result with both + deleted comes first. The two
  // single + results, from +:0 then +:+ and from the reverse, are both kept.
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"", "+", "+", "++"}));
}

TEST(Generate, TraceLevelOneShowsOnlyResultLinesWithNullSymbols) {
  ResultList results;
  const std::string screen = generate_traced(sample_language(), "x+", 1, &results);
  // At level 1 the result lines keep their nulls: xy0 is x, the inserted y, then the + deleted to
  // 0.
  EXPECT_EQ(screen,
            "\n    RESULT = xy0   \n\n"
            "\n    RESULT = x0   \n\n");
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"xy", "x"}));
}

// Each attempt line gives the length of the surface so far (nulls counted, boundaries not), the
// pair tried, every rule's state before the step, and the surface. A "-" line names the rule that
// blocked the step. A "<" line returns to that length with the states it had there. A line with no
// pair shows the states where the word ends, after the final boundary.
const char* const kLevelTwoTrace =
    " 0  #:#  1  1  1  1    \n"
    " 0  0:y  1  1  1  1    \n"
    " 0-     BLOCKED BY RULE 2:  Insertion\n"
    " 0  x:x  1  1  1  1    \n"
    " 1  0:y  1  2  1  1    x\n"
    " 2  0:y  1  1  1  1    xy\n"
    " 2-     BLOCKED BY RULE 2:  Insertion\n"
    " 2  +:0  1  1  1  1    xy\n"
    " 3  0:y  1  1  1  1    xy0\n"
    " 3-     BLOCKED BY RULE 2:  Insertion\n"
    " 3  #:#  1  1  1  1    xy0\n"
    " 3       1  1  1  1    xy0\n"
    "\n    RESULT = xy0   \n\n"
    " 2<      1  1  1  1    xy\n"
    " 1<      1  2  1  1    x\n"
    " 1  +:0  1  2  1  1    x\n"
    " 2  0:y  1  1  1  1    x0\n"
    " 2-     BLOCKED BY RULE 2:  Insertion\n"
    " 2  #:#  1  1  1  1    x0\n"
    " 2       1  1  1  1    x0\n"
    "\n    RESULT = x0   \n\n"
    " 1<      1  2  1  1    x\n"
    " 0<      1  1  1  1    \n";

TEST(Generate, TraceLevelTwoShowsEveryAttemptRejectionAndBacktrack) {
  ResultList results;
  EXPECT_EQ(generate_traced(sample_language(), "x+", 2, &results), kLevelTwoTrace);
}

// Level 3 splits each rejection in two. The first line shows the states after the stopped step:
// rule 1 has moved, and the rules after the rejecting one show ? because they were never stepped.
// The BLOCKED line follows.
TEST(Generate, TraceLevelThreeShowsTheStatesOfRejectedSteps) {
  ResultList results;
  EXPECT_EQ(generate_traced(sample_language(), "x+", 3, &results),
            " 0  #:#  1  1  1  1    \n"
            " 0  0:y  1  1  1  1    \n"
            " 0-      1  0  ?  ?    \n"
            "        BLOCKED BY RULE 2:  Insertion\n"
            " 0  x:x  1  1  1  1    \n"
            " 1  0:y  1  2  1  1    x\n"
            " 2  0:y  1  1  1  1    xy\n"
            " 2-      1  0  ?  ?    xy\n"
            "        BLOCKED BY RULE 2:  Insertion\n"
            " 2  +:0  1  1  1  1    xy\n"
            " 3  0:y  1  1  1  1    xy0\n"
            " 3-      1  0  ?  ?    xy0\n"
            "        BLOCKED BY RULE 2:  Insertion\n"
            " 3  #:#  1  1  1  1    xy0\n"
            " 3       1  1  1  1    xy0\n"
            "\n    RESULT = xy0   \n\n"
            " 2<      1  1  1  1    xy\n"
            " 1<      1  2  1  1    x\n"
            " 1  +:0  1  2  1  1    x\n"
            " 2  0:y  1  1  1  1    x0\n"
            " 2-      1  0  ?  ?    x0\n"
            "        BLOCKED BY RULE 2:  Insertion\n"
            " 2  #:#  1  1  1  1    x0\n"
            " 2       1  1  1  1    x0\n"
            "\n    RESULT = x0   \n\n"
            " 1<      1  2  1  1    x\n"
            " 0<      1  1  1  1    \n");
}

TEST(Generate, TraceShowsBoundaryRejectionAndEndFailure) {
  ResultList results;
  // On the a:a path, c:c puts rule 3 in state 2, which rejects the final #:#. On the a:b path,
  // rule 4 stands in state 2 and its @:@ column rejects c:c. No path gives a result.
  EXPECT_EQ(generate_traced(sample_language(), "ac", 3, &results),
            " 0  #:#  1  1  1  1    \n"
            " 0  0:y  1  1  1  1    \n"
            " 0-      1  0  ?  ?    \n"
            "        BLOCKED BY RULE 2:  Insertion\n"
            " 0  a:a  1  1  1  1    \n"
            " 1  0:y  1  1  1  1    a\n"
            " 1-      1  0  ?  ?    a\n"
            "        BLOCKED BY RULE 2:  Insertion\n"
            " 1  c:c  1  1  1  1    a\n"
            " 2  0:y  1  1  2  1    ac\n"
            " 2-      1  0  ?  ?    ac\n"
            "        BLOCKED BY RULE 2:  Insertion\n"
            " 2  #:#  1  1  2  1    ac\n"
            " 2-      1  1  0  ?    ac\n"
            "        BLOCKED BY RULE 3:  No final c\n"
            " 1<      1  1  1  1    a\n"
            " 0<      1  1  1  1    \n"
            " 0  a:b  1  1  1  1    \n"
            " 1  0:y  1  1  1  2    b\n"
            " 1-      1  0  ?  ?    b\n"
            "        BLOCKED BY RULE 2:  Insertion\n"
            " 1  c:c  1  1  1  2    b\n"
            " 1-      1  1  2  0    b\n"
            "        BLOCKED BY RULE 4:  a:b before +\n"
            " 0<      1  1  1  1    \n");
  EXPECT_TRUE(results.empty());
  // The a:b path passes the final boundary, but rule 4 is left in nonfinal state 2, so the
  // end-of-word test fails rather than a step. Each call overwrites results.
  EXPECT_EQ(generate_traced(sample_language(), "a", 2, &results),
            " 0  #:#  1  1  1  1    \n"
            " 0  0:y  1  1  1  1    \n"
            " 0-     BLOCKED BY RULE 2:  Insertion\n"
            " 0  a:a  1  1  1  1    \n"
            " 1  0:y  1  1  1  1    a\n"
            " 1-     BLOCKED BY RULE 2:  Insertion\n"
            " 1  #:#  1  1  1  1    a\n"
            " 1       1  1  1  1    a\n"
            "\n    RESULT = a   \n\n"
            " 0<      1  1  1  1    \n"
            " 0  a:b  1  1  1  1    \n"
            " 1  0:y  1  1  1  2    b\n"
            " 1-     BLOCKED BY RULE 2:  Insertion\n"
            " 1  #:#  1  1  1  2    b\n"
            " 1       1  1  1  2    b\n"
            " 1-     END OF INPUT, FAILED RULE 4:  a:b before +\n"
            " 0<      1  1  1  1    \n");
}

TEST(Generate, CopiesTheTraceToTheLog) {
  // With a log open, the trace is copied to it line for line.
  LogCapture log;
  ResultList results;
  const std::string screen = generate_traced(sample_language(), "x+", 2, &results);
  EXPECT_EQ(screen, kLevelTwoTrace);
  EXPECT_EQ(log.text(), kLevelTwoTrace);
}

TEST(Generate, LimitStopsAtTheFirstResultAndBacktracksOut) {
  ResultList results;
  // After the first result the search backs out without trying more pairs: +:0 at length 1, which
  // gave x before, is never tried.
  EXPECT_EQ(generate_traced(sample_language(), "x+", 2, &results, true),
            " 0  #:#  1  1  1  1    \n"
            " 0  0:y  1  1  1  1    \n"
            " 0-     BLOCKED BY RULE 2:  Insertion\n"
            " 0  x:x  1  1  1  1    \n"
            " 1  0:y  1  2  1  1    x\n"
            " 2  0:y  1  1  1  1    xy\n"
            " 2-     BLOCKED BY RULE 2:  Insertion\n"
            " 2  +:0  1  1  1  1    xy\n"
            " 3  0:y  1  1  1  1    xy0\n"
            " 3-     BLOCKED BY RULE 2:  Insertion\n"
            " 3  #:#  1  1  1  1    xy0\n"
            " 3       1  1  1  1    xy0\n"
            "\n    RESULT = xy0   \n\n"
            " 2<      1  1  1  1    xy\n"
            " 1<      1  2  1  1    x\n"
            " 0<      1  1  1  1    \n");
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"xy"}));
  // For "a+", a:a precedes a:b, so a is the result that is kept.
  generate_traced(sample_language(), "a+", 0, &results, true);
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"a"}));
}

TEST(Generate, RefusesAFormOutsideTheAlphabet) {
  LogCapture log;
  ResultList results;
  // The form is checked before any step, so no trace line appears even at level 2. The log gets
  // only the message line.
  EXPECT_EQ(generate_traced(sample_language(), "xz", 2, &results),
            "\nERROR 800:\n    Form [ xz ] contains character not in alphabet: z\n\n");
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(log.text(), "Form [ xz ] contains character not in alphabet: z\n");
}

TEST(Generate, RefusesEveryNonemptyFormBeforeRulesAreLoaded) {
  const Language empty;
  ResultList results;
  EXPECT_EQ(generate_traced(empty, "a", 0, &results),
            "\nERROR 800:\n    Form [ a ] contains character not in alphabet: a\n\n");
  EXPECT_TRUE(results.empty());
}

TEST(Generate, ReportsError801ForAnUncoveredPairAndGoesOn) {
  // Rule 2 has no column for a:b: that path dies, a:a still succeeds.
  const Language language = build_language(
      kSymbols, {TestRule{"Pairs", "a:a a:b", {"1: 1 1"}}, TestRule{"Partial", "a:a", {"1: 1"}}});
  ResultList results;
  // No rule names #:#, so the search starts and ends without a boundary step. On the a:b path rule
  // 2 has no column, so error 801 is printed between the attempt and the rejection. The path
  // counts as blocked by rule 2, while a:a still gives its result.
  EXPECT_EQ(generate_traced(language, "a", 3, &results),
            " 0       1  1    \n"
            " 0  a:a  1  1    \n"
            " 1       1  1    a\n"
            "\n    RESULT = a   \n\n"
            " 0<      1  1    \n"
            " 0  a:b  1  1    \n"
            "\nERROR 801:\n    RULE 2 is invalid - input a:b is not specified by any column\n\n"
            " 0-      1  1    \n"
            "        BLOCKED BY RULE 2:  Partial\n");
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"a"}));
}

TEST(Generate, MakesNoBoundaryStepsWhenNoRuleNamesTheBoundaryPair) {
  const Language language = build_language(kSymbols, {TestRule{"Pairs", "a:a", {"1: 1"}}});
  ResultList results;
  // The first and last lines carry no pair: they show the states at the start of the word and at
  // its end.
  EXPECT_EQ(generate_traced(language, "a", 2, &results),
            " 0       1    \n"
            " 0  a:a  1    \n"
            " 1       1    a\n"
            "\n    RESULT = a   \n\n"
            " 0<      1    \n");
}

TEST(Generate, ReturnsNothingWhenTheLeadingBoundaryIsRejected) {
  // Shut maps #:# to 0 from state 1, so the leading boundary is blocked and no character is ever
  // tried.
  const Language language =
      build_language(kSymbols, {TestRule{"Pairs", "a:a #:#", {"1: 1 1"}}, TestRule{"Shut", "#:# @:@", {"1: 0 1"}}});
  ResultList results;
  EXPECT_EQ(generate_traced(language, "a", 3, &results),
            " 0  #:#  1  1    \n"
            " 0-      1  0    \n"
            "        BLOCKED BY RULE 2:  Shut\n");
  EXPECT_TRUE(results.empty());
}

TEST(Generate, WithoutFeasiblePairsOnlyTheEmptyFormSucceeds) {
  // A rule with class headers only declares no feasible pair.
  const Language language = build_language(kSymbols, {TestRule{"Classes", "@:@", {"1: 1"}}});
  ResultList results;
  // No pair can consume a, so "a" gets no result. The empty form needs no step and gives one empty
  // result.
  generate_traced(language, "a", 0, &results);
  EXPECT_TRUE(results.empty());
  generate_traced(language, "", 0, &results);
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{""}));
}

TEST(Generate, InactiveRulesShowTheirStatesButTakeNoPart) {
  std::vector<TestRule> rules = sample_rules();
  rules[1].active = false;  // the insertion rule, which forbade 0:y mostly
  // One y lets 0:y through once; its state 2 rejects a second 0:y anywhere later in the word.
  rules.push_back(TestRule{"One y", "0:y @:@", {"1: 2 1", "2: 0 2"}});
  const Language language = build_language(kSymbols, rules);
  ResultList results;
  const std::string screen = generate_traced(language, "a", 2, &results);
  // The inactive rule's column stays at 1 through the first 0:y, which it would have rejected. The
  // second 0:y is blocked by rule 5.
  const std::string opening =
      " 0  #:#  1  1  1  1  1    \n"
      " 0  0:y  1  1  1  1  1    \n"
      " 1  0:y  1  1  1  1  2    y\n"
      " 1-     BLOCKED BY RULE 5:  One y\n";
  EXPECT_EQ(screen.substr(0, opening.size()), opening);
  // At most one y per word: inserted before the a, inserted after it, or none.
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"ya", "ay", "a"}));
}

TEST(Generate, ProcessesAHundredThousandCharacterForm) {
  // A run of a's has one result, because a:b leaves rule 4 in state 2 with no + after it, and 0:y
  // needs an x before it.
  const std::string form(100000, 'a');
  ResultList results;
  const std::string screen = generate_traced(sample_language(), form.c_str(), 0, &results);
  EXPECT_EQ(screen, "");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].form, form);

  // Every other character deleted: the output holds NULLs that are removed.
  std::string plus_form;
  // Each c is followed by a + that +:0 deletes, which takes rule 3 from state 2 back to 1, so the
  // final boundary is accepted.
  for (int i = 0; i < 50000; ++i) plus_form += "c+";
  generate_traced(sample_language(), plus_form.c_str(), 0, &results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].form, std::string(50000, 'c'));
}

// 0:y toggles the rule between two states, so insertions could follow one
// another for ever; the search must cut the loop and still list the forms
// with fewer insertions.
Language endless_insertions() {
  // Both Toggle states are final, so any number of insertions would end a word well.
  return build_language({"ay", '0', '@', '#'},
                        {TestRule{"Pairs", "a:a 0:y #:#", {"1: 1 1 1"}},
                         TestRule{"Toggle", "0:y @:@", {"1: 2 1", "2: 1 1"}}});
}

TEST(Generate, CutsAnEndlessInsertionLoopWithOneWarning) {
  ResultList results;
  // A second insertion at one position would bring Toggle back to a state already seen there, so
  // at most one y stands before the a and one after it. The warning is given once for the whole
  // search.
  const std::string screen = generate_traced(endless_insertions(), "a", 0, &results);
  EXPECT_EQ(screen,
            "\nWARNING 805:\n    Search for [ a ] repeats a loop that consumes no input; "
            "repeated loops are not followed\n");
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"yay", "ya", "ay", "a"}));
}

TEST(Generate, TracesTheLoopCutAsABacktrack) {
  ResultList results;
  // With limit and the empty form, the second 0:y at length 1 would return Toggle to state 1,
  // already seen at this position with no input consumed. The attempt is printed and then cut at
  // once as a backtrack to length 1. The warning follows the whole trace.
  EXPECT_EQ(generate_traced(endless_insertions(), "", 2, &results, true),
            " 0  #:#  1  1    \n"
            " 0  0:y  1  1    \n"
            " 1  0:y  1  2    y\n"
            " 1<      1  2    y\n"
            " 1  #:#  1  2    y\n"
            " 1       1  1    y\n"
            "\n    RESULT = y   \n\n"
            " 0<      1  1    \n"
            "\nWARNING 805:\n    Search for [  ] repeats a loop that consumes no input; "
            "repeated loops are not followed\n");
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"y"}));
}

TEST(Generate, CutsASelfLoopAtOnce) {
  const Language language =
      build_language({"ay", '0', '@', '#'}, {TestRule{"Pairs", "a:a 0:y", {"1: 1 1"}}});
  ResultList results;
  // The loop closes at every position, yet the warning is given once.
  EXPECT_EQ(generate_traced(language, "aa", 0, &results),
            "\nWARNING 805:\n    Search for [ aa ] repeats a loop that consumes no input; "
            "repeated loops are not followed\n");
  // Pairs maps 0:y from state 1 to 1, so the first insertion already repeats the states at its
  // position, and no y reaches a result.
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"aa"}));
}

TEST(Generate, CutsALongInsertionCycleOnlyWhereItCloses) {
  // 0:y walks the rule round a cycle of 200 final states: the path of 199
  // insertions is followed to its end, and only the 200th, which brings the
  // rule back to the state it started in, is cut.
  constexpr int kCycle = 200;
  TestRule cycle{"Cycle", "0:y @:@", {}};
  for (int state = 1; state <= kCycle; ++state) {
    // Row s sends 0:y to s % 200 + 1 and keeps s for every other pair, so row 200 leads back to
    // state 1.
    cycle.rows.push_back(std::to_string(state) + ": " + std::to_string(state % kCycle + 1) + " " +
                         std::to_string(state));
  }
  const Language language =
      build_language({"ay", '0', '@', '#'}, {TestRule{"Pairs", "a:a 0:y", {"1: 1 1"}}, cycle});
  std::vector<std::string> expected;
  // Insertions are tried first, so the results run from 199 y's down to none.
  for (int length = kCycle - 1; length >= 0; --length) expected.push_back(std::string(length, 'y'));
  ResultList results;
  EXPECT_EQ(generate_traced(language, "", 0, &results),
            "\nWARNING 805:\n    Search for [  ] repeats a loop that consumes no input; "
            "repeated loops are not followed\n");
  EXPECT_EQ(forms_of(results), expected);

  // After a consumed a the same states stand at a new position: the cycle
  // after it is followed as far again.
  generate_traced(language, "a", 0, &results, true);
  // With limit, the first result takes the longest path on both sides. The repeat check works per
  // position, so the same states after the a are not a repeat.
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{std::string(kCycle - 1, 'y') + "a" +
                                                         std::string(kCycle - 1, 'y')}));
}

// Three insertions walk a rule of ten nonfinal states round in many ways:
// the ways without a repeat at one position are many thousands, and no
// form has a result.
Language joined_insertion_loops() {
  TestRule loops{"Loops", "a:a b:b 0:c 0:d 0:e #:#", {}};
  constexpr int kStates = 10;
  for (int state = 1; state <= kStates; ++state) {
    // Every row is nonfinal. a:a, b:b and #:# keep state s, while 0:c, 0:d and 0:e lead to s % 10
    // + 1, (s + 2) % 10 + 1 and 3s % 10 + 1; state 4, for example, goes to 5, 7 and 3.
    loops.rows.push_back(std::to_string(state) + ". " + std::to_string(state) + " " + std::to_string(state) + " " +
                         std::to_string(state % kStates + 1) + " " + std::to_string((state + 2) % kStates + 1) +
                         " " + std::to_string(state * 3 % kStates + 1) + " " + std::to_string(state));
  }
  return build_language({"abcde", '0', '@', '#'}, {TestRule{"Pairs", "a:a b:b 0:c 0:d 0:e #:#", {"1: 1 1 1 1 1 1"}}, loops});
}

// Restores the default step bound when a test ends.
class StepBound {
 public:
  explicit StepBound(long bound) { set_step_bound(bound); }
  // The bound set here applies to later searches until it is set again, so the destructor puts
  // kDefaultStepBound back for the tests that follow.
  ~StepBound() { set_step_bound(kDefaultStepBound); }
};

TEST(Generate, WalksJoinedInsertionLoopsOncePerPosition) {
  // Once the loops after a consumed character are known to give nothing,
  // the next way to that position does not walk them again; without that,
  // two characters take hundreds of millions of steps.
  const StepBound bound(1000000);
  ResultList results;
  for (const char* form : {"ab", "abba"}) {
    EXPECT_EQ(generate_traced(joined_insertion_loops(), form, 0, &results),
              "\nWARNING 805:\n    Search for [ " + std::string(form) +
                  " ] repeats a loop that consumes no input; repeated loops are not followed\n");
    // All Loops states are nonfinal, so no path can end a word.
    EXPECT_TRUE(results.empty());
  }
}

TEST(Generate, StopsAtTheStepBoundWithAWarning) {
  const StepBound bound(5000);
  ResultList results;
  // The loop warning comes first, then warning 807 with the bound given as the step count.
  EXPECT_EQ(generate_traced(joined_insertion_loops(), "ab", 0, &results),
            "\nWARNING 805:\n    Search for [ ab ] repeats a loop that consumes no input; "
            "repeated loops are not followed\n"
            "\nWARNING 807:\n    Search for [ ab ] stopped after 5000 steps; results may be missing\n");
  EXPECT_TRUE(results.empty());
}

TEST(Generate, GivesNoWarningWhenInsertionsEnd) {
  ResultList results;
  // Each x may be followed by one inserted y, and rule 2 rejects a second one, so three x's give 2
  // × 2 × 2 = 8 results. No states repeat, so there is no warning.
  const std::string screen = generate_traced(sample_language(), "xxx", 0, &results);
  EXPECT_EQ(screen, "");
  EXPECT_EQ(results.size(), 8u);
}

TEST(Generate, StopsAtAnInterruptAndCanRunAgain) {
  // Raise the flag the way the signal handler does, then search.
  const Language language = sample_language();
  // The handler is installed before raising, so SIGINT sets the flag instead of ending the
  // process.
  install_interrupt_handler();
  std::raise(SIGINT);
  // The pending interrupt makes generate throw Interrupted. The next search gives its full
  // results, so the flag does not carry over.
  EXPECT_THROW(generate("x+", language, false, 0), Interrupted);
  ResultList results;
  generate_traced(language, "x+", 0, &results);
  EXPECT_EQ(forms_of(results), (std::vector<std::string>{"xy", "x"}));
}

}  // namespace
}  // namespace veldarin
