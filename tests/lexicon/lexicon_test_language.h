// Test fixtures for the lexicon reader and the recognizer: a rules part built
// by hand (without the rules file reader), a temporary folder for lexicon
// files, and the small language the recognizer tests share.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "rules/language.h"

namespace veldarin::testing {

// One rule: `columns` are "l:s" headers separated by blanks, where the ANY
// symbol on both sides takes every feasible pair no concrete column names;
// `rows` are "1: 2 0 1" (state, ':' final or '.' nonfinal, next states).
struct HandRule {
  std::string name;
  std::string columns;
  std::vector<std::string> rows;
};

inline std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Builds the rules part with the engine's look-up tables: the feasible pairs
// are the concrete columns of all rules in order of first appearance.
inline Language hand_language(const std::string& alphabet, char null_symbol, char any_symbol,
                              char boundary_symbol, const std::vector<HandRule>& hand_rules) {
  Language language;
  language.alphabet = alphabet;
  for (char c : alphabet) language.alphabetic[static_cast<unsigned char>(c)] = true;
  language.null_symbol = static_cast<unsigned char>(null_symbol);
  language.any_symbol = static_cast<unsigned char>(any_symbol);
  language.boundary_symbol = static_cast<unsigned char>(boundary_symbol);
  language.has_rule_array = !hand_rules.empty();
  auto is_any = [&](char c) { return any_symbol != 0 && c == any_symbol; };
  for (const HandRule& written : hand_rules) {
    Rule rule;
    rule.name = written.name;
    for (const std::string& header : words_of(written.columns)) {
      Column column;
      column.lexical_text = header.substr(0, 1);
      column.surface_text = header.substr(2, 1);
      rule.columns.push_back(column);
      if (is_any(header[0]) || is_any(header[2])) continue;
      bool known = false;
      for (std::size_t p = 0; p < language.feasible_lexical.size(); ++p) {
        known = known || (language.feasible_lexical[p] == header[0] &&
                          language.feasible_surface[p] == header[2]);
      }
      if (known) continue;
      language.feasible_lexical += header[0];
      language.feasible_surface += header[2];
    }
    for (const std::string& row : written.rows) {
      const std::vector<std::string> words = words_of(row);
      rule.final_states.push_back(words[0].back() == ':' ? 1 : 0);
      for (std::size_t c = 0; c < rule.columns.size(); ++c) {
        rule.columns[c].next_state.push_back(static_cast<std::int16_t>(std::stoi(words[c + 1])));
      }
    }
    rule.state_count = static_cast<std::int16_t>(written.rows.size());
    rule.column_count = static_cast<std::int16_t>(rule.columns.size());
    language.rules.push_back(std::move(rule));
  }
  const std::size_t pairs = language.feasible_lexical.size();
  for (std::size_t p = 0; p < pairs; ++p) {
    const auto lexical = static_cast<unsigned char>(language.feasible_lexical[p]);
    const auto surface = static_cast<unsigned char>(language.feasible_surface[p]);
    language.pairs_with_lexical[lexical].push_back(static_cast<std::int16_t>(p));
    language.pairs_with_surface[surface].push_back(static_cast<std::int16_t>(p));
    if (boundary_symbol != 0 && lexical == static_cast<unsigned char>(boundary_symbol)) {
      language.boundary_pair = static_cast<std::int16_t>(p);
    }
  }
  for (Rule& rule : language.rules) {
    rule.column_of_pair.assign(pairs, -1);
    for (std::size_t p = 0; p < pairs; ++p) {
      for (std::size_t c = 0; c < rule.columns.size() && rule.column_of_pair[p] < 0; ++c) {
        const Column& column = rule.columns[c];
        if (column.lexical_text[0] == language.feasible_lexical[p] &&
            column.surface_text[0] == language.feasible_surface[p]) {
          rule.column_of_pair[p] = static_cast<std::int16_t>(c);
        }
      }
      for (std::size_t c = 0; c < rule.columns.size() && rule.column_of_pair[p] < 0; ++c) {
        if (is_any(rule.columns[c].lexical_text[0]) && is_any(rule.columns[c].surface_text[0])) {
          rule.column_of_pair[p] = static_cast<std::int16_t>(c);
        }
      }
    }
  }
  return language;
}

// A language with only an alphabet and the three symbols: enough to read
// lexicon files, whose forms are checked against it.
inline Language alphabet_only(const std::string& alphabet = "abcdefghijklmnopqrstuvwxyz") {
  return hand_language(alphabet, '0', '@', '#', {});
}

// A temporary folder for lexicon files; removed with the object.
class LexiconFolder {
 public:
  LexiconFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldarin-lexicon-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
  }
  ~LexiconFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  LexiconFolder(const LexiconFolder&) = delete;
  LexiconFolder& operator=(const LexiconFolder&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
  }

 private:
  std::string dir_;
};

// The recognizer tests' language: e inserted between x and s, where it is
// required (fox+s: foxes, never foxs), e deleted before i (move+ing: moving;
// a deleted e at the end of a word leaves Elision in a nonfinal state), and
// every letter paired with itself.
inline Language suffix_language() {
  return hand_language(
      "acdefgiklmnostvx", '0', '@', '#',
      {
          {"Epenthesis", "x:x 0:e s:s #:# @:@", {"1: 2 0 1 1 1", "2: 2 1 0 1 1"}},
          {"Elision", "e:0 i:i #:# @:@", {"1: 2 1 1 1", "2. 0 1 2 0"}},
          {"Pairs",
           "a:a c:c d:d e:e f:f g:g i:i k:k l:l m:m n:n o:o s:s t:t v:v x:x @:@",
           {"1: 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"}},
      });
}

// Stems continuing into suffix sublexicons, null morphemes, two entries with
// the same form, and an alternation whose only member (listed twice) never
// gets an entry.
inline const char* const kSuffixLexicon =
    "; nouns and verbs with their endings\n"
    "ALTERNATION Nominal Number\n"
    "ALTERNATION Verbal  Tense\n"
    "ALTERNATION Hollow  Void Void\n"
    "\n"
    "LEXICON INITIAL\n"
    "fox   Nominal  \"fox(N)\"\n"
    "cat   Nominal  \"cat(N)\"\n"
    "move  Verbal   \"move(V)\"\n"
    "go    Verbal   \"go(V)\"\n"
    "go    #        \"go(ADV)\"\n"
    "mind  Nominal  /mind(N)/\n"
    "mind  Verbal   /mind(V)/\n"
    "test  Hollow   \"test\"\n"
    "\n"
    "LEXICON Number\n"
    "0     #   \"+SG\"   ; the singular has no ending\n"
    "s     #   \"+PL\"\n"
    "\n"
    "LEXICON Tense\n"
    "0     #   \"\"\n"
    "s     #   \"+3SG\"\n"
    "ing   #   \"+PROG\"\n"
    "END\n";

}  // namespace veldarin::testing
