// Hand-built languages for engine unit tests: a small rule description turned
// into a Language with the feasible pairs and the engine's look-up tables
// filled, without going through the rules file reader.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "rules/language.h"

namespace veldarin::testing {

// One rule. `columns` lists "l:s" headers separated by blanks; a header side
// equal to the language's ANY symbol stands for every character, and a column
// of ANY on both sides takes every feasible pair no other column names.
// `rows` are "1: 2 0 1" (state, ':' final or '.' nonfinal, next states).
struct TestRule {
  std::string name;
  std::string columns;
  std::vector<std::string> rows;
  bool active = true;
};

struct TestSymbols {
  std::string alphabet;
  unsigned char null_symbol = 0;
  unsigned char any_symbol = 0;
  unsigned char boundary_symbol = 0;
};

inline std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

inline Rule build_rule(const TestRule& description) {
  Rule rule;
  rule.name = description.name;
  rule.active = description.active;
  for (const std::string& header : split_words(description.columns)) {
    Column column;
    column.lexical_text = header.substr(0, 1);
    column.surface_text = header.substr(2, 1);
    rule.columns.push_back(column);
  }
  rule.column_count = static_cast<std::int16_t>(rule.columns.size());
  rule.state_count = static_cast<std::int16_t>(description.rows.size());
  for (const std::string& row : description.rows) {
    std::vector<std::string> words = split_words(row);
    rule.final_states.push_back(words[0].back() == ':' ? 1 : 0);
    for (std::size_t c = 0; c < rule.columns.size(); ++c) {
      rule.columns[c].next_state.push_back(static_cast<std::int16_t>(std::stoi(words[c + 1])));
    }
  }
  return rule;
}

inline SymbolKind kind_of(unsigned char c, const TestSymbols& symbols) {
  if (symbols.any_symbol != 0 && c == symbols.any_symbol) return ANY_SYMBOL;
  if (symbols.null_symbol != 0 && c == symbols.null_symbol) return NULL_SYMBOL;
  if (symbols.boundary_symbol != 0 && c == symbols.boundary_symbol) return BOUNDARY_SYMBOL;
  return ALPHABETIC;
}

inline bool side_matches(const std::string& text, SymbolKind kind, char c) {
  return kind == ANY_SYMBOL || text[0] == c;
}

// Builds the language: feasible pairs from the concrete columns of the active
// rules in order of first appearance; each column of an active rule holds the
// feasible pairs its headers match, a concrete column winning over a class.
inline Language build_language(const TestSymbols& symbols, const std::vector<TestRule>& descriptions) {
  Language language;
  language.alphabet = symbols.alphabet;
  for (char c : symbols.alphabet) language.alphabetic[static_cast<unsigned char>(c)] = true;
  language.null_symbol = symbols.null_symbol;
  language.any_symbol = symbols.any_symbol;
  language.boundary_symbol = symbols.boundary_symbol;
  language.has_rule_array = !descriptions.empty();
  for (const TestRule& description : descriptions) {
    Rule rule = build_rule(description);
    for (Column& column : rule.columns) {
      column.lexical_kind = kind_of(static_cast<unsigned char>(column.lexical_text[0]), symbols);
      column.surface_kind = kind_of(static_cast<unsigned char>(column.surface_text[0]), symbols);
    }
    language.rules.push_back(std::move(rule));
  }
  for (const Rule& rule : language.rules) {
    if (!rule.active) continue;
    for (const Column& column : rule.columns) {
      if (!is_concrete(column.lexical_kind) || !is_concrete(column.surface_kind)) continue;
      bool known = false;
      for (int p = 0; p < language.feasible_count(); ++p) {
        known = known || (language.feasible_lexical[p] == column.lexical_text[0] &&
                          language.feasible_surface[p] == column.surface_text[0]);
      }
      if (known) continue;
      language.feasible_lexical += column.lexical_text[0];
      language.feasible_surface += column.surface_text[0];
    }
  }
  const int pairs = language.feasible_count();
  for (int p = 0; p < pairs; ++p) {
    const auto lexical = static_cast<unsigned char>(language.feasible_lexical[p]);
    const auto surface = static_cast<unsigned char>(language.feasible_surface[p]);
    language.pairs_with_lexical[lexical].push_back(static_cast<std::int16_t>(p));
    language.pairs_with_surface[surface].push_back(static_cast<std::int16_t>(p));
    if (symbols.boundary_symbol != 0 && lexical == symbols.boundary_symbol) {
      language.boundary_pair = static_cast<std::int16_t>(p);
    }
  }
  for (Rule& rule : language.rules) {
    if (!rule.active) continue;
    rule.column_of_pair.assign(static_cast<std::size_t>(pairs), -1);
    // Concrete columns first, so that they win over class columns.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t c = 0; c < rule.columns.size(); ++c) {
        Column& column = rule.columns[c];
        const bool concrete = is_concrete(column.lexical_kind) && is_concrete(column.surface_kind);
        if (concrete != (pass == 0)) continue;
        for (int p = 0; p < pairs; ++p) {
          if (rule.column_of_pair[p] >= 0) continue;
          if (!side_matches(column.lexical_text, column.lexical_kind, language.feasible_lexical[p]) ||
              !side_matches(column.surface_text, column.surface_kind, language.feasible_surface[p])) {
            continue;
          }
          rule.column_of_pair[p] = static_cast<std::int16_t>(c);
          column.pair_lexical += language.feasible_lexical[p];
          column.pair_surface += language.feasible_surface[p];
        }
      }
    }
  }
  return language;
}

}  // namespace veldarin::testing
