// The rules file reader: a small recursive-descent reader over a stream of
// white-space separated tokens, filling the rules part of the language in
// place and stopping at the first error.
#include "rules/rules_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <utf8proc.h>

#include "rules/character_table.h"
#include "rules/feasible_pairs.h"
#include "support/file_handle.h"
#include "support/input_files.h"
#include "support/interrupt.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Counts of states and columns are 16-bit: anything larger is refused before
// a table is built for it.
constexpr long kCountLimit = 32767;
constexpr std::size_t kSubsetNameLimit = 255;
constexpr std::size_t kAlphabetLimit = 255;

enum class Keyword { None, Alphabet, Null, Any, Boundary, Subset, Rule, End };

Keyword keyword_of(const char* token) {
  struct Entry {
    const char* word;
    Keyword keyword;
  };
  static constexpr Entry kKeywords[] = {
      {"ALPHABET", Keyword::Alphabet}, {"NULL", Keyword::Null},     {"ANY", Keyword::Any},
      {"BOUNDARY", Keyword::Boundary}, {"SUBSET", Keyword::Subset}, {"RULE", Keyword::Rule},
      {"END", Keyword::End},
  };
  for (const Entry& entry : kKeywords) {
    if (std::strcmp(token, entry.word) == 0) return entry.keyword;
  }
  return Keyword::None;
}

bool is_keyword(const char* token) { return keyword_of(token) != Keyword::None; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns the value of the decimal digits at the start of `text`, saturated
// just above kCountLimit so that no count or state can overflow, and sets
// `end` after the digits.
long leading_digits_value(const char* text, const char** end) {
  long value = 0;
  const char* p = text;
  for (; is_digit(*p); ++p) {
    if (value <= kCountLimit) value = value * 10 + (*p - '0');
  }
  if (value > kCountLimit) value = kCountLimit + 1;
  if (end != nullptr) *end = p;
  return value;
}

// Returns the value of the optionally signed decimal number at the start of
// `token`, 0 when it begins with none; saturated like leading_digits_value.
long signed_number_value(const char* token) {
  const char* p = token;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  const long value = leading_digits_value(p, nullptr);
  return negative ? -value : value;
}

constexpr char kEscape = '%';

// Moves `position` past the word it points to, whose end is the first white
// space not escaped with kEscape.
const char* escaped_word_end(const char* position) {
  while (*position != '\0' && !is_white(static_cast<unsigned char>(*position))) {
    if (*position == kEscape && position[1] != '\0') ++position;
    ++position;
  }
  return position;
}

// Returns the first `wanted` in `text` that no kEscape precedes, or nullptr.
const char* find_unescaped(const char* text, char wanted) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == kEscape && p[1] != '\0') {
      ++p;
    } else if (*p == wanted) {
      return p;
    }
  }
  return nullptr;
}

