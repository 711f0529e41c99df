// Completing a file name typed by the user with a default name and type.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/file_names.h"

namespace veldarin {
namespace {

struct NameCase {
  const char* name;
  const char* argument;
  const char* default_name;
  const char* expected;  // nullptr: no name at all
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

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

}  // namespace
}  // namespace veldarin
