// JSON lines: strings, messages and records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/json_lines.h"

namespace veldarin {
namespace {

TEST(JsonLines, StringsEscapeQuotesBackslashesAndControlCharacters) {
  EXPECT_EQ(json_string("a\"b\\c\td\n\x01", true), "\"a\\\"b\\\\c\\u0009d\\u000a\\u0001\"");
  EXPECT_EQ(json_string("", false), "\"\"");
}

TEST(JsonLines, HighBytesAreLatinOneInByteLanguagesAndKeptOrReplacedInUtf8Ones) {
  EXPECT_EQ(json_string("\xe4x\xff", false), "\"\\u00e4x\\u00ff\"");
  // With it true, well-formed UTF-8 sequences are copied byte for byte.
  EXPECT_EQ(json_string("\xd0\xb4\xd0\xbe\xe2\x82\xac\xf0\x9f\x98\x80", true),
            "\"\xd0\xb4\xd0\xbe\xe2\x82\xac\xf0\x9f\x98\x80\"");
  // A stray continuation byte, a cut sequence and bytes no sequence starts with.
  EXPECT_EQ(json_string("a\x80" "b\xd0", true), "\"a\\ufffdb\\ufffd\"");
  EXPECT_EQ(json_string("\xc0\xaf\xf5\x80\x80\x80", true),
            "\"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\"");
}

TEST(JsonLines, ScreenMessagesAreOneStringEach) {
  // Each block, a header line and one indented line, becomes one string: the header and the text
  // are joined by a space and the indent is dropped. The blank lines around the blocks vanish.
  EXPECT_EQ(screen_messages("\nERROR 800:\n    Form [ x ] contains character not in alphabet: x\n"
                            "\nWARNING 806:\n    Search for [ y ] stopped at 3 results; the rest are not shown\n"),
            (std::vector<std::string>{"ERROR 800: Form [ x ] contains character not in alphabet: x",
                                      "WARNING 806: Search for [ y ] stopped at 3 results; the rest are not shown"}));
  // Output made only of blank lines gives no message at all.
  EXPECT_TRUE(screen_messages("\n\n").empty());
}

TEST(JsonLines, RecordsNameTheirFieldsAndKeepInputsWithoutResults) {
  const std::vector<std::string> names{"lexical", "gloss"};
  // The result text has one tab-separated line per result, with the input first and then the
  // fields named in order by names, and it ends at a blank line. Each record ends in a newline.
  EXPECT_EQ(json_record("tries", "tries\ttry+s\ttry(N)+PL\ntries\ttry+s\ttry(V)+3SG\n\n", names, "", true),
            "{\"input\":\"tries\",\"results\":[{\"lexical\":\"try+s\",\"gloss\":\"try(N)+PL\"},"
            "{\"lexical\":\"try+s\",\"gloss\":\"try(V)+3SG\"}],\"messages\":[]}\n");
  // A line holding only the input and an empty field after its tab adds no result, while the
  // messages still appear in the record.
  EXPECT_EQ(json_record("x\"y", "x\"y\t\n\n", names, "\nERROR 800:\n    bad\n", true),
            "{\"input\":\"x\\\"y\",\"results\":[],\"messages\":[\"ERROR 800: bad\"]}\n");
  // An empty gloss is a field like any other.
  EXPECT_EQ(json_record("a", "a\tb\t\n\n", names, "", false),
            "{\"input\":\"a\",\"results\":[{\"lexical\":\"b\",\"gloss\":\"\"}],\"messages\":[]}\n");
}

}  // namespace
}  // namespace veldarin
