// The lexc reader: a tokenizer over the whole file (words with % escapes,
// ; and quoted info strings, ! comments), a reader of its sections, and the
// split of each entry's sides into symbols by longest match over the
// declared Multichar_Symbols.
#include "notation/lexc_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "notation/lexc_grammar.h"
#include "rules/feasible_pairs.h"
#include "support/file_handle.h"
#include "support/input_files.h"
#include "support/interrupt.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

constexpr char kEscape = '%';

enum class TokenKind { Word, End, Info };  // End: the ; that ends an entry

struct Token {
  TokenKind kind;
  std::string text;  // a word with its escapes; an info string without quotes
  long line;
};

// Length of the UTF-8 character that starts with byte `lead` (1 for a byte
// that starts none).
std::size_t character_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Splits the text of a lexc file into tokens. Returns false after reporting
// an info string that does not close.
bool tokenize(const std::string& text, const char* file_name, std::vector<Token>& tokens) {
  long line = 1;
  std::size_t at = 0;
  const std::size_t size = text.size();
  while (at < size) {
    const char c = text[at];
    if (c == '\n') {
      ++line;
      ++at;
    } else if (is_white(static_cast<unsigned char>(c))) {
      ++at;
    } else if (c == '!') {
      while (at < size && text[at] != '\n') ++at;
    } else if (c == ';') {
      tokens.push_back({TokenKind::End, ";", line});
      ++at;
    } else if (c == '"') {
      const long start_line = line;
      std::string info;
      for (++at; at < size && text[at] != '"'; ++at) {
        if (text[at] == kEscape && at + 1 < size) ++at;
        if (text[at] == '\n') ++line;
        info.push_back(text[at]);
      }
      if (at >= size) {
        report_message(336, at_line(start_line, file_name));
        return false;
      }
      ++at;
      tokens.push_back({TokenKind::Info, std::move(info), start_line});
    } else {
      const std::size_t start = at;
      while (at < size) {
        const char d = text[at];
        if (d == kEscape && at + 1 < size && text[at + 1] != '\n') {
          at += 1 + character_length(static_cast<unsigned char>(text[at + 1]));
          continue;
        }
        if (is_white(static_cast<unsigned char>(d)) || d == ';' || d == '!' || d == '"') break;
        ++at;
      }
      tokens.push_back({TokenKind::Word, text.substr(start, at - start), line});
    }
  }
  return true;
}

// One character of a side, and whether % made it literal.
struct Unit {
  std::string text;
  bool escaped;
};

std::vector<Unit> units_of(std::string_view raw) {
  std::vector<Unit> units;
  for (std::size_t at = 0; at < raw.size();) {
    bool escaped = false;
    if (raw[at] == kEscape && at + 1 < raw.size()) {
      escaped = true;
      ++at;
    }
    const std::size_t length = std::min(character_length(static_cast<unsigned char>(raw[at])), raw.size() - at);
    units.push_back({std::string(raw.substr(at, length)), escaped});
    at += length;
  }
  return units;
}

// True when `name` is written as a flag diacritic: @Op.Feature@ or
// @Op.Feature.Value@ with Op one of P N R D C U.
bool parse_flag(const std::string& name, LexcFlag& flag) {
  if (name.size() < 5 || name.front() != '@' || name.back() != '@' || name[2] != '.') return false;
  if (std::strchr("PNRDCU", name[1]) == nullptr) return false;
  const std::string body = name.substr(3, name.size() - 4);
  const std::size_t dot = body.find('.');
  flag.op = name[1];
  flag.feature = body.substr(0, dot);
  flag.value = dot == std::string::npos ? std::string() : body.substr(dot + 1);
  if (flag.feature.empty() || (dot != std::string::npos && flag.value.empty())) return false;
  // P, N and U need a value; C takes none.
  if (flag.value.empty() && (flag.op == 'P' || flag.op == 'N' || flag.op == 'U')) return false;
  return flag.op != 'C' || flag.value.empty();
}

class LexcReader {
 public:
  LexcReader(const char* file_name, std::vector<Token> tokens, Language& language)
      : file_name_(file_name), tokens_(std::move(tokens)), language_(language) {}

  bool read(LexcGrammar& grammar);

 private:
  const Token* peek() const { return next_ < tokens_.size() ? &tokens_[next_] : nullptr; }
  bool at_keyword() const;
  Place place(long line) const { return at_line(line, file_name_); }

