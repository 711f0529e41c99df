// The pieces of COMPARE reached directly: the layout of a printout line, the
// matching of expected forms against results, the reading of one group of a
// test file, and the rows of progress dots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "commands/compare.h"
#include "commands/progress_dots.h"
#include "tests/harness/stderr_capture.h"

namespace veldarin {
namespace {

// After the dot, a record takes 40 columns: three blanks and the form, then three blanks and the
// gloss if there is one, then padding up to forty. For example "   boxes" is 8 wide, so 32 blanks
// follow, and then one blank and ":OK". Without a record, the message follows the dot after a
// single blank. The number is right-aligned in three places and widens when it needs more, as
// 123456 shows.
TEST(CompareLineText, AlignsTheMessageToColumnFortyAfterTheNumber) {
  // The records only view their texts, so the long ones live here.
  const std::string x37(37, 'x');
  // x30 and y20 with their separators come to 56 columns, which is past forty, so no padding is
  // added and the message follows one blank.
  const std::string x30(30, 'x');
  const std::string y20(20, 'y');
  // The record is optional, which covers the cases that have no record at all. The message may be
  // null, which covers the cases without a message.
  const struct {
    const char* name;
    std::optional<CompareRecord> record;
    const char* message;
    long number;
    std::string expected;
  } cases[] = {
      {"bare number", std::nullopt, nullptr, 7, "\n  7."},
      {"input form", std::nullopt, "box+s", 12, "\n 12. box+s"},
      {"wide number", std::nullopt, "a", 123456, "\n123456. a"},
      {"form only", CompareRecord{"boxes", ""}, ":OK", 3,
       "\n  3.   boxes" + std::string(32, ' ') + " :OK"},
      {"form and gloss", CompareRecord{"box+s", "box(N)+PL"}, ":Not in result list", 4,
       "\n  4.   box+s   box(N)+PL" + std::string(20, ' ') + " :Not in result list"},
      {"exactly forty", CompareRecord{x37, ""}, ":OK", 5, "\n  5.   " + x37 + " :OK"},
      {"beyond forty", CompareRecord{x30, y20}, ":OK", 6, "\n  6.   " + x30 + "   " + y20 + " :OK"},
      {"no message", CompareRecord{"*** NONE ***", ""}, nullptr, 8, "\n  8.   *** NONE ***"},
      {"empty message", CompareRecord{"a", ""}, "", 9, "\n  9.   a"},
      {"empty form", CompareRecord{"", "gloss"}, ":OK", 10,
       "\n 10.   gloss" + std::string(32, ' ') + " :OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null or empty message adds nothing, not even the blank that would stand before it. An
    // empty form drops its separator, so the gloss stands where the form would.
    EXPECT_EQ(compare_line_text(c.record, c.message, c.number), c.expected);
  }
}

// Every result starts unmatched, so a test can see exactly which one mark_first_match flagged.
ResultList results_of(std::initializer_list<std::pair<const char*, const char*>> items) {
  ResultList results;
  for (const auto& [form, gloss] : items) results.push_back(Result{form, gloss, false});
  return results;
}

// Result 0 has the right form but a different gloss, so the first result equal in both is index 1.
// Index 2 is just as equal but stays unmatched, because the search stops at the first hit.
TEST(MarkFirstMatch, MarksOnlyTheFirstResultWithTheSameFormAndGloss) {
  ResultList results = results_of({{"ab", "X"}, {"ab", "AB"}, {"ab", "AB"}});
  ExpectedForm expected{"ab", "AB", false};
  EXPECT_TRUE(mark_first_match(expected, results));
  EXPECT_TRUE(expected.matched);
  EXPECT_FALSE(results[0].matched);
  EXPECT_TRUE(results[1].matched);
  EXPECT_FALSE(results[2].matched);
}

// A result that is already marked can still match, so the second expected form also finds index 0.
TEST(MarkFirstMatch, LetsTwoIdenticalExpectedFormsShareOneResult) {
  ResultList results = results_of({{"boxes", ""}});
  ExpectedForm first{"boxes", std::nullopt, false};
  ExpectedForm second{"boxes", std::nullopt, false};
  EXPECT_TRUE(mark_first_match(first, results));
  EXPECT_TRUE(mark_first_match(second, results));
  EXPECT_TRUE(second.matched);
}

// An absent gloss compares as the empty string. Forms compare case by case and in full, so "A" and
// "ab" both miss "a".
TEST(MarkFirstMatch, TreatsAnAbsentGlossAsEmptyAndComparesExactly) {
  const struct {
    const char* name;
    ExpectedForm expected;
    bool matches;
  } cases[] = {
      {"absent gloss, empty result gloss", {"a", std::nullopt, false}, true},
      {"empty gloss", {"a", std::string(), false}, true},
      {"a gloss where the result has none", {"a", "A", false}, false},
      {"other case", {"A", std::nullopt, false}, false},
      {"longer form", {"ab", std::nullopt, false}, false},
  };
  // c is a copy, so c.expected can be marked without changing the table. Each case gets its own
  // one-result list.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    ResultList results = results_of({{"a", ""}});
    EXPECT_EQ(mark_first_match(c.expected, results), c.matches);
    EXPECT_EQ(c.expected.matched, c.matches);
    EXPECT_EQ(results[0].matched, c.matches);
  }
}

// The gloss is ignored here, but the form is still compared with its case. An empty list gives 0.
TEST(CountFormMatches, CountsEqualFormsWhateverTheirGlosses) {
  const ResultList results = results_of({{"stop+s", "stop(N)+PL"}, {"stop", "x"}, {"stop+s", "stop(V)+3SG"}});
  EXPECT_EQ(count_form_matches(results, "stop+s"), 2);
  EXPECT_EQ(count_form_matches(results, "stop"), 1);
  EXPECT_EQ(count_form_matches(results, "Stop"), 0);
  EXPECT_EQ(count_form_matches(ResultList{}, "stop"), 0);
}

// A test file in a temporary file, read from its start.
class TestFile {
 public:
  // std::tmpfile opens an unnamed file. The rewind makes the reader start at the first line, not
  // after the text just written.
  explicit TestFile(const std::string& content) : file_(std::tmpfile()) {
    std::fputs(content.c_str(), file_);
    std::rewind(file_);
  }
  ~TestFile() { std::fclose(file_); }
  // Copies are removed because two owners would each close file_ in their destructors.
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;
  FILE* get() const { return file_; }

