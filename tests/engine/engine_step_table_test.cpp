// The rule step over the flat table laid out at load time must behave exactly
// like the step that looks each rule's column up: same verdict, same partly
// stepped vector, same ERROR 801 text, for every pair and every vector.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/automaton.h"
#include "rules/feasible_pairs.h"
#include "rules/language.h"
#include "rules/rules_reader.h"
#include "tests/harness/stderr_capture.h"
#include "tests/harness/transcript.h"

namespace veldarin {
namespace {

using testing::Sandbox;
using testing::StderrCapture;

// Loads rules text through the reader, so that the flat table is laid out
// as in the program. Fails the test when the load fails.
Language load_language(std::string_view rules_text) {
  Sandbox sandbox;
  sandbox.write("t.rul", rules_text);
  Language language;
  StderrCapture capture;
  const int result = load_rules(sandbox.path("t.rul").c_str(), language, ';');
  capture.take();
  EXPECT_EQ(result, 0);
  return language;
}

Language load_example(const char* source_path) {
  Sandbox sandbox;
  sandbox.copy_from_source(source_path, "t.rul");
  return load_language(sandbox.read("t.rul"));
}

// What one step did: the verdict, the vector afterwards and the screen.
struct StepOutcome {
  int rejecting;
  std::vector<RuleState> states;
  std::string screen;
  bool operator==(const StepOutcome&) const = default;
};

StepOutcome step(int pair, std::vector<RuleState> states, const Language& language) {
  StderrCapture capture;
  const int rejecting = step_rules(pair, states.data(), language);
  return {rejecting, std::move(states), capture.take()};
}

std::string describe(const std::vector<RuleState>& states) {
  std::string text;
  for (const RuleState s : states) text += std::to_string(s) + ' ';
  return text;
}

// Every state from 0 (rejected) to one past the last, for every rule, in all
// combinations up to `limit` vectors (the rest sampled with a fixed stride).
std::vector<std::vector<RuleState>> vectors_of(const Language& language, std::size_t limit) {
  std::vector<int> sizes;
  std::size_t total = 1;
  for (const Rule& rule : language.rules) {
    sizes.push_back(rule.state_count + 2);
    total *= static_cast<std::size_t>(rule.state_count + 2);
  }
  const std::size_t stride = total <= limit ? 1 : total / limit + 1;
  std::vector<std::vector<RuleState>> vectors;
  for (std::size_t n = 0; n < total; n += stride) {
    std::vector<RuleState> states;
    std::size_t rest = n;
    for (const int size : sizes) {
      states.push_back(static_cast<RuleState>(rest % static_cast<std::size_t>(size)));
      rest /= static_cast<std::size_t>(size);
    }
    vectors.push_back(std::move(states));
  }
  return vectors;
}

// What one step did, without the screen: the verdict and the vector after.
struct StepEffect {
  int rejecting;
  std::vector<RuleState> states;
  bool operator==(const StepEffect&) const = default;
};

// Steps every feasible pair from every vector, and returns the effects in
// that order with everything written to the screen meanwhile.
std::pair<std::vector<StepEffect>, std::string> step_all(
    const Language& language, const std::vector<std::vector<RuleState>>& vectors) {
  std::vector<StepEffect> effects;
  StderrCapture capture;
  for (int pair = 0; pair < language.feasible_count(); ++pair) {
    for (std::vector<RuleState> states : vectors) {
      const int rejecting = step_rules(pair, states.data(), language);
      effects.push_back({rejecting, std::move(states)});
    }
  }
  return {std::move(effects), capture.take()};
}

// Compares the table step with the column look-up step on every feasible
// pair and every vector of `vectors_of`.
void expect_same_steps(const Language& language, std::size_t limit) {
  ASSERT_TRUE(language.has_step_table);
  Language by_rule = language;
  by_rule.has_step_table = false;
  const auto vectors = vectors_of(language, limit);
  const auto [table, table_screen] = step_all(language, vectors);
  const auto [reference, reference_screen] = step_all(by_rule, vectors);
  ASSERT_EQ(table.size(), reference.size());
  for (std::size_t n = 0; n < table.size(); ++n) {
    const auto& states = vectors[n % vectors.size()];
    const auto pair = static_cast<std::size_t>(n / vectors.size());
    ASSERT_EQ(table[n], reference[n])
        << "pair " << language.feasible_lexical[pair] << ':' << language.feasible_surface[pair]
        << " from " << describe(states) << "gave " << describe(table[n].states) << "instead of "
        << describe(reference[n].states);
  }
  EXPECT_EQ(table_screen, reference_screen);
}

TEST(StepTable, EnglishExampleStepsAsTheColumnLookUp) {
  const Language language = load_example("examples/english.rul");
  ASSERT_EQ(language.rule_count(), 6);
  expect_same_steps(language, 20000);
}

// Ties between columns (the earlier one steps), an uncovered pair (ERROR
// 801 from the rule that leaves it open, unless an earlier rule rejects
// first), an inactive rule between active ones, and class columns.
constexpr std::string_view kAwkwardRules =
    "ALPHABET a b c\nNULL 0\nANY @\nBOUNDARY #\n"
    "SUBSET X a b\n"
    "RULE \"ties\" 3 4\nX X a @\nX X b @\n1: 2 3 1 1\n2: 0 1 3 2\n3. 1 0 0 3\n"
    "RULE \"off\" 1 2\na c\na c\n1: 1 0\n"
    "RULE \"open\" 2 3\na a #\na b #\n1: 2 0 1\n2: 1 2 2\n"
    "RULE \"last\" 2 2\n0 @\nc @\n1. 2 1\n2: 0 2\n";

TEST(StepTable, AwkwardRulesStepAsTheColumnLookUp) {
  Language language = load_language(kAwkwardRules);
  ASSERT_EQ(language.rules[1].name, "off");
  language.rules[1].active = false;
  {
    StderrCapture capture;  // warnings 241 and 242 are not the subject here
    compute_feasible_pairs(language);
    const std::string warnings = capture.take();
    EXPECT_NE(warnings.find("WARNING 242"), std::string::npos);
  }
  EXPECT_EQ(language.step_stride, 3u);
  expect_same_steps(language, 100000);
}

int find_pair(const Language& language, char lexical, char surface) {
  for (int p = 0; p < language.feasible_count(); ++p) {
    if (language.feasible_lexical[p] == lexical && language.feasible_surface[p] == surface) return p;
  }
  ADD_FAILURE() << "no feasible pair " << lexical << ':' << surface;
  return 0;
}

std::string error_801(int rule, const char* pair) {
  return "\nERROR 801:\n    RULE " + std::to_string(rule) + " is invalid - input " + pair +
         " is not specified by any column\n\n";
}

TEST(StepTable, UncoveredPairReportsError801OnlyWhenNoEarlierRuleRejects) {
  const Language language = load_language(kAwkwardRules);
  ASSERT_TRUE(language.has_step_table);
  const int insertion = find_pair(language, '0', 'c');
  // Rule 2 names no column for 0:c; rule 1 moves first, rule 2 stays put.
  EXPECT_EQ(step(insertion, {2, 1, 1, 1}, language),
            (StepOutcome{2, {2, 1, 1, 1}, error_801(2, "0:c")}));
  // A rule already at 0 blocks before the uncovered one is reached.
  EXPECT_EQ(step(insertion, {0, 1, 1, 1}, language), (StepOutcome{1, {0, 1, 1, 1}, ""}));
  // Rule 2 rejects c:c, so rule 3, which leaves c:c open too, is not reached.
  EXPECT_EQ(step(find_pair(language, 'c', 'c'), {3, 1, 1, 1}, language),
            (StepOutcome{2, {3, 0, 1, 1}, ""}));
  // The earlier of two tied columns steps a:a in rule 1.
  EXPECT_EQ(step(find_pair(language, 'a', 'a'), {2, 1, 1, 1}, language),
            (StepOutcome{1, {0, 1, 1, 1}, ""}));
  EXPECT_EQ(step(find_pair(language, 'a', 'a'), {1, 1, 1, 2}, language),
            (StepOutcome{0, {2, 1, 2, 2}, ""}));
}

TEST(StepTable, SwitchedOffRuleIsLeftOutOfTheTable) {
  Language language = load_language(kAwkwardRules);
  language.rules[1].active = false;
  StderrCapture capture;
  compute_feasible_pairs(language);
  capture.take();
  const int insertion = find_pair(language, '0', 'c');
  // Rule 2 no longer takes part; rule 3 is now the first to leave 0:c open.
  EXPECT_EQ(step(insertion, {2, 7, 1, 1}, language),
            (StepOutcome{3, {2, 7, 1, 1}, error_801(3, "0:c")}));
}

}  // namespace
}  // namespace veldarin