  void read_multichar_symbols();
  void skip_definitions(long line);
  bool read_lexicon(LexcGrammar& grammar);
  bool read_entry(LexcGrammar& grammar, std::int32_t lexicon);
  std::int32_t lexicon_named(LexcGrammar& grammar, const std::string& name);

  // The symbols of one side, longest match first, 0 dropped.
  std::vector<std::string> symbols_of(std::string_view raw) const;
  bool lower_side(const std::vector<std::string>& symbols, long line, LexcEntry& entry);
  int code_of(const std::string& symbol);
  int add_to_alphabet(const std::string& symbol);
  void upper_side(const std::vector<std::string>& symbols, LexcEntry& entry, bool take_flags);

  const char* file_name_;
  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  Language& language_;
  // Multi-character symbols by their first character, longest first.
  std::unordered_map<std::string, std::vector<std::vector<std::string>>> symbols_;
  std::unordered_map<std::string, LexcFlag> flags_;
  std::unordered_map<std::string, std::int32_t> lexicon_index_;
  std::vector<bool> defined_;     // [lexicon]: a LEXICON section names it
  std::vector<long> first_use_;   // [lexicon]: the line of its first use
  std::unordered_map<std::string, int> code_of_symbol_;  // -1: not a character of the rules
};

bool LexcReader::at_keyword() const {
  const Token* token = peek();
  if (token == nullptr || token->kind != TokenKind::Word) return false;
  return token->text == "LEXICON" || token->text == "Multichar_Symbols" ||
         token->text == "Definitions" || token->text == "END";
}

bool LexcReader::read(LexcGrammar& grammar) {
  while (const Token* token = peek()) {
    check_interrupt();
    if (token->kind == TokenKind::Word && token->text == "END") break;
    if (token->kind == TokenKind::Word && token->text == "Multichar_Symbols") {
      ++next_;
      read_multichar_symbols();
    } else if (token->kind == TokenKind::Word && token->text == "Definitions") {
      ++next_;
      skip_definitions(token->line);
    } else if (token->kind == TokenKind::Word && token->text == "LEXICON") {
      if (!read_lexicon(grammar)) return false;
    } else {
      report_message(330, place(token->line), resolve_escapes(token->text, kEscape).c_str());
      return false;
    }
  }
  for (std::size_t l = 0; l < grammar.lexicons.size(); ++l) {
    if (!defined_[l]) report_message(333, place(first_use_[l]), grammar.lexicons[l].name.c_str());
  }
  const auto root = lexicon_index_.find("Root");
  if (root == lexicon_index_.end() || !defined_[static_cast<std::size_t>(root->second)]) {
    report_message(334, in_file(file_name_));
    return false;
  }
  grammar.root = root->second;
  // Entries that lead to a lexicon without a section lead nowhere.
  for (LexcLexicon& lexicon : grammar.lexicons) {
    std::erase_if(lexicon.entries, [this](const LexcEntry& entry) {
      return entry.continuation >= 0 && !defined_[static_cast<std::size_t>(entry.continuation)];
    });
  }
  return true;
}

