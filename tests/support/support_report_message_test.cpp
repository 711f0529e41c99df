// The one layout of numbered errors and warnings.
#include <gtest/gtest.h>

#include <string>

#include "support/messages.h"
#include "tests/harness/stderr_capture.h"

namespace veldarin {
namespace {

// An ERROR ends with an extra empty line, while a WARNING ends with a single newline.
TEST(ReportMessage, ErrorWithoutPlaceIsFollowedByAnEmptyLine) {
  testing::StderrCapture capture;
  report_message(102, no_place(), "xyz");
  EXPECT_EQ(capture.take(), "\nERROR 102:\n    Invalid command: xyz\n\n");
}

TEST(ReportMessage, WarningWithLineAndFileIsFollowedByOneNewline) {
  testing::StderrCapture capture;
  report_message(205, at_line(12, "greek.rul"), "a");
  EXPECT_EQ(capture.take(),
            "\nWARNING 205 on line 12 of greek.rul:\n    Character is already in the alphabet: a\n");
}

TEST(ReportMessage, FileWithoutLineReadsIn) {
  testing::StderrCapture capture;
  report_message(301, in_file("greek.lex"), "greek.lex");
  EXPECT_EQ(capture.take(), "\nERROR 301 in greek.lex:\n    No data in lexicon file greek.lex\n\n");
}

TEST(ReportMessage, LineWithoutFileShowsTheLineOnly) {
  testing::StderrCapture capture;
  // A null file name leaves only the line number in the heading.
  report_message(202, at_line(3, nullptr));
  EXPECT_EQ(capture.take(), "\nERROR 202 on line 3:\n    Expected ALPHABET keyword\n\n");
}

TEST(ReportMessage, UserTextIsNeverAFormat) {
  testing::StderrCapture capture;
  // Text is substituted as an argument, so "%n" and the other conversions appear literally instead
  // of being interpreted.
  report_message(102, no_place(), "%s%n%d");
  EXPECT_EQ(capture.take(), "\nERROR 102:\n    Invalid command: %s%n%d\n\n");
}

}  // namespace
}  // namespace veldarin
