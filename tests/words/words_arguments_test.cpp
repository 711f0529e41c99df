// Argument conventions: the "?" usage line and keyword lookup with its
// numbered errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/stderr_capture.h"
#include "words/arguments.h"

namespace veldarin {
namespace {

TEST(UsageRequested, WritesTheUsageOnlyForALoneQuestionMark) {
  testing::StderrCapture capture;
  EXPECT_TRUE(usage_requested("?", "TAKE [<file>]"));
  EXPECT_FALSE(usage_requested("??", "not written"));
  EXPECT_FALSE(usage_requested("a?", "not written"));
  EXPECT_FALSE(usage_requested(nullptr, "not written"));
  EXPECT_EQ(capture.take(), "TAKE [<file>]\n");
}

// The words are writable arrays because the lookup folds them in place, which is why the reports
// show "t" and "xyz". "T" begins both timing and tracing in set_table. The "?" listing gets the
// plain heading, then the hint.
TEST(CommandKeyword, ReportsEachFailureInTheCommandsName) {
  testing::StderrCapture capture;
  char ambiguous[] = "T";
  char invalid[] = "Xyz";
  char listed[] = "?";
  EXPECT_EQ(lookup_command_keyword(nullptr, set_table, "SET", "hint"), LOOKUP_MISSING);
  EXPECT_EQ(lookup_command_keyword(ambiguous, set_table, "SET", "hint"), LOOKUP_AMBIGUOUS);
  EXPECT_EQ(lookup_command_keyword(invalid, set_table, "SET", "hint"), LOOKUP_INVALID);
  EXPECT_EQ(lookup_command_keyword(listed, on_off_table, "SET", "Type HELP SET for more help"),
            LOOKUP_LISTED);
  EXPECT_EQ(capture.take(),
            "\nERROR 103:\n    Missing keyword in SET command\n\n"
            "\nERROR 105:\n    Ambiguous keyword in SET command: t\n\n"
            "\nERROR 106:\n    Invalid keyword in SET command: xyz\n\n"
            "One of the following:\n"
            " off                on                 \n"
            "Type HELP SET for more help\n");
}

}  // namespace
}  // namespace veldarin
