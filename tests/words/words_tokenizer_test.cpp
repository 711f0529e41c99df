// Splitting lines into words with the shared tokenizer.
#include <gtest/gtest.h>

#include <cstring>

#include "words/tokenizer.h"

namespace veldarin {
namespace {

TEST(Tokenizer, SplitsWordsAndEndsEachWithAZeroByte) {
  char text[] = "  LOAD   rules  ";
  EXPECT_STREQ(next_token(text, command_delimiters), "LOAD");
  EXPECT_STREQ(next_token(nullptr, command_delimiters), "rules");
  EXPECT_EQ(next_token(nullptr, command_delimiters), nullptr);
  // The delimiter right after each word was overwritten, the others kept.
  EXPECT_EQ(text[6], '\0');
  EXPECT_EQ(text[7], ' ');
  EXPECT_EQ(text[14], '\0');
  EXPECT_EQ(text[15], ' ');
}

TEST(Tokenizer, WithoutDelimitersReturnsTheRestAfterTheLastWord) {
  char text[] = "abc  def ghi";
  EXPECT_STREQ(next_token(text, command_delimiters), "abc");
  EXPECT_STREQ(next_token(nullptr, nullptr), " def ghi");
  // The rest was handed out whole; nothing is left.
  EXPECT_EQ(next_token(nullptr, command_delimiters), nullptr);
}

TEST(Tokenizer, GivesNoWordForEmptyOrBlankText) {
  char empty[] = "";
  EXPECT_EQ(next_token(empty, command_delimiters), nullptr);
  char blank[] = " \t\v\f\r\n";
  EXPECT_EQ(next_token(blank, command_delimiters), nullptr);
  EXPECT_EQ(next_token(nullptr, command_delimiters), nullptr);
}

TEST(Tokenizer, TreatsHighBytesAsWordCharacters) {
  char text[] = "\xe4\xf6 \xff";
  EXPECT_STREQ(next_token(text, command_delimiters), "\xe4\xf6");
  EXPECT_STREQ(next_token(nullptr, command_delimiters), "\xff");
  EXPECT_EQ(next_token(nullptr, command_delimiters), nullptr);
}

}  // namespace
}  // namespace veldarin