// Returns the words of `line`, escapes kept.
std::vector<std::string> escaped_words(const char* line) {
  std::vector<std::string> words;
  for (const char* p = line;;) {
    while (is_white(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') return words;
    const char* end = escaped_word_end(p);
    words.emplace_back(p, end);
    p = end;
  }
}

// True when the first word of the file is SYMBOLS. Rewinds the file.
bool begins_with_symbols(FILE* file, char comment_char) {
  long line_counter = 0;
  const char* line = nullptr;
  while ((line = read_line(file, line_counter, comment_char)) != nullptr && *line == '\0') {
  }
  const bool symbols = line != nullptr && std::strncmp(line, "SYMBOLS", 7) == 0 &&
                       (line[7] == '\0' || is_white(static_cast<unsigned char>(line[7])));
  std::rewind(file);
  return symbols;
}

// The first reading of a file that begins with SYMBOLS: declares its symbols,
// then gives a code to every character of every word of the rest of the file
// in order of first appearance. Reports ERROR 244 when the codes run out and
// WARNING 245 for a symbol declared twice. Rewinds the file.
bool declare_symbols(FILE* file, const char* file_name, char comment_char,
                     CharacterTable& characters) {
  long line_counter = 0;
  bool in_symbols = true;
  bool first = true;
  std::array<bool, 256> declared{};
  std::string codes;
  while (const char* line = read_line_escaped(file, line_counter, comment_char, kEscape)) {
    for (const std::string& word : escaped_words(line)) {
      if (first) {
        first = false;  // SYMBOLS itself
        continue;
      }
      if (in_symbols && word == "ALPHABET") in_symbols = false;
      const std::string text = resolve_escapes(word, kEscape);
      if (in_symbols) {
        const unsigned char code = characters.declare_symbol(text);
        if (code == 0) {
          report_message(244, at_line(line_counter, file_name));
          return false;
        }
        if (declared[code]) report_message(245, at_line(line_counter, file_name), text.c_str());
        declared[code] = true;
        continue;
      }
      codes.clear();
      if (!characters.encode_declaring(text, codes)) {
        report_message(244, at_line(line_counter, file_name));
        return false;
      }
    }
  }
  std::rewind(file);
  return true;
}

// Reads the whole file. A file that begins with SYMBOLS is read as UTF-8
// with its symbols (ERROR 246 when it is not UTF-8). Otherwise valid UTF-8
// with a character beyond ASCII switches `characters` to UTF-8 mode, and then
// every character of every line gets its code, in order of first appearance,
// so that the alphabet comes first. Reports ERROR 244 when the codes run out.
// Rewinds the file. `symbols` tells whether the file declares symbols.
bool choose_character_set(FILE* file, const char* file_name, char comment_char,
                          CharacterTable& characters, bool& symbols) {
  std::string bytes;
  char block[65536];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
    check_interrupt();  // a file without end (a device) is read until Ctrl-C
    bytes.append(block, got);
  }
  std::rewind(file);
  symbols = begins_with_symbols(file, comment_char);
  if (symbols && !is_valid_utf8(bytes)) {
    report_message(246, in_file(file_name));
    return false;
  }
  if (!symbols && (!has_non_ascii(bytes) || !is_valid_utf8(bytes))) return true;
  std::array<bool, 256> used{};
  for (const char c : bytes) used[static_cast<unsigned char>(c)] = true;
  characters.start_utf8(used);
  if (symbols) return declare_symbols(file, file_name, comment_char, characters);
  long line_counter = 0;
  std::string codes;
  while (const char* line = read_line(file, line_counter, comment_char)) {
    codes.clear();
    if (!characters.encode_declaring(line, codes)) {
      report_message(244, at_line(line_counter, file_name));
      return false;
    }
  }
  std::rewind(file);
  return true;
}

// The three special-symbol declarations differ only in their messages and in
// which symbols they are compared with.
struct SymbolDeclaration {
  const char* reading;                  // argument of 201 at the end of the file
  int no_value;                         // the value is a keyword
  int alphabetic;                       // the value is an alphabet character
  int declared_twice;                   // the symbol was declared before
  int first_clash;                      // equals the first other symbol
  int second_clash;                     // equals the second other symbol
  unsigned char Language::* symbol;     // the symbol being declared
  unsigned char Language::* first_other;
  unsigned char Language::* second_other;
};

constexpr SymbolDeclaration kNullDeclaration{
    "reading NULL symbol", 206, 207, 208, 209, 210,
    &Language::null_symbol, &Language::any_symbol, &Language::boundary_symbol};
constexpr SymbolDeclaration kAnyDeclaration{
    "reading ANY symbol", 211, 212, 213, 214, 215,
    &Language::any_symbol, &Language::null_symbol, &Language::boundary_symbol};
constexpr SymbolDeclaration kBoundaryDeclaration{
    "reading BOUNDARY symbol", 216, 217, 218, 219, 220,
    &Language::boundary_symbol, &Language::null_symbol, &Language::any_symbol};

// Reads one rules file into `language`. Every read_* function returns false
// once it has reported an error; the caller then empties the rules part.
class RulesReader {
 public:
  RulesReader(FILE* file, const char* file_name, char comment_char, bool symbols,
              Language& language)
      : file_(file),
        file_name_(file_name),
        comment_char_(comment_char),
        symbols_(symbols),
        language_(language) {}

  bool read_file();

 private:
  const char* next_rules_token();
  bool read_next_line();

  bool read_alphabet();
  bool read_sections();
  bool read_symbol(const SymbolDeclaration& declaration);
  bool read_subset();
  bool read_rule();
  bool read_rule_name(Rule& rule);
  bool read_count(long& count, int invalid_message);
  bool read_headers(Rule& rule, bool lexical);
  bool check_columns(const Rule& rule, int rule_number);
  bool read_state_row(Rule& rule, int state);
  bool check_end();

  SymbolKind classify_header(const std::string& token) const;
  bool subset_name_taken(const std::string& name) const;

  // The codes of the characters that `token` stands for. Without symbols the
  // token is in codes already; with them its escapes are resolved and it is
  // split into symbols by longest match.
  std::string symbols_of(const char* token) const;
  // A token as the file wrote it, for messages.
  std::string shown_token(const char* token) const {
    return symbols_ ? resolve_escapes(token, kEscape) : shown(std::string_view(token));
  }
  // The first character of `token` as the file wrote it, for messages.
  std::string shown_first(const char* token) const {
    if (!symbols_) return shown(static_cast<unsigned char>(token[0]));
    const std::string text = resolve_escapes(token, kEscape);
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return text.substr(0, length);
  }
  // The text of codes as the file wrote it, for messages.
  std::string shown(std::string_view codes) const { return language_.characters.spelled(codes); }
  std::string shown(unsigned char code) const { return std::string(language_.characters.spelling(code)); }

  Place current_line() const { return at_line(line_counter_, file_name_); }
  Place line_of(long line) const { return at_line(line, file_name_); }
  bool end_of_file(const char* reading) const {
    report_message(201, current_line(), reading);
    return false;
  }

  FILE* file_;
  const char* file_name_;  // for messages; not owned
  char comment_char_;
  bool symbols_;  // the file begins with SYMBOLS: tokens stay text, with escapes
  Language& language_;

  long line_counter_ = 0;          // kept by read_line: the line of the last token
  const char* position_ = nullptr; // where the next token is looked for, or nullptr
  bool at_end_ = false;            // the end of the file has been met
  std::string token_;              // the last token, copied out of the line
  std::string line_codes_;         // UTF-8 mode: the current line in codes
};

// Reads the next line into position_; false at the end of the file.
bool RulesReader::read_next_line() {
  check_interrupt();
  position_ = symbols_ ? read_line_escaped(file_, line_counter_, comment_char_, kEscape)
                       : read_line(file_, line_counter_, comment_char_);
  if (position_ == nullptr) at_end_ = true;
  if (position_ != nullptr && language_.characters.is_utf8() && !symbols_) {
    // Every character got its code before the reading began.
    line_codes_.clear();
    language_.characters.encode_declaring(position_, line_codes_);
    position_ = line_codes_.c_str();
  }
  return position_ != nullptr;
}

// Returns the next token of the file, or nullptr at its end. The token is a
// copy, valid until the next call.
const char* RulesReader::next_rules_token() {
  if (at_end_) return nullptr;
  for (;;) {
    if (position_ != nullptr) {
      while (is_white(static_cast<unsigned char>(*position_))) ++position_;
      if (*position_ != '\0') break;
    }
    if (!read_next_line()) return nullptr;
  }
  const char* start = position_;
  if (symbols_) {
    position_ = escaped_word_end(position_);
  } else {
    while (*position_ != '\0' && !is_white(static_cast<unsigned char>(*position_))) ++position_;
  }
  token_.assign(start, position_);
  return token_.c_str();
}

std::string RulesReader::symbols_of(const char* token) const {
  if (!symbols_) return token;
  std::string codes;
  // Every character got its code in the first reading.
  language_.characters.encode(resolve_escapes(token, kEscape), codes);
  return codes;
}

bool RulesReader::read_file() {
  const char* token = next_rules_token();
  if (token == nullptr) return end_of_file("nothing in file");
  if (symbols_) {
    // The symbols were declared in the first reading.
    while (token != nullptr && keyword_of(token) != Keyword::Alphabet) token = next_rules_token();
    if (token == nullptr) return end_of_file("reading SYMBOLS");
  }
  if (keyword_of(token) != Keyword::Alphabet) {
    report_message(202, current_line());
    return false;
  }
  return read_alphabet() && read_sections() && check_end();
}

// Reads the alphabet up to the next keyword, which is left in token_.
bool RulesReader::read_alphabet() {
  std::string alphabet;
  for (;;) {
    const char* token = next_rules_token();
    if (token == nullptr) return end_of_file("reading ALPHABET characters");
    if (is_keyword(token)) break;
    for (const char ch : symbols_of(token)) {
      const auto c = static_cast<unsigned char>(ch);
      if (language_.alphabetic[c]) {
        report_message(205, current_line(), shown(c).c_str());
      } else if (alphabet.size() >= kAlphabetLimit) {
        report_message(204, current_line());
      } else {
        alphabet.push_back(static_cast<char>(c));
        language_.alphabetic[c] = true;
      }
    }
  }
  if (alphabet.empty()) {
    report_message(203, current_line());
    return false;
  }
  language_.alphabet = std::move(alphabet);
  return true;
}

// Reads sections until END or the end of the file; token_ holds the keyword
// that ended the alphabet.
bool RulesReader::read_sections() {
  for (;;) {
    if (at_end_) return true;
    const char* token = token_.c_str();
    bool read = false;
    switch (keyword_of(token)) {
      case Keyword::End:
        return true;
      case Keyword::Null:
        read = read_symbol(kNullDeclaration);
        break;
      case Keyword::Any:
        read = read_symbol(kAnyDeclaration);
        break;
      case Keyword::Boundary:
        read = read_symbol(kBoundaryDeclaration);
        break;
      case Keyword::Subset:
        // A subset ends on the keyword of the next section.
        if (!read_subset()) return false;
        continue;
      case Keyword::Rule:
        read = read_rule();
        break;
      default:
        report_message(226, current_line(), shown_token(token).c_str());
        return false;
    }
    if (!read) return false;
    next_rules_token();
  }
}

// Reads the value of a NULL, ANY or BOUNDARY declaration.
bool RulesReader::read_symbol(const SymbolDeclaration& declaration) {
  const long keyword_line = line_counter_;
  const char* token = next_rules_token();
  if (token == nullptr) return end_of_file(declaration.reading);
  if (is_keyword(token)) {
    report_message(declaration.no_value, line_of(keyword_line));
    return false;
  }
  // Only the first character counts; the rest of the token is ignored.
  const auto c = static_cast<unsigned char>(symbols_of(token)[0]);
  if (language_.is_alphabetic(c)) {
    report_message(declaration.alphabetic, line_of(keyword_line), shown(c).c_str());
    return false;
  }
  // A symbol not declared yet is 0, which no token character can equal.
  int clash = 0;
  if (language_.*declaration.symbol != 0) {
    clash = declaration.declared_twice;
  } else if (c == language_.*declaration.first_other) {
    clash = declaration.first_clash;
  } else if (c == language_.*declaration.second_other) {
    clash = declaration.second_clash;
  }
  if (clash != 0) {
    report_message(clash, line_of(keyword_line));
    return false;
  }
  language_.*declaration.symbol = c;
  return true;
}

// True when `name` may not name a new subset: a one-character name that is
// an alphabet character or a declared symbol, or the name of a subset.
bool RulesReader::subset_name_taken(const std::string& name) const {
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    if (language_.is_alphabetic(c) || language_.is_null(c) || language_.is_boundary(c) ||
        language_.is_any(c)) {
      return true;
    }
  }
  return find_subset(name.c_str(), language_) != nullptr;
}

