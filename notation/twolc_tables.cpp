// The rules text of a compiled twolc grammar. Each class of pairs that a
// rule's automaton cannot tell apart becomes one column, or one column per
// lexical symbol when no subset pair covers the class exactly; the largest
// class is left to the ANY column. The word boundary always has a column of
// its own, since a BOUNDARY header may only be paired with itself.
//
// The text begins with SYMBOLS, so that symbols of several characters are
// declared and every special character can be written with a % escape.
#include "notation/twolc_tables.h"

#include <algorithm>
#include <map>
#include <cstring>
#include <set>

#include "rules/character_table.h"
#include "support/messages.h"

namespace veldarin::twolc {
namespace {

std::size_t code_points(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool is_keyword(const std::string& word) {
  for (const char* keyword : {"SYMBOLS", "ALPHABET", "NULL", "ANY", "BOUNDARY", "SUBSET", "RULE", "END"}) {
    if (word == keyword) return true;
  }
  return false;
}

class Writer {
 public:
  Writer(const CompiledGrammar& grammar, const char* file_name, char comment_char)
      : grammar_(grammar), file_name_(file_name), comment_char_(comment_char) {}

  std::optional<std::string> run() {
    // A rules file needs an alphabet: rules over no symbol at all recognize
    // and generate nothing, and the reader would blame a line of our text.
    if (grammar_.symbols.size() <= static_cast<std::size_t>(kFirstSymbol)) {
      report_message(505, in_file(file_name_));
      return std::nullopt;
    }
    // The rules text is UTF-8, read line by line, and a zero byte ends a line.
    // The word boundary stands for the edges of every word, on both sides.
    const auto boundary_with_other = [](const std::pair<int, int>& pair) {
      return (pair.first == kBoundarySymbol) != (pair.second == kBoundarySymbol);
    };
    if (std::any_of(grammar_.pairs.begin(), grammar_.pairs.end(), boundary_with_other)) {
      report_message(502, in_file(file_name_), "a pair of the word boundary .#. with another symbol");
      return std::nullopt;
    }
    if (const char* problem = name_problem()) {
      report_message(502, in_file(file_name_), problem);
      return std::nullopt;
    }
    choose_symbols();
    std::string rules;
    write_feasible_rule(rules);
    for (const CompiledRule& rule : grammar_.rules) write_rule(rule, rules);
    std::string text = "SYMBOLS";
    for (std::size_t id = kFirstSymbol; id < grammar_.symbols.size(); ++id) {
      if (code_points(grammar_.symbols[id]) > 1) text += ' ' + token(static_cast<int>(id));
    }
    text += "\nALPHABET\n";
    int on_line = 0;
    for (std::size_t id = kFirstSymbol; id < grammar_.symbols.size(); ++id) {
      text += ' ' + token(static_cast<int>(id));
      if (++on_line % 32 == 0) text += '\n';
    }
    text += "\nNULL " + escaped(null_) + "\nANY " + escaped(any_) + "\nBOUNDARY " +
            escaped(boundary_) + "\n";
    for (const auto& [members, name] : subsets_) {
      text += "SUBSET " + name;
      for (const int id : members) text += ' ' + token(id);
      text += '\n';
    }
    text += rules;
    text += "END\n";
    return text;
  }

 private:
  // Characters for the special symbols that no symbol of the grammar uses.
  void choose_symbols() {
    std::set<std::string> names(grammar_.symbols.begin() + kFirstSymbol, grammar_.symbols.end());
    auto pick = [&](std::initializer_list<const char*> candidates) {
      for (const char* candidate : candidates) {
        if (names.count(candidate) == 0) {
          names.insert(candidate);
          return std::string(candidate);
        }
      }
      return std::string();
    };
    // Characters that lexicons seldom hold, so that a lexicon's own @ or _
    // stays an ordinary character.
    null_ = pick({"\u2205", "\u03b5", "0", "_"});
    any_ = pick({"\u00a4", "\u2217", "@", "?"});
    boundary_ = pick({"#", "\u00a7", "\u00b6", "\u2016"});
    for (std::size_t p = 0; p < grammar_.pairs.size(); ++p) {
      if (grammar_.pairs[p].first == kOtherSymbol) {
        other_pair_ = static_cast<int>(p);
        continue;
      }
      pairs_.push_back(static_cast<int>(p));
      if (grammar_.pairs[p].first == kBoundarySymbol) boundary_pair_ = static_cast<int>(p);
    }
  }

  // What keeps a symbol or rule name out of the rules text, or nullptr.
  const char* name_problem() const {
    const auto has_control = [](const std::string& text) {
      return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t';
      });
    };
    bool control = false;
    bool not_utf8 = false;
    const auto look_at = [&](const std::string& name) {
      control = control || has_control(name);
      not_utf8 = not_utf8 || !is_valid_utf8(name);
    };
    for (const std::string& symbol : grammar_.symbols) look_at(symbol);
    for (const CompiledRule& rule : grammar_.rules) look_at(rule.name);
    if (control) return "a control character in a symbol or a rule name";
    if (not_utf8) return "a symbol or a rule name that is not UTF-8";
    return nullptr;
  }

