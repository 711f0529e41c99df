// Feasible pairs, the pairs each column stands for once overlaps are
// resolved, warnings 240 to 242, and the engine's look-up tables.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "rules/feasible_pairs.h"
#include "tests/rules/rules_test_support.h"

namespace veldarin::testing {
namespace {

// Declares the alphabet a e i b and the three special symbols; each test appends its SUBSET and
// RULE lines.
const std::string kSymbols = "ALPHABET a e i b\nNULL 0\nANY @\nBOUNDARY #\n";

// The pairs a column stands for, written "l:s l:s ...".
std::string pairs_of(const Column& column) {
  // Walks the parallel vectors pair_lexical and pair_surface index by index; a column with no
  // pairs gives "".
  std::string text;
  for (std::size_t p = 0; p < column.pair_lexical.size(); ++p) {
    if (!text.empty()) text += ' ';
    text += column.pair_lexical[p];
    text += ':';
    text += column.pair_surface[p];
  }
  return text;
}

// One entry per column, in column order.
std::vector<std::string> column_pairs(const Rule& rule) {
  std::vector<std::string> lists;
  for (const Column& column : rule.columns) lists.push_back(pairs_of(column));
  return lists;
}

using Strings = std::vector<std::string>;
using Indices = std::vector<PairIndex>;
using Columns = std::vector<std::int16_t>;

using FeasiblePairs = RulesFileTest;

// The feasible pairs are the concrete pairs the columns name, in order of first appearance, here
// a:a e:e i:i. Inside a rule, a pair that several columns match goes to the column matching the
// fewest pairs. In "vowels", a:a goes to column a (1 pair) over V (2 pairs) and @ (3 pairs), e:e
// goes to V, and i:i goes to @.
TEST_F(FeasiblePairs, MostSpecificColumnWins) {
  ASSERT_EQ(load(kSymbols +
                 "SUBSET V a e\n"
                 "RULE \"vowels\" 1 3\na V @\na V @\n1: 1 1 1\n"
                 "RULE \"others\" 1 3\ne i @\ne i @\n1: 1 1 1\n"),
            0);
  EXPECT_EQ(output_, loading_line());
  EXPECT_EQ(language_.feasible_lexical, "aei");
  EXPECT_EQ(language_.feasible_surface, "aei");
  const Rule& vowels = language_.rules[0];
  EXPECT_EQ(column_pairs(vowels), (Strings{"a:a", "e:e", "i:i"}));
  // The ANY column matched every feasible pair before losing them.
  EXPECT_EQ(vowels.columns[1].specificity, 2);
  // specificity counts every feasible pair the column matched before resolution, not the pairs it
  // kept, so @ still shows 3.
  EXPECT_EQ(vowels.columns[2].specificity, language_.feasible_count());
  EXPECT_EQ(vowels.column_of_pair, (Columns{0, 1, 2}));
  // In "others", e:e goes to column 0, i:i to column 1 and a:a to @. column_of_pair is indexed by
  // feasible pair (a, e, i), which gives {2, 0, 1}.
  EXPECT_EQ(column_pairs(language_.rules[1]), (Strings{"e:e", "i:i", "a:a"}));
  EXPECT_EQ(language_.rules[1].column_of_pair, (Columns{2, 0, 1}));
}

// The three V:V columns tie on a:a and e:e. Each one keeps both pairs, and warning 241 is given
// for each pair under each of the 3 column pairings, 3 × 2 = 6 warnings, ordered by pairing and
// then by feasible pair.
TEST_F(FeasiblePairs, EqualColumnsShareTheirPairsWithWarningsInOrder) {
  ASSERT_EQ(load(kSymbols +
                 "SUBSET V a e\n"
                 "RULE \"names\" 1 4\na e i @\na e i @\n1: 1 1 1 1\n"
                 "RULE \"dup\" 1 4\nV V V @\nV V V @\n1: 1 1 1 1\n"),
            0);
  std::string expected = loading_line();
  for (const char* columns : {"1 (V:V) and 2 (V:V)", "1 (V:V) and 3 (V:V)", "2 (V:V) and 3 (V:V)"}) {
    for (const char* pair : {"a:a", "e:e"}) {
      expected += warning_without_place(
          241, std::string("RULE 2 (dup) - ") + pair + " specified by both columns " + columns);
    }
  }
  EXPECT_EQ(output_, expected);
  const Rule& dup = language_.rules[1];
  // The @ column keeps only i:i, which no V column matches.
  EXPECT_EQ(column_pairs(dup), (Strings{"a:a e:e", "a:a e:e", "a:a e:e", "i:i"}));
  // The engine steps a shared pair with the earliest column.
  EXPECT_EQ(dup.column_of_pair, (Columns{0, 0, 3}));
}

// Warning 242 is given for each feasible pair that no column of a rule matches, rule by rule in
// feasible order, and such a pair maps to -1 in that rule's column_of_pair.
TEST_F(FeasiblePairs, UncoveredPairsAreReportedRuleByRule) {
  ASSERT_EQ(load(kSymbols +
                 "RULE \"first\" 1 2\na e\na e\n1: 1 1\n"
                 "RULE \"second\" 1 1\ni\ni\n1: 1\n"),
            0);
  EXPECT_EQ(output_, loading_line() +
                         warning_without_place(242, "RULE 1 (first) - i:i not specified by any column") +
                         warning_without_place(242, "RULE 2 (second) - a:a not specified by any column") +
                         warning_without_place(242, "RULE 2 (second) - e:e not specified by any column"));
  // Feasible order is a:a e:e i:i: the first rule lacks i:i, and the second lacks a:a and e:e.
  EXPECT_EQ(language_.rules[0].column_of_pair, (Columns{0, 1, -1}));
  EXPECT_EQ(language_.rules[1].column_of_pair, (Columns{-1, -1, 0}));
}

// A column made only of a subset or ANY names no concrete pair. With no concrete pair anywhere,
// warning 240 is given, boundary_pair stays -1, and each column has no pairs and specificity 0.
TEST_F(FeasiblePairs, ClassHeadersAloneGiveNoFeasiblePairs) {
  ASSERT_EQ(load(kSymbols + "SUBSET V a e\nRULE \"classes\" 1 2\nV @\nV @\n1: 1 1\n"), 0);
  EXPECT_EQ(output_, loading_line() + warning_without_place(240, "No feasible pairs for this set of rules"));
  EXPECT_EQ(language_.feasible_count(), 0);
  EXPECT_EQ(language_.boundary_pair, -1);
  const Rule& rule = language_.rules[0];
  EXPECT_TRUE(rule.column_of_pair.empty());
  for (const Column& column : rule.columns) {
    EXPECT_TRUE(column.pair_lexical.empty());
    EXPECT_EQ(column.specificity, 0);
  }
}

// D lists the NULL symbol, so D:b matches 0:b and a:b (specificity 2). E lists only a, so it
// matches a:b alone (1) and wins that pair. 0:b is left to D, and #:# goes to the @ column.
TEST_F(FeasiblePairs, SubsetMatchesNullOnlyWhenItListsIt) {
  ASSERT_EQ(load(kSymbols +
                 "SUBSET D 0 a\nSUBSET E a\n"
                 "RULE \"pairs\" 1 3\n0 a #\nb b #\n1: 1 1 1\n"
                 "RULE \"classes\" 1 3\nD E @\nb b @\n1: 1 1 1\n"),
            0);
  EXPECT_EQ(output_, loading_line());
  // The first rule fixes the order: 0:b, a:b, #:#.
  EXPECT_EQ(language_.feasible_lexical, "0a#");
  EXPECT_EQ(language_.feasible_surface, "bb#");
  const Rule& classes = language_.rules[1];
  EXPECT_EQ(column_pairs(classes), (Strings{"0:b", "a:b", "#:#"}));
  EXPECT_EQ(classes.columns[0].specificity, 2);
  EXPECT_EQ(classes.columns[1].specificity, 1);
}

// pairs_with_lexical[c] and pairs_with_surface[c] list, in ascending order, the feasible indices
// whose lexical or surface side is c, and boundary_pair is the index of #:#.
TEST_F(FeasiblePairs, LookUpTablesIndexThePairsByCharacter) {
  ASSERT_EQ(load(kSymbols +
                 "RULE \"pairs\" 1 5\n0 a # a e\nb b # a b\n1: 1 1 1 1 1\n"),
            0);
  // Feasible order: 0:b a:b #:# a:a e:b.
  EXPECT_EQ(language_.feasible_lexical, "0a#ae");
  // 'a' is the lexical side of a:b (index 1) and a:a (index 3).
  EXPECT_EQ(language_.pairs_with_lexical['a'], (Indices{1, 3}));
  EXPECT_EQ(language_.pairs_with_lexical['0'], (Indices{0}));
  EXPECT_EQ(language_.pairs_with_surface['b'], (Indices{0, 1, 4}));
  EXPECT_EQ(language_.pairs_with_surface['a'], (Indices{3}));
  // 'b' occurs only on the surface side, so its lexical list is empty.
  EXPECT_TRUE(language_.pairs_with_lexical['b'].empty());
  EXPECT_EQ(language_.boundary_pair, 2);
  EXPECT_EQ(language_.rules[0].column_of_pair, (Columns{0, 1, 2, 3, 4}));
}

TEST_F(FeasiblePairs, SwitchedOffRulesTakeNoPart) {
  ASSERT_EQ(load(kSymbols +
                 "RULE \"first\" 1 3\na e #\na e #\n1: 1 1 1\n"
                 "RULE \"second\" 1 2\ni @\ni @\n1: 1 1\n"),
            0);
  // Switches the rule off after loading and reruns compute_feasible_pairs directly; rule "second"
  // would otherwise add i:i.
  language_.rules[1].active = false;
  {
    StderrCapture capture;
    compute_feasible_pairs(language_);
    // No 242 appears for the first rule, because with "second" off i:i is not feasible.
    EXPECT_EQ(capture.take(), "");
  }
  EXPECT_EQ(language_.feasible_lexical, "ae#");
  EXPECT_TRUE(language_.pairs_with_lexical['i'].empty());
  const Rule& off = language_.rules[1];
  EXPECT_TRUE(off.column_of_pair.empty());
  EXPECT_TRUE(off.columns[0].pair_lexical.empty());
  EXPECT_EQ(off.columns[1].specificity, 0);

  // With both rules off there are no pairs at all, which gives warning 240, and the tables filled
  // by the earlier run are cleared, not kept.
  language_.rules[0].active = false;
  {
    StderrCapture capture;
    compute_feasible_pairs(language_);
    EXPECT_EQ(capture.take(), warning_without_place(240, "No feasible pairs for this set of rules"));
  }
  EXPECT_EQ(language_.feasible_count(), 0);
  EXPECT_EQ(language_.boundary_pair, -1);
  EXPECT_TRUE(language_.pairs_with_lexical['a'].empty());
  EXPECT_TRUE(language_.rules[0].column_of_pair.empty());
  EXPECT_TRUE(language_.rules[0].columns[0].pair_lexical.empty());

  // With both back on, the order is a e # i. The @ column of "second" takes a:a, e:e and #:#, and
  // its i column takes i:i, which gives {1, 1, 1, 0}; the first rule now lacks i:i, hence the 242.
  language_.rules[0].active = true;
  language_.rules[1].active = true;
  {
    StderrCapture capture;
    compute_feasible_pairs(language_);
    EXPECT_EQ(capture.take(), warning_without_place(242, "RULE 1 (first) - i:i not specified by any column"));
  }
  EXPECT_EQ(language_.feasible_lexical, "ae#i");
  EXPECT_EQ(language_.boundary_pair, 2);
  EXPECT_EQ(language_.rules[1].column_of_pair, (Columns{1, 1, 1, 0}));
}

// The alphabet and boundary are set but has_rule_array is not, so compute_feasible_pairs prints
// nothing, not even warning 240, and leaves no pairs.
TEST(FeasiblePairsWithoutRules, NothingIsDoneWithoutARuleArray) {
  Language language;
  language.alphabet = "a";
  language.alphabetic['a'] = true;
  language.boundary_symbol = '#';
  StderrCapture capture;
  compute_feasible_pairs(language);
  EXPECT_EQ(capture.take(), "");
  EXPECT_EQ(language.feasible_count(), 0);
}

// One rule naming the pairs [first, last) of a long list of distinct pairs,
// plus a column of the ANY symbol on both sides.
Rule rule_naming_pairs(const std::string& letters, int first, int last) {
  // Builds the rule directly, without the reader.
  Rule rule;
  rule.name = "many";
  rule.state_count = 1;
  // Every column has one entry, for the rule's single state, leading to state 1, which is final.
  auto add_column = [&rule](std::string lexical, SymbolKind lexical_kind, std::string surface,
                            SymbolKind surface_kind) {
    Column column;
    column.lexical_text = std::move(lexical);
    column.lexical_kind = lexical_kind;
    column.surface_text = std::move(surface);
    column.surface_kind = surface_kind;
    column.next_state = {1};
    rule.columns.push_back(std::move(column));
  };
  // p walks a grid of letter pairs: the lexical side is letters[p / width] and the surface side is
  // letters[p % width]. With 200 letters, p = 201 gives letters[1]:letters[1], so every p below
  // width² names a different pair.
  const int width = static_cast<int>(letters.size());
  for (int p = first; p < last; ++p) {
    add_column(std::string(1, letters[p / width]), ALPHABETIC, std::string(1, letters[p % width]),
               ALPHABETIC);
  }
  // The trailing ANY column matches every pair, so no pair is uncovered and no 242 is given.
  add_column("!", ANY_SYMBOL, "!", ANY_SYMBOL);
  // 20001 columns still fit the int16_t count.
  rule.column_count = static_cast<std::int16_t>(rule.columns.size());
  rule.final_states = {1};
  return rule;
}

TEST(FeasiblePairsBeyondSixteenBits, EveryDistinctPairIsFeasibleAndIndexed) {
  // 200 letters make 40000 distinct pairs, more than a 16-bit index reaches.
  std::string letters;
  // Bytes 40 to 239 give 200 letters and 200² = 40000 pairs.
  for (int c = 40; c < 240; ++c) letters += static_cast<char>(c);
  Language language;
  language.alphabet = letters;
  for (const char c : letters) language.alphabetic[static_cast<unsigned char>(c)] = true;
  language.any_symbol = '!';
  language.has_rule_array = true;
  // The first rule names pairs 0 to 19999 and the second names 20000 to 39999, so feasible order
  // follows p.
  language.rules.push_back(rule_naming_pairs(letters, 0, 20000));
  language.rules.push_back(rule_naming_pairs(letters, 20000, 40000));

  StderrCapture capture;
  compute_feasible_pairs(language);
  EXPECT_EQ(capture.take(), "");
  ASSERT_EQ(language.feasible_count(), 40000);
  std::size_t indexed = 0;
  // Each feasible index appears once across the lexical lists, and none may wrap to a negative
  // value.
  for (const auto& pairs : language.pairs_with_lexical) {
    indexed += pairs.size();
    for (const PairIndex p : pairs) EXPECT_GE(p, 0);
  }
  EXPECT_EQ(indexed, 40000u);
  for (const Rule& rule : language.rules) {
    ASSERT_EQ(rule.column_of_pair.size(), 40000u);
    for (const std::int16_t column : rule.column_of_pair) {
      ASSERT_GE(column, 0);
      ASSERT_LT(column, rule.column_count);
    }
    // Each rule's ANY column matched all 40000 feasible pairs.
    EXPECT_EQ(rule.columns.back().specificity, 40000);
  }
  // The last pair of all, far beyond 32767, belongs to the second rule's
  // own column and to the first rule's ANY column.
  const Rule& first = language.rules[0];
  const Rule& second = language.rules[1];
  // Pair 39999 is the second rule's column 19999 (p - 20000), while in the first rule only its ANY
  // column, index 20000, matches it.
  EXPECT_EQ(second.column_of_pair[39999], 19999);
  EXPECT_EQ(second.columns[19999].pair_lexical.size(), 1u);
  EXPECT_EQ(first.column_of_pair[39999], 20000);
}

}  // namespace
}  // namespace veldarin::testing
