// COMPARE: checking the loaded language against test data. Holds the expected
// forms of a test-file group, their matching against a result list, and the
// numbered lines of the full printout.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/results.h"

namespace veldarin {

// One expected result read from a test file.
struct ExpectedForm {
  std::string form;                  // first word of the line
  std::optional<std::string> gloss;  // rest of the line; none for a single word
  bool matched = false;              // set when some result agrees
};

using ExpectedList = std::vector<ExpectedForm>;

// What one printout line shows besides its number: a form and a gloss.
struct CompareRecord {
  std::string_view form;
  std::string_view gloss;  // empty: not shown
};

// Column that the message of a printout line is aligned to (after the number).
inline constexpr std::size_t kMessageColumn = 40;

// Returns the expected forms of one group: the lines of `file` up to a blank
// line (consumed) or the end of the file, in file order, none matched yet.
// Counts every line read in `line_counter`.
ExpectedList read_expected_forms(FILE* file, long& line_counter);

// Marks the first result whose form and gloss equal those of `expected`
// (an absent gloss counts as empty), and `expected` with it. Already matched
// results take part again. Returns true when one was found.
bool mark_first_match(ExpectedForm& expected, ResultList& results);

// Returns the number of results whose form equals `text`; glosses are ignored.
long count_form_matches(const ResultList& results, std::string_view text);

// Returns the text of one printout line: "\n" and the number, then the
// record's form and gloss, each after three spaces, and the message, aligned
// to kMessageColumn when there is a record. An empty message is left out.
std::string compare_line_text(const std::optional<CompareRecord>& record, const char* message,
                              long number);

// Writes compare_line_text to the log (when open) and then to the screen.
void print_compare_line(const std::optional<CompareRecord>& record, const char* message,
                        long number);

// How the pipeline's --compare runs a comparison, where it differs from the
// COMPARE command.
struct CompareRun {
  const char* command_name = nullptr;  // named by ERROR 109; nullptr: the command's own
  // A group without expected lines (a form that must not be found) agrees
  // when the engine finds nothing, instead of failing as at the prompt.
  bool negative_groups_agree = false;
};

// The items of a comparison (groups, or pairs) that agreed and that did not.
struct CompareCounts {
  long agreed = 0;
  long failed = 0;
};

// Runs COMPARE GENERATE, RECOGNIZE or PAIRS (`mode_code` KW_GENERATE,
// KW_RECOGNIZE or KW_PAIRS) over the test data in `file_name`, reporting on
// the screen as the command does. Returns the counts, or nullopt after
// ERROR 109 when the file cannot be opened, or ERROR 401 when a line is not
// UTF-8 in a language that reads it (the items before it are reported).
std::optional<CompareCounts> compare_file(int mode_code, const std::string& file_name, const CompareRun& run = {});

}  // namespace veldarin
