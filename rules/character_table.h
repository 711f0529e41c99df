// The character set of the loaded language. In byte mode a character is a
// byte and its code is the byte itself; in UTF-8 mode a character is one
// Unicode code point (after NFC), mapped to a one-byte code when the rules
// file is read. Text is converted to codes where it is read and mapped back
// where it is printed, so the engine only ever sees codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veldarin {

// How converting a text to codes went.
enum class TextCheck : std::uint8_t {
  Ok,
  InvalidUtf8,       // the bytes are not UTF-8
  UnknownCharacter,  // a character the language never declared
};

class CharacterTable {
 public:
  CharacterTable();

  bool is_utf8() const { return utf8_; }

  // True when both give every code the same meaning.
  bool operator==(const CharacterTable& other) const {
    return utf8_ == other.utf8_ && spelling_ == other.spelling_;
  }

  // Back to byte mode: every code spells its own byte.
  void clear();

  // Starts UTF-8 mode with no character beyond ASCII mapped. `used_bytes`
  // marks the bytes of the rules file: those are never handed out as codes.
  void start_utf8(const std::array<bool, 256>& used_bytes);

  // Returns the code of code point `point`, handing out the next free code
  // when it is new; 0 when no code is left. ASCII characters are their own
  // codes. UTF-8 mode only.
  unsigned char code_for(char32_t point);

  // Declares symbol `name` (UTF-8, NFC first): a name of several characters
  // gets a code of its own, matched before its characters from then on; a
  // one-character name is that character's code. Returns the code, or 0 when
  // none is left or the name is empty or not UTF-8. Declaring a symbol again
  // returns its code. UTF-8 mode only.
  unsigned char declare_symbol(std::string_view name);

  // Returns a code for `name`, one character or a symbol, that the rules
  // file did not use: its own byte in byte mode (one byte only), else as
  // declare_symbol, but never an ASCII byte already handed out for another
  // character. 0 when there is none.
  unsigned char add_character(std::string_view name);

  // True when some symbol has a name of several characters.
  bool has_symbols() const { return symbol_count_ != 0; }

  // Converts UTF-8 `text` (NFC first) to codes like encode, handing out a
  // code to each character met for the first time; false when none is left.
  bool encode_declaring(std::string_view text, std::string& codes);

  // Converts `text` (NFC-normalised first in UTF-8 mode) to codes, appending
  // them to `codes`. Symbols of several characters are found by longest
  // match, before single characters. On UnknownCharacter, `unknown` (when given) receives the
  // spelling of the first character without a code. Byte mode copies.
  TextCheck encode(std::string_view text, std::string& codes, std::string* unknown = nullptr) const;

  // Returns the text that code `code` stands for: its byte in byte mode.
  std::string_view spelling(unsigned char code) const { return spelling_[code]; }

  // Appends the spelling of every code of `codes` to `out`.
  void append_spelled(std::string& out, std::string_view codes) const;

  // Returns the spelling of `codes`.
  std::string spelled(std::string_view codes) const;

  // Returns the display width of the widest character or symbol: 1 in byte
  // mode.
  std::size_t widest() const { return widest_; }

  // Appends the spelling of `code` to `out`, padded with spaces to the width
  // of the widest character, so that a column of single characters lines up.
  void append_padded(std::string& out, unsigned char code) const {
    out.append(spelling_[code]);
    if (utf8_) out.append(widest_ - width_[code], ' ');
  }

  // Returns the number of screen columns that `codes` takes: one per code in
  // byte mode, the display width of each character in UTF-8 mode.
  std::size_t width(std::string_view codes) const;

 private:
  // The code of the longest symbol of several characters that starts
  // `text` at `at`, or 0.
  unsigned char symbol_at(std::string_view text, std::size_t at) const;
  // The code of character `point` when it has one, or 0.
  unsigned char character_code(char32_t point) const;
  unsigned char take_free_code();
  void set_spelling(unsigned char code, std::string spelling);

  bool utf8_ = false;
  std::array<std::string, 256> spelling_;   // [code] -> UTF-8 text, or the byte itself
  std::array<std::uint8_t, 256> width_{};   // [code] -> display columns
  std::array<bool, 256> free_{};            // [code] -> may still be handed out
  std::uint8_t widest_ = 1;                 // the largest of width_, at least 1
  std::unordered_map<char32_t, unsigned char> code_of_;  // non-ASCII points -> codes
  // Symbols of several characters by their first byte, longest name first.
  std::array<std::vector<unsigned char>, 256> symbols_by_first_byte_;
  std::size_t symbol_count_ = 0;
};

// True when `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// True when `text` holds a byte beyond ASCII.
bool has_non_ascii(std::string_view text);

// Returns `text` in NFC, or `text` unchanged when it is not valid UTF-8.
std::string nfc(std::string_view text);

// Returns the display width of UTF-8 `text` (a wide East Asian character
// counts 2, a combining mark 0); bytes that are not UTF-8 count 1 each.
std::size_t text_width(std::string_view text);

// Reads `file` line by line as the line reader does (comments cut) and
// checks that each line is UTF-8; at the first that is not, reports message
// `message` on that line of `file_name` and returns false. Rewinds the file.
// A stream that cannot be rewound (a pipe) is not read and counts as valid.
bool check_utf8_lines(FILE* file, const char* file_name, char comment_char, int message);

}  // namespace veldarin