// Reads a subset up to the next keyword, which is left in token_.
bool RulesReader::read_subset() {
  const long keyword_line = line_counter_;
  const char* token = next_rules_token();
  if (token == nullptr) return end_of_file("reading SUBSET name");
  if (is_keyword(token)) {
    report_message(221, line_of(keyword_line));
    return false;
  }
  Subset subset;
  subset.name = symbols_of(token);
  if (subset.name.size() > kSubsetNameLimit) subset.name.resize(kSubsetNameLimit);
  std::array<bool, 256> is_member{};
  for (;;) {
    token = next_rules_token();
    if (token == nullptr) return end_of_file("reading SUBSET characters");
    if (is_keyword(token)) break;
    for (const char ch : symbols_of(token)) {
      const auto c = static_cast<unsigned char>(ch);
      if (!language_.is_alphabetic(c) && !language_.is_null(c)) {
        report_message(224, line_of(keyword_line), shown(subset.name).c_str(), shown(c).c_str());
        return false;
      }
      if (is_member[c]) {
        report_message(225, line_of(keyword_line), shown(subset.name).c_str(), shown(c).c_str());
        continue;
      }
      is_member[c] = true;
      subset.members.push_back(static_cast<char>(c));
    }
  }
  if (subset_name_taken(subset.name)) {
    report_message(222, line_of(keyword_line), shown(subset.name).c_str());
    return false;
  }
  if (subset.members.empty()) {
    report_message(223, line_of(keyword_line), shown(subset.name).c_str());
    return false;
  }
  language_.subsets.push_back(std::move(subset));
  return true;
}

