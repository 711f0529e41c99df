// The character set: UTF-8 checks, NFC and display widths from utf8proc, and
// the mapping between characters and the engine's one-byte codes.
#include "rules/character_table.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <utf8proc.h>

#include "support/line_reader.h"
#include "support/messages.h"

namespace veldarin {
namespace {

// 0x80 is both the first code point beyond ASCII and the first byte value that never stands for
// itself in UTF-8 text.
constexpr char32_t kFirstNonAscii = 0x80;

// Bytes that mean something to the rules reader even inside a token: white
// space splits tokens, and digits, signs and state indicators are read in
// counts and state rows. None of them may stand for another character.
bool has_meaning_to_reader(unsigned char c) {
  // Byte 0 is included so that code 0 is never free. Every function that hands out a code can then
  // use 0 to mean that none is left.
  return c == 0 || is_white(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ':' ||
         c == '.';
}

// Decodes the code point at `text[at]`; returns its length in bytes, or a
// negative value when the bytes there are not UTF-8.
utf8proc_ssize_t decode(std::string_view text, std::size_t at, utf8proc_int32_t& point) {
  // utf8proc_iterate reads no further than the rest of `text`. A truncated sequence at the end
  // therefore gives a negative length instead of overrunning.
  return utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                          static_cast<utf8proc_ssize_t>(text.size() - at), &point);
}

std::string encode_point(char32_t point) {
  utf8proc_uint8_t bytes[4];
  // Points reach here from successful decodes, so they are valid and take 1 to 4 bytes.
  const utf8proc_ssize_t length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(point), bytes);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

}  // namespace

CharacterTable::CharacterTable() { clear(); }

// free_ is all false here, so in byte mode take_free_code finds nothing and returns 0.
void CharacterTable::clear() {
  utf8_ = false;
  for (std::size_t c = 0; c < spelling_.size(); ++c) {
    spelling_[c].assign(1, static_cast<char>(c));
    width_[c] = 1;
  }
  free_.fill(false);
  widest_ = 1;
  code_of_.clear();
  for (std::vector<unsigned char>& symbols : symbols_by_first_byte_) symbols.clear();
  symbol_count_ = 0;
}

void CharacterTable::start_utf8(const std::array<bool, 256>& used_bytes) {
  clear();
  utf8_ = true;
  for (std::size_t c = 0; c < free_.size(); ++c) {
    const auto byte = static_cast<unsigned char>(c);
    // Every byte from 0x80 up is free, because in UTF-8 such a byte never is a character by
    // itself. An ASCII byte is free only if the rules file never used it and the reader gives it
    // no meaning, e.g. an unused '#'.
    free_[c] = byte >= kFirstNonAscii || (!used_bytes[c] && !has_meaning_to_reader(byte));
    // A code not handed out spells nothing, so it can never pass for text.
    if (byte >= kFirstNonAscii) spelling_[c].clear();
  }
}

unsigned char CharacterTable::take_free_code() {
  // Codes beyond ASCII go first, so that small alphabets keep ASCII intact.
  for (const std::size_t start : {std::size_t{0x80}, std::size_t{1}}) {
    for (std::size_t c = start; c < free_.size(); ++c) {
      if (free_[c]) {
        free_[c] = false;
        return static_cast<unsigned char>(c);
      }
    }
  }
  return 0;
}

void CharacterTable::set_spelling(unsigned char code, std::string spelling) {
  // The width is capped at 255 to fit in a byte. widest_ only grows until clear.
  width_[code] = static_cast<std::uint8_t>(std::min<std::size_t>(text_width(spelling), 255));
  widest_ = std::max(widest_, width_[code]);
  spelling_[code] = std::move(spelling);
}

unsigned char CharacterTable::code_for(char32_t point) {
  if (point < kFirstNonAscii) return static_cast<unsigned char>(point);
  // A point already seen keeps its code. Only a new point uses up a free code, and once the table
  // is full it gets 0.
  if (const auto found = code_of_.find(point); found != code_of_.end()) return found->second;
  const unsigned char code = take_free_code();
  if (code == 0) return 0;
  set_spelling(code, encode_point(point));
  code_of_.emplace(point, code);
  return code;
}

unsigned char CharacterTable::declare_symbol(std::string_view name) {
  if (name.empty() || !is_valid_utf8(name)) return 0;
  // Normalising first makes a decomposed spelling, such as "e" followed by U+0301, and the
  // precomposed one the same symbol. That one character then takes the single-character path
  // below.
  const std::string normal = has_non_ascii(name) ? nfc(name) : std::string(name);
  utf8proc_int32_t point = 0;
  const auto length = static_cast<std::size_t>(decode(normal, 0, point));
  if (length == normal.size()) {
    // One character: its own code, as if met in the text.
    return code_for(static_cast<char32_t>(point));
  }
  // `name` is non-empty and valid UTF-8, so `normal[0]` exists. Looking in the list of its first
  // byte finds a repeated declaration and returns the same code.
  std::vector<unsigned char>& starting = symbols_by_first_byte_[static_cast<unsigned char>(normal[0])];
  for (const unsigned char code : starting) {
    if (spelling_[code] == normal) return code;
  }
  const unsigned char code = take_free_code();
  if (code == 0) return 0;
  set_spelling(code, normal);
  const auto longer = [this](unsigned char a, unsigned char b) {
    return spelling_[a].size() > spelling_[b].size();
  };
  // The upper_bound with the longer-first comparator keeps the list sorted longest first. Names of
  // equal length stay in declaration order. With "ch" and "chh" declared, "chh" comes first, so
  // "chha" is read as chh + a.
  starting.insert(std::upper_bound(starting.begin(), starting.end(), code, longer), code);
  ++symbol_count_;
  return code;
}

unsigned char CharacterTable::add_character(std::string_view name) {
  if (!utf8_) return name.size() == 1 ? static_cast<unsigned char>(name[0]) : 0;
  if (name.size() == 1 && static_cast<unsigned char>(name[0]) < kFirstNonAscii) {
    const auto byte = static_cast<unsigned char>(name[0]);
    // Byte 0 is refused, and so is an ASCII byte whose spelling no longer equals itself, meaning
    // it was handed out for another character.
    if (byte == 0 || spelling_[byte] != name) return 0;
    free_[byte] = false;  // from now on it stands for itself
    return byte;
  }
  return declare_symbol(name);
}

unsigned char CharacterTable::symbol_at(std::string_view text, std::size_t at) const {
  // The list is sorted longest first, so the first spelling that matches is the longest. The
  // caller must ensure `at` is inside `text`.
  for (const unsigned char code : symbols_by_first_byte_[static_cast<unsigned char>(text[at])]) {
    if (text.substr(at).starts_with(spelling_[code])) return code;
  }
  return 0;
}

unsigned char CharacterTable::character_code(char32_t point) const {
  if (point < kFirstNonAscii) {
    // An ASCII byte handed out for another character is not that character.
    const auto byte = static_cast<unsigned char>(point);
    // An ASCII byte counts as itself only while its spelling is still that one byte. Once it is
    // handed out for another character, that ASCII character has no code.
    if (spelling_[byte].size() == 1 && spelling_[byte][0] == static_cast<char>(byte)) return byte;
    return 0;
  }
  if (const auto found = code_of_.find(point); found != code_of_.end()) return found->second;
  return 0;
}

// Unlike encode, this does not validate the whole text first; it stops at the first bad sequence.
// On false, `codes` already holds whatever was appended before the failure.
bool CharacterTable::encode_declaring(std::string_view text, std::string& codes) {
  const std::string normal = has_non_ascii(text) ? nfc(text) : std::string(text);
  for (std::size_t at = 0; at < normal.size();) {
    // Symbols are tried before single characters at every position, so a declared "ch" is never
    // split into c and h.
    if (symbol_count_ != 0) {
      if (const unsigned char symbol = symbol_at(normal, at); symbol != 0) {
        codes.push_back(static_cast<char>(symbol));
        at += spelling_[symbol].size();
        continue;
      }
    }
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length = decode(normal, at, point);
    if (length <= 0) return false;
    const unsigned char code = code_for(static_cast<char32_t>(point));
    if (code == 0) return false;
    codes.push_back(static_cast<char>(code));
    at += static_cast<std::size_t>(length);
  }
  return true;
}

TextCheck CharacterTable::encode(std::string_view text, std::string& codes, std::string* unknown) const {
  if (!utf8_) {
    codes.append(text);
    return TextCheck::Ok;
  }
  // The text is validated before nfc, so every decode below succeeds and its length can be cast
  // without checking for a negative value.
  if (!is_valid_utf8(text)) return TextCheck::InvalidUtf8;
  const std::string normal = has_non_ascii(text) ? nfc(text) : std::string(text);
  for (std::size_t at = 0; at < normal.size();) {
    if (symbol_count_ != 0) {
      if (const unsigned char symbol = symbol_at(normal, at); symbol != 0) {
        codes.push_back(static_cast<char>(symbol));
        at += spelling_[symbol].size();
        continue;
      }
    }
    utf8proc_int32_t point = 0;
    const auto length = static_cast<std::size_t>(decode(normal, at, point));
    const unsigned char code = character_code(static_cast<char32_t>(point));
    // On UnknownCharacter, `codes` keeps the codes appended before the unknown character.
    if (code == 0) {
      if (unknown != nullptr) unknown->assign(normal, at, length);
      return TextCheck::UnknownCharacter;
    }
    codes.push_back(static_cast<char>(code));
    at += length;
  }
  return TextCheck::Ok;
}

void CharacterTable::append_spelled(std::string& out, std::string_view codes) const {
  if (!utf8_) {
    out.append(codes);
    return;
  }
  // In UTF-8 mode a code never handed out spells nothing, so an unexpected code adds no text.
  for (const char c : codes) out.append(spelling_[static_cast<unsigned char>(c)]);
}

std::string CharacterTable::spelled(std::string_view codes) const {
  std::string out;
  append_spelled(out, codes);
  return out;
}

std::size_t CharacterTable::width(std::string_view codes) const {
  if (!utf8_) return codes.size();
  std::size_t columns = 0;
  for (const char c : codes) columns += width_[static_cast<unsigned char>(c)];
  return columns;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length = decode(text, at, point);
    // A length of 0 is also refused, which keeps the loop from stalling. An empty text is valid.
    if (length <= 0) return false;
    at += static_cast<std::size_t>(length);
  }
  return true;
}

