// COMPARE and FILE COMPARE: run the engine over test data and report, item by
// item, where the results agree with what the file expects. Agreeing items
// show as dots unless VERBOSE is on; disagreements are printed in full.
#include "commands/compare.h"

#include <memory>
#include <utility>

#include "commands/commands.h"
#include "commands/process.h"
#include "commands/progress_dots.h"
#include "commands/settings.h"
#include "commands/timing.h"
#include "engine/generator.h"
#include "engine/recognizer.h"
#include "rules/language.h"
#include "support/file_handle.h"
#include "support/file_names.h"
#include "support/input_files.h"
#include "support/interrupt.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/arguments.h"
#include "words/keywords.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// One line of a test file split at its first word.
struct SplitLine {
  std::string_view first_word;  // empty for a blank line
  std::string_view rest;        // after the word, leading blanks skipped
};

SplitLine split_first_word(const char* line) {
  const char* start = line;
  while (*start != '\0' && is_white(static_cast<unsigned char>(*start))) ++start;
  const char* end = start;
  while (*end != '\0' && !is_white(static_cast<unsigned char>(*end))) ++end;
  const char* rest = end;
  while (*rest != '\0' && is_white(static_cast<unsigned char>(*rest))) ++rest;
  return {std::string_view(start, static_cast<std::size_t>(end - start)), std::string_view(rest)};
}

// Returns a form of the test file as results are compared with it: in NFC
// when the language reads UTF-8.
std::string as_compared(std::string_view form) {
  return language().characters.is_utf8() ? nfc(form) : std::string(form);
}

// Reads the lines of a test file. When the language reads UTF-8 and the
// file could not be checked ahead (a pipe, which cannot be read twice), each
// line is checked as it is read: at one that is not UTF-8, ERROR 401 is
// reported and the file ends there.
class TestLines {
 public:
  TestLines(FILE* file, const char* name, long& line_counter, bool checks_each)
      : file_(file), name_(name), line_counter_(line_counter), checks_each_(checks_each) {}

  const char* next() {
    if (bad_) return nullptr;
    const char* line = read_line(file_, line_counter_, settings().comment_char);
    if (line != nullptr && checks_each_ && !is_valid_utf8(line)) {
      report_message(401, at_line(line_counter_, name_));
      bad_ = true;
      return nullptr;
    }
    return line;
  }
  long line_counter() const { return line_counter_; }
  bool bad() const { return bad_; }

 private:
  FILE* file_;
  const char* name_;
  long& line_counter_;
  bool checks_each_;
  bool bad_ = false;
};

ExpectedList read_expected_lines(TestLines& lines) {
  ExpectedList expected;
  while (const char* line = lines.next()) {
    const SplitLine split = split_first_word(line);
    if (split.first_word.empty()) break;
    ExpectedForm form;
    form.form = as_compared(split.first_word);
    if (!split.rest.empty()) form.gloss = std::string(split.rest);
    expected.push_back(std::move(form));
  }
  return expected;
}

// Prints a GENERATE or RECOGNIZE group whose results disagree with the file.
void print_group(const std::string& input, long number, const ExpectedList& expected,
                 const ResultList& results) {
  print_compare_line(std::nullopt, input.c_str(), number++);
  for (const ExpectedForm& form : expected) {
    const std::string_view gloss = form.gloss ? std::string_view(*form.gloss) : std::string_view();
    print_compare_line(CompareRecord{form.form, gloss}, form.matched ? ":OK" : ":Not in result list",
                       number++);
  }
  for (const Result& result : results) {
    if (!result.matched) {
      print_compare_line(CompareRecord{result.form, result.gloss}, ":In result list but not in file",
                         number);
    }
  }
  if (results.empty()) print_compare_line(CompareRecord{"*** NONE ***", {}}, nullptr, number);
  print_compare_line(std::nullopt, nullptr, number);
}

long count_disagreements(const ExpectedList& expected, const ResultList& results) {
  long count = 0;
  for (const ExpectedForm& form : expected) count += form.matched ? 0 : 1;
  for (const Result& result : results) count += result.matched ? 0 : 1;
  return count;
}

// The GENERATE and RECOGNIZE modes: groups of an input form and its expected
// results, separated by blank lines. Counts the groups that agreed and failed.
// A group with results agrees when every result and expected line match; one
// without results fails, unless `negative_groups_agree` and the group expects
// nothing (a form that must not be found), which is not printed then.
CompareCounts compare_groups(TestLines& lines, Engine engine, bool negative_groups_agree) {
  const Settings& current = settings();
  if (current.timing) start_timer();
  ProgressDots dots;
  CompareCounts counts;
  while (const char* line = lines.next()) {
    check_interrupt();
    const SplitLine split = split_first_word(line);
    if (split.first_word.empty()) continue;
    // The next read_line call overwrites the line, so the form is kept apart.
    const std::string input(split.first_word);
    const long number = lines.line_counter();
    ResultList results = run_engine(engine, input);
    ExpectedList expected = read_expected_lines(lines);
    for (ExpectedForm& form : expected) mark_first_match(form, results);
    const bool found_none_as_expected = negative_groups_agree && expected.empty() && results.empty();
    const bool agrees =
        count_disagreements(expected, results) == 0 && (!results.empty() || found_none_as_expected);
    ++(agrees ? counts.agreed : counts.failed);
    if (!current.verbose && agrees) {
      dots.dot();
    } else {
      print_group(input, number, expected, results);
      dots.break_row();
    }
    check_log_file();
  }
  if (current.timing) stop_timer();
  write_screen("\n");
  return counts;
}