 private:
  FILE* file_;
};

// Lines starting with ';' are skipped, and the outer blanks of a line are trimmed. The form is the
// first word. The gloss is the rest of the line up to a ';', keeping the tabs and runs of blanks
// inside it. line counts each line read, including the blank line that ends the group, so the
// first call reaches 5.
TEST(ReadExpectedForms, ReadsOneGroupUpToABlankLineAndConsumesIt) {
  TestFile file(
      "boxes\n"
      "  box+s     box(N)+PL  \n"
      "; a remark inside the group\n"
      "box+s  a gloss\twith  blanks   ; and a comment\n"
      "\n"
      "next\n");
  long line = 0;
  const ExpectedList group = read_expected_forms(file.get(), line);
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[0].form, "boxes");
  EXPECT_FALSE(group[0].gloss.has_value());
  EXPECT_EQ(group[1].form, "box+s");
  EXPECT_EQ(group[1].gloss, "box(N)+PL");
  EXPECT_EQ(group[2].gloss, "a gloss\twith  blanks");
  for (const ExpectedForm& form : group) EXPECT_FALSE(form.matched);
  EXPECT_EQ(line, 5);

  const ExpectedList rest = read_expected_forms(file.get(), line);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].form, "next");
  EXPECT_EQ(line, 7);  // the attempt that met the end of the file counts
}

// A blank first line ends the group at once, leaving line at 1. An empty file also gives an empty
// group, and its one read attempt still counts.
TEST(ReadExpectedForms, GivesNothingForAGroupWithoutExpectedLines) {
  TestFile blank("\nform\n");
  long line = 0;
  EXPECT_TRUE(read_expected_forms(blank.get(), line).empty());
  EXPECT_EQ(line, 1);
  TestFile empty("");
  line = 0;
  EXPECT_TRUE(read_expected_forms(empty.get(), line).empty());
  EXPECT_EQ(line, 1);
}

// Of 80 dots, 78 fill the first row and the other 2 start a new row after a newline. break_row
// then ends that row, so the next dot opens a third. touched() stays false until the first dot.
TEST(ProgressDots, PutsSeventyEightDotsOnARowAndBreaksTheRowOnRequest) {
  testing::StderrCapture capture;
  ProgressDots dots;
  EXPECT_FALSE(dots.touched());
  for (int i = 0; i < 80; ++i) dots.dot();
  EXPECT_TRUE(dots.touched());
  dots.break_row();
  dots.dot();
  EXPECT_EQ(capture.take(), std::string(78, '.') + "\n.." + "\n.");
}

}  // namespace
}  // namespace veldarin
