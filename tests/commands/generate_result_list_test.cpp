// The one format of result lists, written to any stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "commands/process.h"

namespace veldarin {
namespace {

// Writes through a temporary file and reads back every byte until EOF, so the comparison sees
// exactly what print_result_list produced, trailing spaces included.
std::string written(const ResultList& results) {
  FILE* file = std::tmpfile();
  print_result_list(results, file);
  std::fflush(file);
  // The stream was just written, so it is flushed and rewound before it is read from the start.
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

TEST(PrintResultList, WritesNoneAndAnEmptyLineForAnEmptyList) {
  EXPECT_EQ(written({}), "  *** NONE ***\n\n");
}

TEST(PrintResultList, WritesEachFormAndGlossInOrderThenAnEmptyLine) {
  const ResultList results{
      {"foxes", "", false},
      {"fox+s", "N(fox)+PL", true},
      {"", "", false},
      {"fox+s", "N(fox)+PL", false},
  };
  // Each line is two spaces, the form, five spaces and then the gloss, with no padding to a
  // column, so the empty form gives seven spaces. The matched flag does not change the line.
  EXPECT_EQ(written(results),
            "  foxes     \n"
            "  fox+s     N(fox)+PL\n"
            "       \n"
            "  fox+s     N(fox)+PL\n"
            "\n");
}

TEST(PrintResultList, CopiesPercentSignsAndHighBytesUnchanged) {
  // Percent signs come through unchanged, so neither the form nor the gloss is used as a format
  // string.
  const ResultList results{{"a%sb\xe9", "%d%n", false}};
  EXPECT_EQ(written(results), "  a%sb\xe9     %d%n\n\n");
}

}  // namespace
}  // namespace veldarin