bool has_non_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= kFirstNonAscii) return true;
  }
  return false;
}

std::string nfc(std::string_view text) {
  utf8proc_uint8_t* mapped = nullptr;
  // utf8proc_map allocates its result with malloc, and the unique_ptr below frees it with
  // std::free on every path after success.
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                   static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // On failure, nothing was allocated, and the input is returned as it is.
  if (length < 0) return std::string(text);
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(mapped, &std::free);
  return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

std::size_t text_width(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length = decode(text, at, point);
    if (length <= 0) {
      ++columns;
      ++at;
      continue;
    }
    // ASCII, control characters included, counts 1 column. Other points take utf8proc's width,
    // with anything below 0 counted as 0. For example, "a" followed by U+0301 is 1 column, and a
    // wide CJK ideograph is 2.
    const int width = point < static_cast<utf8proc_int32_t>(kFirstNonAscii) ? 1 : utf8proc_charwidth(point);
    columns += static_cast<std::size_t>(width > 0 ? width : 0);
    at += static_cast<std::size_t>(length);
  }
  return columns;
}

bool check_utf8_lines(FILE* file, const char* file_name, char comment_char, int message) {
  // A pipe cannot be read twice: its lines are checked one by one as they are
  // used instead, where each form is encoded.
  if (std::ftell(file) < 0) return true;
  long line_counter = 0;
  bool valid = true;
  // The scan stops at the first invalid line, so only that line is reported.
  while (const char* line = read_line(file, line_counter, comment_char)) {
    if (!is_valid_utf8(line)) {
      report_message(message, at_line(line_counter, file_name));
      valid = false;
      break;
    }
  }
  // The file is rewound whether or not the check passed, so the caller always reads it again from
  // the start.
  std::rewind(file);
  return valid;
}

}  // namespace veldarin
