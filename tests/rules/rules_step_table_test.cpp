// The flat step table laid out with the feasible pairs: one entry per active
// rule for every pair, pointing at the row of the column that stands for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/feasible_pairs.h"
#include "tests/rules/rules_test_support.h"

namespace veldarin::testing {
namespace {

using StepTable = RulesFileTest;

// The next states an entry points at, or nothing for an uncovered pair.
std::vector<std::int16_t> row_of(const Language& language, const RuleStep& step) {
  if (step.row < 0) return {};
  const auto begin = language.step_rows.begin() + step.row;
  return {begin, begin + step.state_count};
}

const std::string kRules =
    "ALPHABET a b\nNULL 0\nANY @\nBOUNDARY #\n"
    "RULE \"one\" 2 3\na b @\na b @\n1: 2 1 1\n2. 0 2 1\n"
    "RULE \"two\" 1 1\na\nb\n1: 1\n"
    "RULE \"three\" 3 2\nb @\nb @\n1: 3 1\n2: 1 2\n3. 0 3\nEND\n";

TEST_F(StepTable, HoldsEachActiveRulesRowForEveryPair) {
  ASSERT_EQ(load(kRules), 0) << output_;
  // Feasible pairs a:a, b:b, a:b; rule "two" leaves a:a and b:b open.
  ASSERT_EQ(language_.feasible_lexical, "aba");
  ASSERT_EQ(language_.feasible_surface, "abb");
  ASSERT_TRUE(language_.has_step_table);
  ASSERT_EQ(language_.step_stride, 3u);
  ASSERT_EQ(language_.step_table.size(), 9u);
  using Rows = std::vector<std::vector<std::int16_t>>;
  Rows rows;
  std::vector<int> rules;
  for (const RuleStep& step : language_.step_table) {
    rows.push_back(row_of(language_, step));
    rules.push_back(step.rule);
  }
  EXPECT_EQ(rules, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(rows, (Rows{{2, 0}, {}, {1, 2, 3},   // a:a
                        {1, 2}, {}, {3, 1, 0},   // b:b
                        {1, 1}, {1}, {1, 2, 3}}));  // a:b
  EXPECT_EQ(language_.step_table[1].state_count, 0);
}

TEST_F(StepTable, FollowsTheActiveRulesAndEmptiesWithoutFeasiblePairs) {
  ASSERT_EQ(load(kRules), 0) << output_;
  language_.rules[0].active = false;
  {
    StderrCapture capture;
    compute_feasible_pairs(language_);
  }
  ASSERT_EQ(language_.feasible_lexical, "ab");
  ASSERT_EQ(language_.step_stride, 2u);
  ASSERT_EQ(language_.step_table.size(), 4u);
  EXPECT_EQ(language_.step_table[0].rule, 1);
  EXPECT_EQ(row_of(language_, language_.step_table[0]), (std::vector<std::int16_t>{1}));
  EXPECT_EQ(language_.step_table[3].rule, 2);
  EXPECT_EQ(row_of(language_, language_.step_table[3]), (std::vector<std::int16_t>{3, 1, 0}));

  for (Rule& rule : language_.rules) rule.active = false;
  {
    StderrCapture capture;
    compute_feasible_pairs(language_);
  }
  EXPECT_FALSE(language_.has_step_table);
  EXPECT_TRUE(language_.step_table.empty());
  EXPECT_TRUE(language_.step_rows.empty());
  EXPECT_EQ(language_.step_stride, 0u);
}

}  // namespace
}  // namespace veldarin::testing
