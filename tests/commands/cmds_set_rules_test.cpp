// Switching rules by number: the partial effect of a bad word, numbers that
// would overflow, and the feasible pairs derived again afterwards.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/settings.h"
#include "tests/harness/stderr_capture.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// Eight rules; rule n names the pair c:c for the n-th letter c of the
// alphabet and covers every other pair with an ANY column, so the derivation
// of the feasible pairs gives no warnings while at least one rule is on.
class SetRulesActive : public ::testing::Test {
 protected:
  static constexpr int kRules = 8;

  void SetUp() override {
    saved_ = language();
    Language fresh;
    fresh.alphabet = "abcdefgh";
    for (unsigned char c : *fresh.alphabet) fresh.alphabetic[c] = true;
    fresh.any_symbol = '@';
    fresh.has_rule_array = true;
    for (int n = 1; n <= kRules; ++n) fresh.rules.push_back(rule_naming(letter(n)));
    language() = fresh;
  }

  void TearDown() override { language() = saved_; }

  static char letter(int rule_number) { return static_cast<char>('a' + rule_number - 1); }

  static Rule rule_naming(char c) {
    Rule rule;
    rule.name = std::string("names ") + c;
    rule.state_count = 1;
    rule.column_count = 2;
    rule.columns.push_back(column(std::string(1, c), ALPHABETIC));
    rule.columns.push_back(column("@", ANY_SYMBOL));
    rule.final_states = {1};
    return rule;
  }

  static Column column(const std::string& header, SymbolKind kind) {
    Column result;
    result.lexical_text = header;
    result.lexical_kind = kind;
    result.surface_text = header;
    result.surface_kind = kind;
    result.next_state = {1};
    return result;
  }

  // Runs set_rules_active on the words of `words` as a command line would
  // hand them over, and returns what it wrote.
  static std::string switch_rules(const char* words, bool active) {
    line_ = words;
    const char* first = next_token(line_.data(), command_delimiters);
    testing::StderrCapture capture;
    set_rules_active(first, active);
    return capture.take();
  }

  static std::string active_flags() {
    std::string flags;
    for (const Rule& rule : language().rules) flags += rule.active ? '1' : '0';
    return flags;
  }

  static inline std::string line_;
  Language saved_;
};

TEST_F(SetRulesActive, StopsAtTheFirstBadWordKeepingEarlierChanges) {
  EXPECT_EQ(switch_rules("2 5 x 7", false),
            "\nERROR 107:\n    Invalid argument in SET RULE command: x\n\n");
  EXPECT_EQ(active_flags(), "10110111");
}

TEST_F(SetRulesActive, SwitchesEveryNumberedRuleWhenAllAreValid) {
  EXPECT_EQ(switch_rules("8 1 3", false), "");
  EXPECT_EQ(active_flags(), "01011110");
  EXPECT_EQ(switch_rules("3", true), "");
  EXPECT_EQ(active_flags(), "01111110");
}

TEST_F(SetRulesActive, ReadsOnlyTheLeadingDigitsOfAWord) {
  EXPECT_EQ(switch_rules("3rd 4th", false), "");
  EXPECT_EQ(active_flags(), "11001111");
}

TEST_F(SetRulesActive, WithoutANumberSwitchesAllRules) {
  {
    testing::StderrCapture capture;
    set_rules_active(nullptr, false);
    EXPECT_EQ(capture.take(), "\nWARNING 240:\n    No feasible pairs for this set of rules\n");
  }
  EXPECT_EQ(active_flags(), "00000000");
  EXPECT_EQ(language().feasible_count(), 0);
  testing::StderrCapture capture;
  set_rules_active(nullptr, true);
  EXPECT_EQ(capture.take(), "");
  EXPECT_EQ(active_flags(), "11111111");
  EXPECT_EQ(language().feasible_lexical, "abcdefgh");
}

struct OutOfRangeCase {
  const char* name;
  const char* words;
  const char* bad_word;
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

class SetRulesOutOfRange : public SetRulesActive,
                           public ::testing::WithParamInterface<OutOfRangeCase> {};

// 4294967299 and 18446744073709551619 are 3 beyond a power of two: a parse
// that wraps around would switch rule 3.
TEST_P(SetRulesOutOfRange, ReportsTheWordAndChangesNothingFromIt) {
  const OutOfRangeCase& c = GetParam();
  EXPECT_EQ(switch_rules(c.words, false),
            std::string("\nERROR 107:\n    Invalid argument in SET RULE command: ") + c.bad_word +
                "\n\n");
  EXPECT_EQ(active_flags(), "11111111");
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, SetRulesOutOfRange,
    ::testing::Values(OutOfRangeCase{"Zero", "0", "0"},
                      OutOfRangeCase{"LeadingZerosOnly", "000", "000"},
                      OutOfRangeCase{"OneAboveTheCount", "9", "9"},
                      OutOfRangeCase{"WrapsAt32Bits", "4294967299", "4294967299"},
                      OutOfRangeCase{"WrapsAt64Bits", "18446744073709551619",
                                     "18446744073709551619"},
                      OutOfRangeCase{"LongRunOfDigits", "3000000000000000000000000000000000000003",
                                     "3000000000000000000000000000000000000003"}),
    [](const ::testing::TestParamInfo<OutOfRangeCase>& info) { return info.param.name; });

TEST_F(SetRulesActive, TreatsEveryNumberAsOutOfRangeWithoutRules) {
  language().rules.clear();
  language().has_rule_array = false;
  EXPECT_EQ(switch_rules("1", true),
            "\nERROR 107:\n    Invalid argument in SET RULE command: 1\n\n");
}

TEST_F(SetRulesActive, DerivesTheFeasiblePairsOfTheActiveRulesOnly) {
  EXPECT_EQ(switch_rules("1", true), "");
  EXPECT_EQ(language().feasible_lexical, "abcdefgh");
  EXPECT_EQ(switch_rules("2 4 x", false),
            "\nERROR 107:\n    Invalid argument in SET RULE command: x\n\n");
  EXPECT_EQ(language().feasible_lexical, "acefgh");
  EXPECT_EQ(language().feasible_surface, "acefgh");
}

}  // namespace
}  // namespace veldarin
