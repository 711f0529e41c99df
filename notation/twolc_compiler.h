// The twolc rule compiler: a grammar's rules as deterministic, minimal state
// tables over its feasible pairs, ready to be written as VELDARIN rules.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notation/twolc_grammar.h"

namespace veldarin::twolc {

// Symbol ids: 0 is the empty side of a pair (twolc 0), 1 the word boundary,
// 2 any symbol the grammar never mentions (a character a lexicon adds): its
// pair with itself, the last feasible pair, shows where such pairs go.
inline constexpr int kNullSymbol = 0;
inline constexpr int kBoundarySymbol = 1;
inline constexpr int kOtherSymbol = 2;
inline constexpr int kFirstSymbol = 3;  // the grammar's own symbols from here

// One rule as a table. States are numbered from 1 (the start) to
// `final.size()`; 0 in `next` rejects.
struct CompiledRule {
  std::string name;
  std::vector<bool> final;             // final[s - 1]: state s accepts
  std::vector<std::vector<int>> next;  // next[s - 1][p]: after feasible pair p
};

struct CompiledGrammar {
  std::vector<std::string> symbols;         // by id; 0 and 1 as above
  std::vector<std::pair<int, int>> pairs;   // feasible pairs, lexical then surface id
  std::vector<CompiledRule> rules;          // in the order of the source
};

// Compiles `grammar`, read from `file_name`. Reports conflicts as warnings
// and returns nullopt after reporting an error.
std::optional<CompiledGrammar> compile_twolc(const Grammar& grammar, const char* file_name);

// Names a pair for people, as twolc writes it (0 for the empty side, .#. for
// the boundary).
std::string pair_name(const CompiledGrammar& grammar, int pair);

}  // namespace veldarin::twolc
