// The character table: codes handed out to UTF-8 characters, text converted
// to codes and back, and display widths.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rules/character_table.h"

namespace veldarin {
namespace {

// A table in UTF-8 mode whose rules file used only the bytes of `used`.
CharacterTable utf8_table(std::string_view used = "") {
  // Marks which of the 256 byte values the rules file used; the tests below show that start_utf8
  // hands none of these bytes out as a code for another character.
  std::array<bool, 256> bytes{};
  // The cast to unsigned char makes a byte above 0x7F index 128 to 255 instead of a negative
  // position.
  for (const char c : used) bytes[static_cast<unsigned char>(c)] = true;
  CharacterTable table;
  table.start_utf8(bytes);
  return table;
}

// A default-constructed table is in byte mode: each byte is its own code and spells itself, so
// encode copies the text unchanged and width is the byte count (3 for three bytes), with no code
// wider than one column.
TEST(CharacterTable, ByteModeSpellsEveryByteAsItselfAndCopiesText) {
  const CharacterTable table;
  EXPECT_FALSE(table.is_utf8());
  EXPECT_EQ(table.spelling(0xE4), "\xE4");
  std::string codes;
  EXPECT_EQ(table.encode("k\xE4\xE4", codes), TextCheck::Ok);
  EXPECT_EQ(codes, "k\xE4\xE4");
  EXPECT_EQ(table.spelled("k\xE4"), "k\xE4");
  EXPECT_EQ(table.width("k\xE4\xE4"), 3u);
  EXPECT_EQ(table.widest(), 1u);
}

// In UTF-8 mode an ASCII character keeps its own value as its code, and other characters get codes
// from 0x80 upward in the order they are first asked for: ä gets 0x80, the 4-byte letter gets
// 0x81, and asking for ä again returns 0x80.
TEST(CharacterTable, GivesAsciiItsOwnCodeAndOthersCodesFromTheUpperHalf) {
  CharacterTable table = utf8_table();
  EXPECT_EQ(table.code_for(U'k'), 'k');
  const unsigned char a_umlaut = table.code_for(U'ä');
  const unsigned char gothic = table.code_for(U'\U00010330');
  EXPECT_EQ(a_umlaut, 0x80);
  EXPECT_EQ(gothic, 0x81);
  EXPECT_EQ(table.code_for(U'ä'), a_umlaut);
  EXPECT_EQ(table.spelling(a_umlaut), "ä");
  EXPECT_EQ(table.spelling(gothic), "\U00010330");
}

// With every printable byte 0x20 to 0x7E marked used, only the upper half and the control bytes
// are left to hand out.
TEST(CharacterTable, FallsBackOnBytesTheRulesFileNeverUsedAndRunsOutAtLast) {
  // Every byte the reader gives a meaning to, and every letter, is in use.
  std::string used;
  for (int c = 0x20; c < 0x7F; ++c) used.push_back(static_cast<char>(c));
  CharacterTable table = utf8_table(used);
  // The 128 points 0x400 to 0x47F take exactly the 128 codes 0x80 to 0xFF, so every later
  // character needs a control byte.
  for (char32_t point = 0x400; point < 0x480; ++point) ASSERT_NE(table.code_for(point), 0);
  // The next codes are control bytes that are not white space.
  EXPECT_EQ(table.code_for(U'\x4E00'), 0x01);
  // Starts at 1 to count U+4E00, which already took 0x01.
  int handed_out = 1;
  // Asks for consecutive points until code_for returns 0, which is how it reports that no code is
  // left.
  for (char32_t point = 0x4E01; table.code_for(point) != 0; ++point) ++handed_out;
  // Tab through carriage return (0x09 to 0x0D) are white space and are skipped, which leaves 8 +
  // 18 + 1 = 27 control codes.
  EXPECT_EQ(handed_out, 8 + 18 + 1);  // 0x01-0x08, 0x0E-0x1F and 0x7F
  // By U+5000 all 27 control codes belong to U+4E00 to U+4E1A, so there is still no code to give.
  EXPECT_EQ(table.code_for(U'\x5000'), 0);
}

// No byte is marked used, so up to 250 characters are given codes; the loop stops at the first 0,
// and none of the codes may be white space, a digit or one of + - : .
TEST(CharacterTable, NeverHandsOutWhiteSpaceDigitsOrStateMarks) {
  CharacterTable table = utf8_table();
  std::string codes;
  for (char32_t point = 0x400; point < 0x400 + 250; ++point) {
    const unsigned char code = table.code_for(point);
    if (code == 0) break;
    codes.push_back(static_cast<char>(code));
  }
  for (const char c : std::string_view(" \t\n\v\f\r0123456789+-:.")) {
    // The streamed int names the offending byte if the check fails.
    EXPECT_EQ(codes.find(c), std::string::npos) << static_cast<int>(c);
  }
}

// Encoding composes 'a' plus U+0308 into the same code that code_for gave ä, so spelling the codes
// returns the precomposed form and not the decomposed bytes.
TEST(CharacterTable, EncodesDecomposedTextAsThePrecomposedCharacter) {
  CharacterTable table = utf8_table("kyl");
  const unsigned char a_umlaut = table.code_for(U'ä');
  std::string codes;
  EXPECT_EQ(table.encode("kyla\xCC\x88", codes), TextCheck::Ok);  // a + U+0308
  EXPECT_EQ(codes, std::string("kyl") + static_cast<char>(a_umlaut));
  EXPECT_EQ(table.spelled(codes), "kylä");
}

// Text that is not valid UTF-8 gives InvalidUtf8 and leaves unknown empty; valid text with a
// character that has no code gives UnknownCharacter and names that character.
TEST(CharacterTable, RefusesInvalidUtf8AndNamesTheFirstUnknownCharacter) {
  CharacterTable table = utf8_table("ab");
  // Gives ä a code, so "aßä" fails on ß alone and "abä" encodes.
  table.code_for(U'ä');
  const struct {
    const char* name;
    const char* text;
    TextCheck check;
    const char* unknown;
  } cases[] = {
      {"lone continuation byte", "a\x80", TextCheck::InvalidUtf8, ""},
      {"truncated sequence", "a\xC3", TextCheck::InvalidUtf8, ""},
      {"overlong slash", "\xC0\xAF", TextCheck::InvalidUtf8, ""},
      {"surrogate", "\xED\xA0\x80", TextCheck::InvalidUtf8, ""},
      {"Latin-1 byte", "b\xE4", TextCheck::InvalidUtf8, ""},
      {"undeclared letter", "aßä", TextCheck::UnknownCharacter, "ß"},
      {"undeclared 4-byte character", "a\U0001F600", TextCheck::UnknownCharacter, "\U0001F600"},
      {"known text", "abä", TextCheck::Ok, ""},
  };
  // codes and unknown are fresh for each case, so one case's output cannot satisfy the next case's
  // check.
  for (const auto& c : cases) {
    std::string codes;
    std::string unknown;
    EXPECT_EQ(table.encode(c.text, codes, &unknown), c.check) << c.name;
    EXPECT_EQ(unknown, c.unknown) << c.name;
  }
}

// Q is the one printable byte left unused, so it becomes a code for some character once the upper
// half and the control bytes are gone; after that, the input "Q" must be reported as unknown
// rather than read as the ASCII letter.
TEST(CharacterTable, DoesNotReadAnAsciiByteHandedOutAsAnotherCharacter) {
  std::string used;
  for (int c = 0x20; c < 0x7F; ++c) {
    if (c != 'Q') used.push_back(static_cast<char>(c));
  }
  CharacterTable table = utf8_table(used);
  // Fill the upper half, so that the next character gets a control byte,
  // then the free letter Q.
  for (char32_t point = 0x400; point < 0x480; ++point) table.code_for(point);
  // The search stops at 0x4F00, so a table that never hands out Q fails the assertion instead of
  // looping forever.
  char32_t point = 0x4E00;
  while (table.code_for(point) != 'Q' && point < 0x4F00) ++point;
  ASSERT_LT(point, 0x4F00u);
  std::string codes;
  std::string unknown;
  EXPECT_EQ(table.encode("Q", codes, &unknown), TextCheck::UnknownCharacter);
  EXPECT_EQ(unknown, "Q");
}

// width adds the display width of each code: 'a' 1, 語 2, the combining mark 0 and the 4-byte
// letter 1, giving 4; widest is the largest single width, 2.
TEST(CharacterTable, MeasuresDisplayWidthOfWideAndCombiningCharacters) {
  CharacterTable table = utf8_table("a");
  const unsigned char wide = table.code_for(U'語');
  const unsigned char mark = table.code_for(U'\x0308');
  const unsigned char gothic = table.code_for(U'\U00010330');
  const std::string codes{'a', static_cast<char>(wide), static_cast<char>(mark), static_cast<char>(gothic)};
  EXPECT_EQ(table.width(codes), 1u + 2u + 0u + 1u);
  EXPECT_EQ(table.widest(), 2u);
  std::string padded;
  // append_padded pads each spelling to widest() columns: 'a' gets one space after it, and 語
  // already fills two columns, which gives "a 語".
  table.append_padded(padded, 'a');
  table.append_padded(padded, wide);
  EXPECT_EQ(padded, "a 語");
  // text_width measures raw UTF-8 without a table: a 1, 語 2, ä 1, U+0308 0, and the stray byte
  // 0xFF counts as 1, for a total of 5.
  EXPECT_EQ(text_width("a語ä\xCC\x88\xFF"), 1u + 2u + 1u + 0u + 1u);
}

TEST(CharacterText, TellsValidUtf8AndNonAsciiText) {
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("ŋə\U00010330"));
  EXPECT_FALSE(is_valid_utf8("caf\xE9"));
  EXPECT_FALSE(has_non_ascii("plain"));
  EXPECT_TRUE(has_non_ascii("ŋ"));
  // nfc composes the decomposed sequence, and the second check shows it returns text that is not
  // valid UTF-8 unchanged.
  EXPECT_EQ(nfc("a\xCC\x88"), "ä");
  EXPECT_EQ(nfc("caf\xE9"), "caf\xE9");
}

// A symbol is a spelling of several characters that gets one code. A single-character symbol keeps
// its character's code, a longer one gets a code from 0x80 up, and declaring it again returns the
// same code. Encoding takes the longest symbol that matches at each position, so ">>>" becomes
// ">>" then ">", and "{A" without its brace stays two characters.
TEST(CharacterTable, SymbolsAreFoundByLongestMatchBeforeTheirCharacters) {
  CharacterTable table = utf8_table("{A}>");
  const unsigned char a = table.declare_symbol("{A}");
  const unsigned char boundary = table.declare_symbol(">");
  const unsigned char clitic = table.declare_symbol(">>");
  EXPECT_EQ(boundary, '>');  // one character keeps its own code
  EXPECT_EQ(table.declare_symbol("{A}"), a);
  EXPECT_GE(a, 0x80);
  EXPECT_TRUE(table.has_symbols());
  struct Case {
    const char* text;
    std::string codes;
  };
  const Case cases[] = {
      {">>>", {static_cast<char>(clitic), '>'}},
      {"k{A}>", {'k', static_cast<char>(a), '>'}},
      {"{A", {'{', 'A'}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::string codes;
    EXPECT_EQ(table.encode(c.text, codes), TextCheck::Ok) << c.text;
    EXPECT_EQ(codes, c.codes) << c.text;
    // Spelling the codes gives back the input in every case, so symbol matching loses nothing.
    EXPECT_EQ(table.spelled(codes), c.text);
  }
  // A symbol is as wide as its spelling: "{A}" is 3 and ">>" is 2, so the two codes measure 5, and
  // widest becomes 3.
  EXPECT_EQ(table.width(std::string{static_cast<char>(a), static_cast<char>(clitic)}), 5u);
  EXPECT_EQ(table.widest(), 3u);
}

// add_character returns the code for a spelling, or 0 when it cannot give one.
TEST(CharacterTable, AddsACharacterOnlyWhereItsCodeIsFree) {
  // Every byte but 'x' is used, so that the codes beyond ASCII run out and
  // 'x' is handed out for a character of its own.
  std::string used;
  // Byte 0 is never marked; every byte from 1 to 0x7F except 'x' is.
  for (int c = 1; c < 0x80; ++c) {
    if (c != 'x') used.push_back(static_cast<char>(c));
  }
  CharacterTable table = utf8_table(used);
  // Uses up the whole upper half, so 'x' is the only code still free.
  for (char32_t point = 0x400; point < 0x480; ++point) ASSERT_NE(table.code_for(point), 0);
  // An ASCII character still gets its own value as its code even though the rules file used it.
  EXPECT_EQ(table.add_character("!"), '!');
  const unsigned char sigma = table.add_character("\u03c3");
  // Sigma takes the only free code, 'x'.
  EXPECT_EQ(sigma, 'x');
  EXPECT_EQ(table.add_character("x"), 0);  // its byte stands for sigma now
  EXPECT_EQ(table.add_character("<n>"), 0);  // no code is left

  // A byte-mode table returns a one-byte spelling's own value and 0 for a longer spelling.
  CharacterTable bytes;
  EXPECT_EQ(bytes.add_character("\xE4"), 0xE4);
  EXPECT_EQ(bytes.add_character("<n>"), 0);
}

}  // namespace
}  // namespace veldarin
