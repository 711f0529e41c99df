// Rounding of the elapsed-time line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "commands/timing.h"

namespace veldarin {
namespace {

// Each TimeStamp is written as seconds, then milliseconds: {100, 0} to {100, 5} is 0.005 seconds,
// which prints as 0.01.
struct ElapsedCase {
  const char* name;
  TimeStamp start;
  TimeStamp stop;
  const char* expected;
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const ElapsedCase& c, std::ostream* os) { *os << c.name; }

// {100, 0} to {101, 995} is 1.995 seconds, which rounds up into the whole seconds. {100, 900} to
// {101, 100} borrows 1000 ms and gives 0.200.
const ElapsedCase kElapsedCases[] = {
    {"four_ms_rounds_down", {100, 0}, {100, 4}, "  Elapsed time = 0.00 seconds\n"},
    {"five_ms_rounds_up", {100, 0}, {100, 5}, "  Elapsed time = 0.01 seconds\n"},
    {"carry_into_seconds", {100, 0}, {101, 995}, "  Elapsed time = 2.00 seconds\n"},
    {"borrow_across_a_second", {100, 900}, {101, 100}, "  Elapsed time = 0.20 seconds\n"},
    {"whole_seconds", {100, 250}, {112, 250}, "  Elapsed time = 12.00 seconds\n"},
};

class ElapsedTime : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedTime, RoundsToTheNearestHundredth) {
  const ElapsedCase& c = GetParam();
  char text[64];
  // The buffer size is passed with the buffer so the text can be kept within it.
  format_elapsed_time(c.start, c.stop, text, sizeof text);
  EXPECT_STREQ(text, c.expected);
}

// gtest allows only letters, digits and underscores in parameter names, so the case names are
// written with underscores.
INSTANTIATE_TEST_SUITE_P(Intervals, ElapsedTime, ::testing::ValuesIn(kElapsedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veldarin
