// Argument conventions: default file names and types, the "?" usage line, and
// keyword lookup with its numbered errors.
#include <gtest/gtest.h>

#include <string>

#include "support/file_names.h"
#include "tests/harness/stderr_capture.h"
#include "words/arguments.h"

namespace veldarin {
namespace {

struct NameCase {
  const char* name;
  const char* argument;
  const char* default_name;
  const char* expected;  // nullptr: no name at all
};

const NameCase kNameCases[] = {
    {"adds_type", "english", nullptr, "english.rul"},
    {"keeps_given_type", "english.r", nullptr, "english.r"},
    {"backslash_parent", "..\\english", nullptr, "..\\english.rul"},
    {"backslash_dotted_folder", "c:\\lang.d\\english", nullptr, "c:\\lang.d\\english.rul"},
    {"slash_parent", "../english", nullptr, "../english.rul"},
    {"slash_dotted_folder", "lang.d/english", nullptr, "lang.d/english.rul"},
    {"slash_dotted_file", "lang/english.dat", nullptr, "lang/english.dat"},
    {"trailing_separator", "lang.d/", nullptr, "lang.d/.rul"},
    {"default_name_copied", nullptr, "rules.rul", "rules.rul"},
    {"no_argument_no_default", nullptr, nullptr, nullptr},
};

class DefaultFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DefaultFileName, FormsTheName) {
  const NameCase& c = GetParam();
  const std::optional<std::string> name = default_file_name(c.argument, c.default_name, ".rul");
  if (c.expected == nullptr) {
    EXPECT_FALSE(name.has_value());
  } else {
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultFileName, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UsageRequested, WritesTheUsageOnlyForALoneQuestionMark) {
  testing::StderrCapture capture;
  EXPECT_TRUE(usage_requested("?", "TAKE [<file>]"));
  EXPECT_FALSE(usage_requested("??", "not written"));
  EXPECT_FALSE(usage_requested("a?", "not written"));
  EXPECT_FALSE(usage_requested(nullptr, "not written"));
  EXPECT_EQ(capture.take(), "TAKE [<file>]\n");
}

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
