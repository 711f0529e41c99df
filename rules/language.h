// The one loaded language: the rules part (alphabet, special symbols, subsets,
// rules with their state tables, feasible pairs) and a handle on the lexicon
// part, which the lexicon library defines and owns.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/character_table.h"

namespace veldarin {

struct Lexicon;  // lexicon/lexicon.h

// Index of a feasible pair. A language can have up to 257 * 257 distinct
// pairs (alphabet, NULL and BOUNDARY on each side), more than 16 bits hold.
using PairIndex = std::int32_t;

// The class of a column header symbol, one bit each.
enum SymbolKind : std::uint8_t {
  ALPHABETIC = 1,       // one alphabet character
  SUBSET_NAME = 2,      // the name of a subset
  NULL_SYMBOL = 4,      // the NULL symbol
  ANY_SYMBOL = 8,       // the ANY symbol
  BOUNDARY_SYMBOL = 16, // the BOUNDARY symbol
};

// True for the kinds whose header denotes a single character.
inline bool is_concrete(SymbolKind kind) {
  return kind == ALPHABETIC || kind == NULL_SYMBOL || kind == BOUNDARY_SYMBOL;
}

struct Subset {
  std::string name;     // as written, at most 255 characters
  std::string members;  // each member once, in order of first appearance
};

struct Column {
  std::string lexical_text;   // lexical header as written
  SymbolKind lexical_kind{};
  std::string surface_text;   // surface header as written
  SymbolKind surface_kind{};
  std::string pair_lexical;   // feasible pairs this column stands for, after
  std::string pair_surface;   //   overlap resolution; empty when inactive
  std::int32_t specificity = 0;        // pairs matched before overlap resolution
  std::vector<std::int16_t> next_state; // [state-1] -> next state, 0 rejects
};

struct Rule {
  std::string name;              // as written between its delimiters
  std::int16_t state_count = 0;  // states 1..state_count; 1 is the start
  std::int16_t column_count = 0;
  std::vector<Column> columns;
  std::vector<std::uint8_t> final_states;  // [state-1]: 1 final, 0 nonfinal
  bool active = true;                      // SET RULES switches it

  // Derived by compute_feasible_pairs for the engine: for each feasible pair
  // index, the index of the first column that stands for it, or -1 when none
  // does. Empty while the rule is inactive.
  std::vector<std::int16_t> column_of_pair;
};

// One rule's part in the step over one feasible pair: the rule's index, its
// number of states, and where the row of next states of the column that
// stands for the pair starts in Language::step_rows, or -1 when no column
// does (then `state_count` is 0 as well).
struct RuleStep {
  std::int32_t row;
  std::int32_t rule;
  std::int32_t state_count;
};

struct Language {
  std::optional<std::string> alphabet;  // absent while no rules are loaded
  unsigned char null_symbol = 0;        // 0: not declared
  unsigned char any_symbol = 0;
  unsigned char boundary_symbol = 0;
  std::vector<Subset> subsets;          // declaration order
  std::vector<Rule> rules;              // file order; number = index + 1
  // Characters that a lexicon brought into the alphabet: each is a feasible
  // pair with itself, which the rules' ANY columns stand for.
  std::string lexicon_characters;
  bool has_rule_array = false;          // false: no RULE section was read

  // Feasible pairs of the active rules: pair i is
  // (feasible_lexical[i], feasible_surface[i]), in order of first appearance.
  std::string feasible_lexical;
  std::string feasible_surface;

  // Derived with the feasible pairs: the indices of the pairs with a given
  // lexical (or surface) character, in feasible order, and whether
  // BOUNDARY:BOUNDARY is among them.
  std::array<std::vector<PairIndex>, 256> pairs_with_lexical;
  std::array<std::vector<PairIndex>, 256> pairs_with_surface;
  PairIndex boundary_pair = -1;         // index of BOUNDARY:BOUNDARY, or -1

  // Derived with the feasible pairs so that a step walks one contiguous
  // array: the entries of pair p are step_table[p * step_stride] onwards,
  // one per active rule in rule order, and step_rows holds the next-state
  // rows of every column of the active rules back to back. Empty (and
  // has_step_table false) until compute_feasible_pairs has run; stale, like
  // column_of_pair, once the rules change without it running again.
  std::vector<RuleStep> step_table;
  std::vector<std::int16_t> step_rows;
  std::size_t step_stride = 0;          // number of active rules
  bool has_step_table = false;
  // Names this layout of the tables, different for every run of
  // compute_feasible_pairs in the process, so that caches built from them
  // (one per searching thread) know when to start again. 0: never laid out.
  std::uint64_t tables_id = 0;

  // Membership in the alphabet, derived from `alphabet`.
  std::array<bool, 256> alphabetic{};

  // What the codes above stand for: bytes, or the UTF-8 characters that the
  // rules file declared.
  CharacterTable characters;

  // The lexicon part; null while no lexicon is loaded.
  std::shared_ptr<Lexicon> lexicon;

  int feasible_count() const { return static_cast<int>(feasible_lexical.size()); }
  int rule_count() const { return static_cast<int>(rules.size()); }
  bool is_alphabetic(unsigned char c) const { return alphabetic[c]; }
  bool is_null(unsigned char c) const { return null_symbol != 0 && c == null_symbol; }
  bool is_any(unsigned char c) const { return any_symbol != 0 && c == any_symbol; }
  bool is_boundary(unsigned char c) const { return boundary_symbol != 0 && c == boundary_symbol; }
};

// Returns the members of the first subset named exactly `name`, or nullptr.
const std::string* find_subset(const char* name, const Language& language);

// Empties the rules part; leaves the lexicon part untouched. Safe on an empty
// or partly filled language.
void free_rules(Language& language);

}  // namespace veldarin