  // A symbol's name as a word of the rules text: blanks, the escape, the
  // comment character, colons and quotes escaped, and a keyword's first letter.
  std::string escaped(const std::string& name) const {
    std::string word;
    for (const char c : name) {
      if (std::strchr("% \t;:\"", c) != nullptr || c == comment_char_) word += '%';
      word += c;
    }
    if (is_keyword(name)) word = "%" + word;
    return word;
  }

  std::string token(int id) const {
    if (id == kNullSymbol) return escaped(null_);
    if (id == kBoundarySymbol) return escaped(boundary_);
    return escaped(grammar_.symbols[id]);
  }

  // A header for a set of symbols: the symbol itself, or a subset.
  std::string header(const std::vector<int>& members) {
    if (members.size() == 1) return token(members[0]);
    auto place = subsets_.find(members);
    if (place == subsets_.end()) {
      place = subsets_.emplace(members, "S" + std::to_string(subsets_.size() + 1)).first;
    }
    return place->second;
  }

  struct Column {
    std::string lexical, surface;
    std::vector<int> pairs;
  };

  void write_table(const std::string& name, const std::vector<Column>& columns,
                   const CompiledRule* rule, std::string& out) const {
    std::string quoted;
    for (const char c : name) {
      if (c == '"' || c == '%') quoted += '%';
      quoted += c;
    }
    const char delimiter = '"';
    const std::size_t states = rule != nullptr ? rule->final.size() : 1;
    out += "RULE " + std::string(1, delimiter) + quoted + delimiter + ' ' + std::to_string(states) +
           ' ' + std::to_string(columns.size()) + '\n';
    for (const bool lexical : {true, false}) {
      for (const Column& column : columns) out += ' ' + (lexical ? column.lexical : column.surface);
      out += '\n';
    }
    for (std::size_t s = 0; s < states; ++s) {
      out += std::to_string(s + 1) + (rule == nullptr || rule->final[s] ? ":" : ".");
      for (const Column& column : columns) {
        out += ' ';
        out += rule == nullptr ? "1" : std::to_string(rule->next[s][column.pairs[0]]);
      }
      out += '\n';
    }
  }

  void write_feasible_rule(std::string& out) {
    std::vector<Column> columns;
    for (const int p : pairs_) {
      const auto [lexical, surface] = grammar_.pairs[p];
      columns.push_back({token(lexical), token(surface), {p}});
    }
    // Characters that a lexicon adds to the alphabet pass through every rule
    // by its ANY column.
    columns.push_back({escaped(any_), escaped(any_), {}});
    write_table("feasible pairs", columns, nullptr, out);
  }

  // The class of the pair of a symbol the grammar never mentions is the ANY
  // column, which also takes the characters a lexicon adds.
  void write_rule(const CompiledRule& rule, std::string& out) {
    std::map<std::vector<int>, std::vector<int>> classes;
    auto signature = [&](int p) {
      std::vector<int> targets;
      for (const auto& row : rule.next) targets.push_back(row[p]);
      return targets;
    };
    for (const int p : pairs_) {
      if (p != boundary_pair_) classes[signature(p)].push_back(p);
    }
    const std::vector<int> other = signature(other_pair_);
    std::vector<Column> columns;
    columns.push_back({token(kBoundarySymbol), token(kBoundarySymbol), {boundary_pair_}});
    for (const auto& [targets, members] : classes) {
      if (targets != other) add_columns(members, columns);
    }
    columns.push_back({escaped(any_), escaped(any_), {other_pair_}});
    write_table(rule.name, columns, &rule, out);
  }

  // One column L:S when the feasible pairs with lexical side in L and surface
  // side in S are exactly the class; otherwise one column per lexical symbol.
  void add_columns(const std::vector<int>& members, std::vector<Column>& columns) {
    std::vector<int> lexicals, surfaces;
    for (const int p : members) {
      lexicals.push_back(grammar_.pairs[p].first);
      surfaces.push_back(grammar_.pairs[p].second);
    }
    sort_unique(lexicals);
    sort_unique(surfaces);
    std::size_t covered = 0;
    for (const int p : pairs_) {
      if (p == boundary_pair_) continue;
      const auto [lexical, surface] = grammar_.pairs[p];
      if (std::binary_search(lexicals.begin(), lexicals.end(), lexical) &&
          std::binary_search(surfaces.begin(), surfaces.end(), surface)) {
        ++covered;
      }
    }
    if (covered == members.size()) {
      columns.push_back({header(lexicals), header(surfaces), members});
      return;
    }
    for (const int lexical : lexicals) {
      std::vector<int> own, own_surfaces;
      for (const int p : members) {
        if (grammar_.pairs[p].first != lexical) continue;
        own.push_back(p);
        own_surfaces.push_back(grammar_.pairs[p].second);
      }
      sort_unique(own_surfaces);
      columns.push_back({token(lexical), header(own_surfaces), own});
    }
  }

  static void sort_unique(std::vector<int>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }

  const CompiledGrammar& grammar_;
  const char* file_name_;
  char comment_char_;
  std::vector<int> pairs_;  // the pairs written, as indices into grammar_.pairs
  int boundary_pair_ = -1;
  int other_pair_ = -1;
  std::string null_, any_, boundary_;
  std::map<std::vector<int>, std::string> subsets_;
};

}  // namespace

std::optional<std::string> rules_text(const CompiledGrammar& grammar, const char* file_name,
                                      char comment_char) {
  return Writer(grammar, file_name, comment_char).run();
}

}  // namespace veldarin::twolc