void LexcReader::read_multichar_symbols() {
  for (; peek() != nullptr && !at_keyword(); ++next_) {
    const Token& token = tokens_[next_];
    if (token.kind != TokenKind::Word) continue;
    const std::string name = resolve_escapes(token.text, kEscape);
    std::vector<std::string> characters;
    for (Unit& unit : units_of(name)) characters.push_back(std::move(unit.text));
    if (characters.size() < 2) continue;
    std::vector<std::vector<std::string>>& starting = symbols_[characters[0]];
    if (std::find(starting.begin(), starting.end(), characters) != starting.end()) continue;
    starting.push_back(std::move(characters));
    std::stable_sort(starting.begin(), starting.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    LexcFlag flag;
    if (parse_flag(name, flag)) flags_.emplace(name, flag);
  }
}

// Definitions name regular expressions, which only regular-expression
// entries use: the whole section is passed over.
void LexcReader::skip_definitions(long line) {
  report_message(331, place(line));
  while (peek() != nullptr && !at_keyword()) ++next_;
}

std::int32_t LexcReader::lexicon_named(LexcGrammar& grammar, const std::string& name) {
  const auto [found, added] =
      lexicon_index_.emplace(name, static_cast<std::int32_t>(grammar.lexicons.size()));
  if (added) {
    grammar.lexicons.push_back(LexcLexicon{name, {}});
    defined_.push_back(false);
    first_use_.push_back(0);
  }
  return found->second;
}

bool LexcReader::read_lexicon(LexcGrammar& grammar) {
  const long line = tokens_[next_++].line;
  const Token* name = peek();
  if (name == nullptr || name->kind != TokenKind::Word || at_keyword()) {
    report_message(335, place(line));
    return false;
  }
  const std::int32_t index = lexicon_named(grammar, resolve_escapes(name->text, kEscape));
  ++next_;
  defined_[static_cast<std::size_t>(index)] = true;
  while (peek() != nullptr && !at_keyword()) {
    if (!read_entry(grammar, index)) return false;
  }
  return true;
}

// Reads one entry, up to and with its ;. A regular-expression entry is
// passed over with a warning.
bool LexcReader::read_entry(LexcGrammar& grammar, std::int32_t lexicon) {
  const long line = peek()->line;
  std::vector<const Token*> words;
  for (;;) {
    const Token* token = peek();
    if (token == nullptr || (token->kind == TokenKind::Word && at_keyword())) {
      report_message(337, place(line));
      return false;
    }
    ++next_;
    if (token->kind == TokenKind::End) break;
    if (token->kind == TokenKind::Word) words.push_back(token);
  }
  if (!words.empty() && words.front()->text.front() == '<') {
    report_message(332, place(line));
    return true;
  }
  if (words.empty() || words.size() > 2) {
    report_message(338, place(line));
    return false;
  }
  LexcEntry entry;
  entry.line = line;
  const std::string& next_name = words.back()->text;
  if (next_name == "#") {
    entry.continuation = -1;
  } else {
    entry.continuation = lexicon_named(grammar, resolve_escapes(next_name, kEscape));
    std::size_t target = static_cast<std::size_t>(entry.continuation);
    if (first_use_[target] == 0) first_use_[target] = line;
  }
  if (words.size() == 2) {
    const std::string& raw = words.front()->text;
    // The first : that no % escapes parts the upper side from the lower.
    std::size_t colon = std::string::npos;
    for (std::size_t at = 0; at < raw.size(); ++at) {
      if (raw[at] == kEscape) {
        ++at;
      } else if (raw[at] == ':') {
        colon = at;
        break;
      }
    }
    const std::string_view whole(raw);
    const std::vector<std::string> upper = symbols_of(whole.substr(0, colon));
    const std::vector<std::string> lower =
        colon == std::string::npos ? upper : symbols_of(whole.substr(colon + 1));
    upper_side(upper, entry, true);
    if (entry.flags.empty()) upper_side(lower, entry, false);
    if (!lower_side(lower, line, entry)) return true;
  } else if (!lower_side({}, line, entry)) {
    return true;
  }
  // Looked up only now: naming the continuation may have grown the table.
  grammar.lexicons[static_cast<std::size_t>(lexicon)].entries.push_back(std::move(entry));
  return true;
}

std::vector<std::string> LexcReader::symbols_of(std::string_view raw) const {
  const std::vector<Unit> units = units_of(raw);
  std::vector<std::string> symbols;
  for (std::size_t at = 0; at < units.size();) {
    std::size_t matched = 0;
    if (const auto found = symbols_.find(units[at].text); found != symbols_.end()) {
      for (const std::vector<std::string>& symbol : found->second) {
        if (at + symbol.size() > units.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < symbol.size() && same; ++k) same = units[at + k].text == symbol[k];
        if (same) {
          matched = symbol.size();
          break;
        }
      }
    }
    if (matched != 0) {
      std::string name;
      for (std::size_t k = 0; k < matched; ++k) name += units[at + k].text;
      symbols.push_back(std::move(name));
      at += matched;
      continue;
    }
    // An unescaped 0 is the empty string.
    if (!(units[at].text == "0" && !units[at].escaped)) symbols.push_back(units[at].text);
    ++at;
  }
  return symbols;
}

// The gloss is the upper side's text; flags leave it, and are taken as the
// entry's flags when `take_flags`.
void LexcReader::upper_side(const std::vector<std::string>& symbols, LexcEntry& entry, bool take_flags) {
  for (const std::string& symbol : symbols) {
    if (const auto flag = flags_.find(symbol); flag != flags_.end()) {
      entry.flags.push_back(flag->second);
    } else if (take_flags) {
      entry.gloss += symbol;
    }
  }
}

// The form is the lower side in codes, flags left out. An empty side is the
// NULL symbol, as an empty morpheme is written in a lexicon. A symbol that
// is no character of the rules drops the entry with a warning.
bool LexcReader::lower_side(const std::vector<std::string>& symbols, long line, LexcEntry& entry) {
  for (const std::string& symbol : symbols) {
    if (flags_.count(symbol) != 0) continue;
    const int code = code_of(symbol);
    if (code < 0) {
      report_message(339, place(line), symbol.c_str());
      return false;
    }
    entry.form.push_back(static_cast<char>(code));
  }
  if (entry.form.empty() && language_.null_symbol != 0) {
    entry.form.push_back(static_cast<char>(language_.null_symbol));
  }
  return true;
}

// The code of a lower-side symbol, or -1 when it can be no character of the
// language.
int LexcReader::code_of(const std::string& symbol) {
  auto [found, added] = code_of_symbol_.emplace(symbol, -1);
  if (!added) return found->second;
  std::string codes;
  if (language_.characters.encode(symbol, codes) == TextCheck::Ok && codes.size() == 1) {
    const auto c = static_cast<unsigned char>(codes[0]);
    // %0 is the character 0 in lexc, never the NULL symbol of the rules.
    if (language_.is_alphabetic(c)) found->second = c;
  }
  if (found->second < 0) found->second = add_to_alphabet(symbol);
  return found->second;
}

// Characters that two-level rules never mention pass through them as
// themselves, so a symbol of the lexicon that the rules lack joins the
// alphabet, paired with itself, for the ANY columns of the rules to stand
// for. Without ANY there is nothing to stand for it: -1.
int LexcReader::add_to_alphabet(const std::string& symbol) {
  if (language_.any_symbol == 0 || !language_.alphabet || language_.alphabet->size() >= 255) return -1;
  const unsigned char c = language_.characters.add_character(symbol);
  if (c == 0 || language_.is_alphabetic(c) || language_.is_null(c) || language_.is_any(c) ||
      language_.is_boundary(c)) {
    return -1;
  }
  language_.alphabet->push_back(static_cast<char>(c));
  language_.alphabetic[c] = true;
  language_.lexicon_characters.push_back(static_cast<char>(c));
  return c;
}

// True when the first word of `file`, comments aside, is Multichar_Symbols.
// Only a regular file is looked into: a pipe would lose what is read, and a
// device may never end.
bool begins_like_lexc(const char* file_name) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file_name, error)) return false;
  FileHandle file(open_input_file(file_name));
  if (!file) return false;
  long line_counter = 0;
  while (const char* line = read_line(file.get(), line_counter, '!')) {
    if (*line == '\0') continue;
    return std::strncmp(line, "Multichar_Symbols", 17) == 0 &&
           (line[17] == '\0' || is_white(static_cast<unsigned char>(line[17])));
  }
  return false;
}

}  // namespace