// Tallies of a PAIRS run. Wide enough for files of any practical size.
struct PairTotals {
  long forms = 0;
  long recognizer_errors = 0;
  long recognizer_ok = 0;
  long generator_errors = 0;
  long generator_ok = 0;
};

// How one pair fared in each direction.
struct PairCheck {
  long recognized_matches = 0;  // recognized results equal to the lexical form
  std::size_t recognized_count = 0;
  long generated_matches = 0;   // generated results equal to the surface form
  std::size_t generated_count = 0;

  bool failed() const { return recognized_matches == 0 || generated_matches == 0; }
};

PairCheck check_pair(const std::string& lexical, const std::string& surface) {
  const ResultList generated = run_engine(generate, lexical);
  const ResultList recognized = run_engine(recognize, surface);
  return {count_form_matches(recognized, as_compared(lexical)), recognized.size(),
          count_form_matches(generated, as_compared(surface)), generated.size()};
}

void add_to_totals(const PairCheck& check, PairTotals& totals) {
  ++totals.forms;
  if (check.recognized_matches == 0) {
    ++totals.recognizer_errors;
  } else {
    ++totals.recognizer_ok;
  }
  if (check.generated_matches == 0) {
    ++totals.generator_errors;
  } else {
    ++totals.generator_ok;
  }
}

// Returns the verdict on `matches` of `total` results in one direction.
std::string pair_verdict(long matches, std::size_t total, const char* failure,
                         const char* results_word) {
  if (matches == 0) return failure;
  if (matches == 1 && total == 1) return ":OK";
  char text[96];
  std::snprintf(text, sizeof text, ":OK (matches %ld of %zu %s)", matches, total, results_word);
  return text;
}

void print_pair(const std::string& lexical, const std::string& surface, long number,
                const PairCheck& check) {
  const std::string recognizer_verdict =
      pair_verdict(check.recognized_matches, check.recognized_count,
                   ":Not recognized from surface form", "recognized");
  const std::string generator_verdict =
      pair_verdict(check.generated_matches, check.generated_count,
                   ":Not generated from lexical form", "generated");
  print_compare_line(CompareRecord{lexical, {}}, recognizer_verdict.c_str(), number);
  print_compare_line(CompareRecord{surface, {}}, generator_verdict.c_str(), number + 1);
}

void print_pair_summary(const PairTotals& totals) {
  print_log("\nSummary of results for %ld forms:", totals.forms);
  print_log("\n   Recognizer: %3ld errors  %3ld ok", totals.recognizer_errors, totals.recognizer_ok);
  print_log("\n   Generator:  %3ld errors  %3ld ok", totals.generator_errors, totals.generator_ok);
  print_screen("\nSummary of results for %ld forms:\n", totals.forms);
  print_screen("   Recognizer: %3ld errors  %3ld ok\n", totals.recognizer_errors, totals.recognizer_ok);
  print_screen("   Generator:  %3ld errors  %3ld ok\n", totals.generator_errors, totals.generator_ok);
}

// The PAIRS mode: a lexical form line directly followed by its surface form
// line, both directions checked. Counts the pairs that agreed both ways and
// those that failed in either direction or lacked their surface form.
CompareCounts compare_pairs(TestLines& lines, const std::string& file_name) {
  const Settings& current = settings();
  if (current.timing) start_timer();
  PairTotals totals;
  ProgressDots dots;
  CompareCounts counts;
  bool last_pair_failed = false;
  while (const char* line = lines.next()) {
    check_interrupt();
    const SplitLine lexical_line = split_first_word(line);
    if (lexical_line.first_word.empty()) {
      // After a failed pair the blank lines up to the next pair are shown too.
      if (current.verbose || last_pair_failed) print_compare_line(std::nullopt, nullptr, lines.line_counter());
      continue;
    }
    // The next read_line call overwrites the line, so the form is kept apart.
    const std::string lexical(lexical_line.first_word);
    const long number = lines.line_counter();
    const char* surface_text = lines.next();
    if (lines.bad()) break;
    const SplitLine surface_line = split_first_word(surface_text != nullptr ? surface_text : "");
    if (surface_line.first_word.empty()) {
      report_message(400, at_line(lines.line_counter(), file_name.c_str()));
      ++counts.failed;
      if (surface_text == nullptr) break;
      continue;
    }
    const std::string surface(surface_line.first_word);
    const PairCheck check = check_pair(lexical, surface);
    add_to_totals(check, totals);
    if (!current.verbose && !check.failed()) {
      dots.dot();
    } else {
      dots.break_row();
      print_pair(lexical, surface, number, check);
    }
    last_pair_failed = check.failed();
    ++(last_pair_failed ? counts.failed : counts.agreed);
    check_log_file();
  }
  if (current.timing) stop_timer();
  print_pair_summary(totals);
  return counts;
}

