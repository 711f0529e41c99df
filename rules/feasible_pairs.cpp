// Deriving the feasible pairs, the pairs each column of each active rule
// stands for once the most specific column has won every overlap, and the
// engine's constant-time look-up tables built from them.
#include "rules/feasible_pairs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "support/interrupt.h"
#include "support/messages.h"

namespace veldarin {
namespace {

using CharacterSet = std::array<bool, 256>;
using PairList = std::vector<PairIndex>;  // feasible pair indices, ascending

unsigned char byte(char c) { return static_cast<unsigned char>(c); }
// The text of codes as the rules file wrote it, for messages.
std::string shown(const CharacterTable& characters, std::string_view codes) {
  return characters.spelled(codes);
}
int pair_key(unsigned char lexical, unsigned char surface) { return lexical << 8 | surface; }

bool has_concrete_headers(const Column& column) {
  return is_concrete(column.lexical_kind) && is_concrete(column.surface_kind);
}

// Returns the characters that a header stands for on its side of a pair.
CharacterSet header_characters(const std::string& text, SymbolKind kind, const Language& language) {
  CharacterSet set{};
  if (kind == ANY_SYMBOL) {
    set.fill(true);
  } else if (kind == SUBSET_NAME) {
    if (const std::string* members = find_subset(text.c_str(), language)) {
      for (const char c : *members) set[byte(c)] = true;
    }
  } else if (!text.empty()) {
    set[byte(text[0])] = true;
  }
  return set;
}

// The feasible pairs in order of first appearance, with the index of each
// pair by its two characters.
struct FeasiblePairs {
  std::string lexical;
  std::string surface;
  std::vector<PairIndex> index_of_key;  // pair_key -> index, -1 when not feasible