bool is_lexc_file_name(std::string_view file_name) {
  return file_name.size() > 5 && file_name.substr(file_name.size() - 5) == ".lexc";
}

int load_lexc_lexicon(const char* file_name, Language& language) {
  FileHandle file(open_input_file(file_name));
  if (!file) {
    report_message(300, no_place(), file_name);
    return -1;
  }
  print_screen("Lexicon being loaded from %s\n", file_name);
  flush_output();  // the user sees which file is read while a long load runs
  language.lexicon.reset();
  std::string text;
  char block[65536];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file.get())) > 0;) {
    check_interrupt();
    text.append(block, got);
  }
  file.reset();
  if (language.characters.is_utf8() && !is_valid_utf8(text)) {
    report_message(318, in_file(file_name));
    return -1;
  }
  std::vector<Token> tokens;
  if (!tokenize(text, file_name, tokens)) return -1;
  LexcGrammar grammar;
  const std::size_t known = language.lexicon_characters.size();
  LexcReader reader(file_name, std::move(tokens), language);
  const bool read = reader.read(grammar);
  if (language.lexicon_characters.size() > known) {
    std::string added;
    for (const char c : std::string_view(language.lexicon_characters).substr(known)) {
      if (!added.empty()) added += ' ';
      added += language.characters.spelling(static_cast<unsigned char>(c));
    }
    report_message(341, in_file(file_name), added.c_str());
    compute_feasible_pairs(language);
  }
  if (!read) return -1;
  try {
    if (!build_lexc_lexicon(grammar, file_name, language)) {
      language.lexicon.reset();
      return -1;
    }
  } catch (const Interrupted&) {
    language.lexicon.reset();
    throw;
  }
  return 0;
}

int load_any_lexicon(const char* file_name, Language& language, char comment_char) {
  if (is_lexc_file_name(file_name) || begins_like_lexc(file_name)) {
    return load_lexc_lexicon(file_name, language);
  }
  return load_lexicon(file_name, language, comment_char);
}

}  // namespace veldarin