// What differs between the three modes.
struct CompareMode {
  int code;
  const char* usage;
  const char* default_name;
  const char* default_type;
  const char* command_name;
};

constexpr CompareMode kModes[] = {
    {KW_GENERATE, "COMPARE GENERATE [<file>] (default name is data.gen, default type is .gen)",
     "data.gen", ".gen", "[FILE] COMPARE GENERATE"},
    {KW_RECOGNIZE, "COMPARE RECOGNIZE [<file>] (default name is data.rec, default type is .rec)",
     "data.rec", ".rec", "[FILE] COMPARE RECOGNIZE"},
    {KW_PAIRS, "COMPARE PAIRS [<file>] (default name is data.pai, default type is .pai)",
     "data.pai", ".pai", "[FILE] COMPARE PAIRS"},
};

const CompareMode* find_mode(int code) {
  for (const CompareMode& mode : kModes) {
    if (mode.code == code) return &mode;
  }
  return nullptr;
}

CompareCounts run_mode(const CompareMode& mode, TestLines& lines, const std::string& file_name,
                       const CompareRun& run) {
  switch (mode.code) {
    case KW_GENERATE: return compare_groups(lines, generate, run.negative_groups_agree);
    case KW_RECOGNIZE: return compare_groups(lines, recognize, run.negative_groups_agree);
    default: return compare_pairs(lines, file_name);
  }
}

}  // namespace

ExpectedList read_expected_forms(FILE* file, long& line_counter) {
  TestLines lines(file, "", line_counter, false);
  return read_expected_lines(lines);
}

bool mark_first_match(ExpectedForm& expected, ResultList& results) {
  const std::string_view gloss = expected.gloss ? std::string_view(*expected.gloss) : std::string_view();
  for (Result& result : results) {
    if (result.form == expected.form && result.gloss == gloss) {
      result.matched = true;
      expected.matched = true;
      return true;
    }
  }
  return false;
}

long count_form_matches(const ResultList& results, std::string_view text) {
  long count = 0;
  for (const Result& result : results) {
    if (result.form == text) ++count;
  }
  return count;
}

std::string compare_line_text(const std::optional<CompareRecord>& record, const char* message,
                              long number) {
  char head[32];
  std::snprintf(head, sizeof head, "\n%3ld.", number);
  std::string text(head);
  const bool has_message = message != nullptr && *message != '\0';
  if (!record) {
    if (has_message) text.append(" ").append(message);
    return text;
  }
  const bool utf8 = language().characters.is_utf8();
  std::size_t width = 0;
  for (const std::string_view part : {record->form, record->gloss}) {
    if (part.empty()) continue;
    text.append("   ").append(part);
    width += 3 + (utf8 ? text_width(part) : part.size());
  }
  if (has_message) {
    if (width < kMessageColumn) text.append(kMessageColumn - width, ' ');
    text.append(" ").append(message);
  }
  return text;
}

void print_compare_line(const std::optional<CompareRecord>& record, const char* message,
                        long number) {
  write_logged(compare_line_text(record, message, number));
}

void compare_command() {
  char* keyword = next_command_word();
  const int code = lookup_command_keyword(keyword, compare_table, "[FILE] COMPARE",
                                          "Type HELP [FILE] COMPARE for more help");
  const CompareMode* mode = find_mode(code);
  if (mode == nullptr) return;
  const char* file_word = next_command_word();
  if (usage_requested(file_word, mode->usage)) return;
  compare_file(code, *default_file_name(file_word, mode->default_name, mode->default_type));
}

std::optional<CompareCounts> compare_file(int mode_code, const std::string& file_name, const CompareRun& run) {
  const CompareMode* mode = find_mode(mode_code);
  FileHandle file(open_input_file(file_name.c_str()));
  if (!file) {
    report_message(109, no_place(), file_name.c_str(), run.command_name ? run.command_name : mode->command_name);
    return std::nullopt;
  }
  const bool utf8 = language().characters.is_utf8();
  if (utf8 && !check_utf8_lines(file.get(), file_name.c_str(), settings().comment_char, 401)) {
    return std::nullopt;
  }
  // A pipe was not read ahead: its lines are checked as they come.
  long line_counter = 0;
  TestLines lines(file.get(), file_name.c_str(), line_counter, utf8 && std::ftell(file.get()) < 0);
  const CompareCounts counts = run_mode(*mode, lines, file_name, run);
  file.reset();
  if (settings().timing) print_elapsed_time();
  if (lines.bad()) return std::nullopt;
  return counts;
}

}  // namespace veldarin