bool RulesReader::read_rule() {
  // The rule exists from its keyword on, so that messages can give its number.
  language_.has_rule_array = true;
  language_.rules.emplace_back();
  const int rule_number = language_.rule_count();
  Rule& rule = language_.rules.back();
  rule.active = true;

  long states = 0;
  long columns = 0;
  if (!read_rule_name(rule) || !read_count(states, 231) || !read_count(columns, 232)) {
    return false;
  }
  rule.state_count = static_cast<std::int16_t>(states);
  rule.column_count = static_cast<std::int16_t>(columns);
  if (!read_headers(rule, true) || !read_headers(rule, false) ||
      !check_columns(rule, rule_number)) {
    return false;
  }
  for (int state = 1; state <= rule.state_count; ++state) {
    if (!read_state_row(rule, state)) return false;
  }
  return true;
}

// Reads the delimited name that follows RULE on its line, or on the next
// line that is not empty, and leaves the position right after it.
bool RulesReader::read_rule_name(Rule& rule) {
  if (position_ != nullptr) {
    while (is_white(static_cast<unsigned char>(*position_))) ++position_;
  }
  while (position_ == nullptr || *position_ == '\0') {
    if (!read_next_line()) return end_of_file("reading RULE");
  }
  const char* opening = position_;
  const char* closing = symbols_ ? find_unescaped(opening + 1, *opening)
                                 : std::strchr(opening + 1, *opening);
  if (closing != nullptr) {
    rule.name = symbols_of(std::string(opening + 1, closing).c_str());
    position_ = closing + 1;
    return true;
  }
  report_message(230, current_line(), shown_token(opening).c_str());
  rule.name = symbols_of(opening + 1);
  position_ = nullptr;  // tokens go on with the next line
  return true;
}