  int count() const { return static_cast<int>(lexical.size()); }
  int index_of(char l, char s) const { return index_of_key[pair_key(byte(l), byte(s))]; }
};

// Empties every derived list: columns, rules, the feasible set and the tables.
void clear_derived(Language& language) {
  for (Rule& rule : language.rules) {
    rule.column_of_pair.clear();
    for (Column& column : rule.columns) {
      column.pair_lexical.clear();
      column.pair_surface.clear();
      column.specificity = 0;
    }
  }
  language.feasible_lexical.clear();
  language.feasible_surface.clear();
  for (auto& pairs : language.pairs_with_lexical) pairs.clear();
  for (auto& pairs : language.pairs_with_surface) pairs.clear();
  language.boundary_pair = -1;
  language.step_table.clear();
  language.step_rows.clear();
  language.step_stride = 0;
  language.has_step_table = false;
  language.tables_id = 0;
}

// Returns the distinct pairs named by concrete columns of active rules.
FeasiblePairs collect_feasible_pairs(const Language& language) {
  FeasiblePairs pairs;
  pairs.index_of_key.assign(256 * 256, -1);
  for (const Rule& rule : language.rules) {
    if (!rule.active) continue;
    for (const Column& column : rule.columns) {
      if (!has_concrete_headers(column)) continue;
      PairIndex& index = pairs.index_of_key[pair_key(byte(column.lexical_text[0]),
                                                        byte(column.surface_text[0]))];
      if (index >= 0) continue;
      index = static_cast<PairIndex>(pairs.lexical.size());
      pairs.lexical.push_back(column.lexical_text[0]);
      pairs.surface.push_back(column.surface_text[0]);
    }
  }
  for (const char c : language.lexicon_characters) {
    PairIndex& index = pairs.index_of_key[pair_key(byte(c), byte(c))];
    if (index >= 0) continue;
    index = static_cast<PairIndex>(pairs.lexical.size());
    pairs.lexical.push_back(c);
    pairs.surface.push_back(c);
  }
  return pairs;
}

// Returns the feasible pairs whose characters match the column's headers.
PairList match_column(const Column& column, const FeasiblePairs& pairs, const Language& language) {
  PairList list;
  if (has_concrete_headers(column)) {
    const int index = pairs.index_of(column.lexical_text[0], column.surface_text[0]);
    if (index >= 0) list.push_back(index);
    return list;
  }
  const CharacterSet lexical = header_characters(column.lexical_text, column.lexical_kind, language);
  const CharacterSet surface = header_characters(column.surface_text, column.surface_kind, language);
  for (int p = 0; p < pairs.count(); ++p) {
    if (lexical[byte(pairs.lexical[p])] && surface[byte(pairs.surface[p])]) {
      list.push_back(p);
    }
  }
  return list;
}

// Per-pair scratch space shared by all rules of one derivation; entries are
// put back to their initial values after each rule, touching only the pairs
// the rule used.
struct Scratch {
  explicit Scratch(int pair_count)
      : best_specificity(static_cast<std::size_t>(pair_count), INT_MAX),
        holder_count(static_cast<std::size_t>(pair_count), 0),
        tie_mark(static_cast<std::size_t>(pair_count), -1) {}
  std::vector<int> best_specificity;  // smallest specificity of a column matching the pair
  std::vector<int> holder_count;      // columns holding the pair after resolution
  std::vector<int> tie_mark;          // last mark_serial that marked the pair; never reset
  int mark_serial = 0;                // one per column whose ties are sought
};

// Reports warning 241 for every pair that two columns of `rule` both hold, as
// it is found: by the earlier column, then the later column, then the pair's
// place in the later column's list (which is feasible order). The ties can
// number the square of the columns, so none are gathered, and an interrupt
// is looked for at each pair of columns.
void report_ties(const Rule& rule, int rule_number, const std::vector<PairList>& lists,
                 const FeasiblePairs& pairs, Scratch& scratch, const CharacterTable& characters) {
  for (const PairList& list : lists) {
    for (const PairIndex p : list) ++scratch.holder_count[p];
  }
  // The columns holding some pair that another column holds too.
  std::vector<std::size_t> sharing;
  for (std::size_t c = 0; c < lists.size(); ++c) {
    const PairList& list = lists[c];
    if (std::any_of(list.begin(), list.end(), [&](PairIndex p) { return scratch.holder_count[p] > 1; })) {
      sharing.push_back(c);
    }
  }
  for (const PairList& list : lists) {
    for (const PairIndex p : list) scratch.holder_count[p] = 0;
  }
  for (std::size_t i = 0; i < sharing.size(); ++i) {
    const std::size_t a = sharing[i];
    const int mark = ++scratch.mark_serial;
    for (const PairIndex p : lists[a]) scratch.tie_mark[p] = mark;
    const Column& first = rule.columns[a];
    for (std::size_t j = i + 1; j < sharing.size(); ++j) {
      check_interrupt();
      const std::size_t b = sharing[j];
      const Column& second = rule.columns[b];
      for (const PairIndex p : lists[b]) {
        if (scratch.tie_mark[p] != mark) continue;
        const auto pair = static_cast<std::size_t>(p);
        report_message(241, no_place(), rule_number, shown(characters, rule.name).c_str(),
                       shown(characters, pairs.lexical.substr(pair, 1)).c_str(),
                       shown(characters, pairs.surface.substr(pair, 1)).c_str(), static_cast<int>(a) + 1,
                       shown(characters, first.lexical_text).c_str(),
                       shown(characters, first.surface_text).c_str(), static_cast<int>(b) + 1,
                       shown(characters, second.lexical_text).c_str(),
                       shown(characters, second.surface_text).c_str());
      }
    }
  }
}

// Removes from each column's list the pairs that a more specific column of
// the same rule also matches, so that a pair stays only with the columns of
// smallest specificity among those matching it; reports warning 241 for the
// pairs that columns of equal specificity still share.
void resolve_column_overlaps(const Rule& rule, int rule_number, std::vector<PairList>& lists,
                             const FeasiblePairs& pairs, Scratch& scratch,
                             const CharacterTable& characters) {
  for (std::size_t c = 0; c < lists.size(); ++c) {
    for (const PairIndex p : lists[c]) {
      scratch.best_specificity[p] = std::min(scratch.best_specificity[p],
                                             static_cast<int>(rule.columns[c].specificity));
    }
  }
  for (std::size_t c = 0; c < lists.size(); ++c) {
    const int specificity = rule.columns[c].specificity;
    std::erase_if(lists[c], [&](PairIndex p) { return scratch.best_specificity[p] < specificity; });
  }
  // Every pair that lost somewhere is still held by its winning column, so
  // walking the surviving lists resets every entry that was set.
  for (const PairList& list : lists) {
    for (const PairIndex p : list) scratch.best_specificity[p] = INT_MAX;
  }
  report_ties(rule, rule_number, lists, pairs, scratch, characters);
}

// Fills the pair lists, specificities and column_of_pair of one active rule
// and reports the warnings 241 and 242 that concern it.
void derive_rule_pairs(Rule& rule, int rule_number, const FeasiblePairs& pairs,
                       const Language& language, Scratch& scratch) {
  std::vector<PairList> lists;
  lists.reserve(rule.columns.size());
  for (Column& column : rule.columns) {
    lists.push_back(match_column(column, pairs, language));
    column.specificity = static_cast<std::int32_t>(lists.back().size());
  }
  resolve_column_overlaps(rule, rule_number, lists, pairs, scratch, language.characters);

  rule.column_of_pair.assign(static_cast<std::size_t>(pairs.count()), -1);
  // Columns are visited backwards so that the earliest holder of a tied pair
  // is the one the engine steps with.
  for (std::size_t c = lists.size(); c-- > 0;) {
    Column& column = rule.columns[c];
    for (const PairIndex p : lists[c]) {
      rule.column_of_pair[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(c);
      column.pair_lexical.push_back(pairs.lexical[p]);
      column.pair_surface.push_back(pairs.surface[p]);
    }
  }
  for (int p = 0; p < pairs.count(); ++p) {
    if (rule.column_of_pair[static_cast<std::size_t>(p)] < 0) {
      const auto pair = static_cast<std::size_t>(p);
      report_message(242, no_place(), rule_number, shown(language.characters, rule.name).c_str(),
                     shown(language.characters, pairs.lexical.substr(pair, 1)).c_str(),
                     shown(language.characters, pairs.surface.substr(pair, 1)).c_str());
    }
  }
}

// Builds the engine's index of the feasible pairs by character.
void index_feasible_pairs(Language& language, const FeasiblePairs& pairs) {
  for (int p = 0; p < pairs.count(); ++p) {
    const PairIndex index = p;
    language.pairs_with_lexical[byte(pairs.lexical[p])].push_back(index);
    language.pairs_with_surface[byte(pairs.surface[p])].push_back(index);
  }
  if (language.boundary_symbol != 0) {
    const char boundary = static_cast<char>(language.boundary_symbol);
    language.boundary_pair = pairs.index_of(boundary, boundary);
  }
}

// Lays out the step of every active rule over every feasible pair in one
// table, so that stepping a pair reads one run of entries instead of going
// from rule to column to row. Needs the column_of_pair of every active rule.
void build_step_table(Language& language) {
  std::vector<std::vector<std::int32_t>> row_of_column(language.rules.size());
  for (std::size_t r = 0; r < language.rules.size(); ++r) {
    const Rule& rule = language.rules[r];
    if (!rule.active) continue;
    ++language.step_stride;
    for (const Column& column : rule.columns) {
      row_of_column[r].push_back(static_cast<std::int32_t>(language.step_rows.size()));
      language.step_rows.insert(language.step_rows.end(), column.next_state.begin(),
                                column.next_state.end());
    }
  }
  const auto pair_count = static_cast<std::size_t>(language.feasible_count());
  language.step_table.reserve(pair_count * language.step_stride);
  for (std::size_t p = 0; p < pair_count; ++p) {
    for (std::size_t r = 0; r < language.rules.size(); ++r) {
      const Rule& rule = language.rules[r];
      if (!rule.active) continue;
      const int column = rule.column_of_pair[p];
      RuleStep step{-1, static_cast<std::int32_t>(r), 0};
      if (column >= 0) {
        const auto c = static_cast<std::size_t>(column);
        step.row = row_of_column[r][c];
        step.state_count = static_cast<std::int32_t>(rule.columns[c].next_state.size());
      }
      language.step_table.push_back(step);
    }
  }
  language.has_step_table = true;
  static std::atomic<std::uint64_t> last_tables_id{0};
  language.tables_id = ++last_tables_id;
}

}  // namespace

void compute_feasible_pairs(Language& language) {
  if (!language.has_rule_array) return;
  clear_derived(language);
  FeasiblePairs pairs = collect_feasible_pairs(language);
  if (pairs.count() == 0) {
    report_message(240, no_place());
    return;
  }
  Scratch scratch(pairs.count());
  int rule_number = 0;
  try {
    for (Rule& rule : language.rules) {
      ++rule_number;
      if (rule.active) derive_rule_pairs(rule, rule_number, pairs, language, scratch);
    }
  } catch (const Interrupted&) {
    // Half-derived lists must not reach the engine.
    clear_derived(language);
    throw;
  }
  index_feasible_pairs(language, pairs);
  language.feasible_lexical = std::move(pairs.lexical);
  language.feasible_surface = std::move(pairs.surface);
  build_step_table(language);
}

}  // namespace veldarin