// Reads a count of states or columns: the signed number at the start of the
// next token, which must lie from 1 to kCountLimit.
bool RulesReader::read_count(long& count, int invalid_message) {
  const char* token = next_rules_token();
  if (token == nullptr) return end_of_file("reading RULE");
  count = signed_number_value(token);
  if (count < 1 || count > kCountLimit) {
    report_message(invalid_message, current_line(), shown_token(token).c_str());
    return false;
  }
  return true;
}

SymbolKind RulesReader::classify_header(const std::string& token) const {
  if (token.size() == 1) {
    const auto c = static_cast<unsigned char>(token[0]);
    if (language_.is_alphabetic(c)) return ALPHABETIC;
    if (language_.is_any(c)) return ANY_SYMBOL;
    if (language_.is_null(c)) return NULL_SYMBOL;
    if (language_.is_boundary(c)) return BOUNDARY_SYMBOL;
  }
  if (find_subset(token.c_str(), language_) != nullptr) return SUBSET_NAME;
  return SymbolKind{};
}

// Reads one header symbol per column: the lexical line creates the columns,
// the surface line completes them.
bool RulesReader::read_headers(Rule& rule, bool lexical) {
  for (int c = 0; c < rule.column_count; ++c) {
    const char* token = next_rules_token();
    if (token == nullptr) return end_of_file("reading RULE");
    std::string symbols = symbols_of(token);
    const SymbolKind kind = classify_header(symbols);
    if (kind == SymbolKind{}) {
      report_message(lexical ? 236 : 237, current_line(), shown_token(token).c_str());
      return false;
    }
    if (lexical) {
      Column& column = rule.columns.emplace_back();
      column.lexical_text = std::move(symbols);
      column.lexical_kind = kind;
    } else {
      Column& column = rule.columns[static_cast<std::size_t>(c)];
      column.surface_text = std::move(symbols);
      column.surface_kind = kind;
    }
  }
  return true;
}

bool RulesReader::check_columns(const Rule& rule, int rule_number) {
  // The headers were on the line before the surface header, by convention.
  const Place headers_line = line_of(line_counter_ - 1);
  int number = 0;
  for (const Column& column : rule.columns) {
    ++number;
    const bool lexical_boundary = column.lexical_kind == BOUNDARY_SYMBOL;
    const bool surface_boundary = column.surface_kind == BOUNDARY_SYMBOL;
    int fault = 0;
    if (lexical_boundary != surface_boundary) {
      fault = 239;
    } else if (column.lexical_kind == NULL_SYMBOL && column.surface_kind == NULL_SYMBOL) {
      fault = 243;
    }
    if (fault != 0) {
      report_message(fault, headers_line, rule_number, number, shown(column.lexical_text).c_str(),
                     shown(column.surface_text).c_str());
      return false;
    }
  }
  return true;
}

// Reads the row of `state`: its label with the final or nonfinal indicator,
// then one next-state entry per column.
bool RulesReader::read_state_row(Rule& rule, int state) {
  const char* token = next_rules_token();
  if (token == nullptr) return end_of_file("reading RULE");
  if (signed_number_value(token) != state) {
    report_message(233, current_line(), shown_token(token).c_str());
    return false;
  }
  const char* after_digits = nullptr;
  leading_digits_value(token, &after_digits);
  const char* indicator = after_digits;
  if (*indicator == '\0') {
    // The indicator may stand apart from the number, as a token of its own.
    token = next_rules_token();
    if (token == nullptr) return end_of_file("reading RULE");
    indicator = token;
  }
  if (*indicator != ':' && *indicator != '.') {
    report_message(234, current_line(), shown_first(indicator).c_str());
    return false;
  }
  rule.final_states.push_back(*indicator == ':' ? 1 : 0);

  for (Column& column : rule.columns) {
    token = next_rules_token();
    if (token == nullptr) return end_of_file("reading RULE");
    if (!is_digit(token[0])) {
      report_message(238, current_line(), shown_first(token).c_str());
      return false;
    }
    const long next = leading_digits_value(token, nullptr);
    if (next > rule.state_count) {
      report_message(235, current_line(), shown_token(token).c_str());
      return false;
    }
    column.next_state.push_back(static_cast<std::int16_t>(next));
  }
  return true;
}

// The symbols that must or should have been declared by the end.
bool RulesReader::check_end() {
  if (language_.any_symbol == 0) report_message(227, no_place());
  if (language_.null_symbol == 0) report_message(228, no_place());
  if (language_.boundary_symbol == 0) {
    report_message(229, no_place());
    return false;
  }
  return true;
}

// Warns about every alphabet character that is a lone combining mark. Forms
// are composed (NFC) before they are read, so such a mark after a letter it
// composes with is taken into that letter, and the mark as declared never
// comes to be matched there.
void warn_about_combining_marks(const Language& language) {
  if (!language.characters.is_utf8() || !language.alphabet) return;
  for (const char code : *language.alphabet) {
    const std::string_view text = language.characters.spelling(static_cast<unsigned char>(code));
    utf8proc_int32_t point = -1;
    const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                     static_cast<utf8proc_ssize_t>(text.size()), &point);
    if (length <= 0 || static_cast<std::size_t>(length) != text.size()) continue;
    const utf8proc_category_t category = utf8proc_category(point);
    if (category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
        category == UTF8PROC_CATEGORY_ME) {
      const std::string name(text);
      report_message(247, no_place(), name.c_str());
    }
  }
}

}  // namespace

namespace {

// Reads the open `file`, named `file_name` in the messages.
int load_rules_from(FileHandle file, const char* file_name, Language& language,
                    char comment_char) {
  free_rules(language);
  try {
    bool symbols = false;
    if (!choose_character_set(file.get(), file_name, comment_char, language.characters, symbols)) {
      file.reset();
      free_rules(language);
      return -1;
    }
    RulesReader reader(file.get(), file_name, comment_char, symbols, language);
    if (!reader.read_file()) {
      file.reset();
      free_rules(language);
      return -1;
    }
    file.reset();
    language.subsets.shrink_to_fit();
    language.rules.shrink_to_fit();
    compute_feasible_pairs(language);
    warn_about_combining_marks(language);
  } catch (const Interrupted&) {
    // A half-read file must not look loaded.
    free_rules(language);
    throw;
  }
  return 0;
}

}  // namespace

int load_rules(const char* file_name, Language& language, char comment_char) {
  FileHandle file(open_input_file(file_name));
  if (!file) {
    report_message(200, no_place(), file_name);
    return -1;
  }
  print_screen("Rules being loaded from %s\n", file_name);
  flush_output();  // the user sees which file is read while a long load runs
  return load_rules_from(std::move(file), file_name, language, comment_char);
}

int load_rules_text(const std::string& text, const char* file_name, Language& language,
                    char comment_char) {
  // The one reader reads the text through a stream over memory.
  FileHandle file(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
  if (!file) {
    report_message(200, no_place(), file_name);
    return -1;
  }
  return load_rules_from(std::move(file), file_name, language, comment_char);
}

}  // namespace veldarin
