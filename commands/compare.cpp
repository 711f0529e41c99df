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
// results, separated by blank lines. Returns the number of groups that failed.
long compare_groups(FILE* file, Engine engine) {
  const Settings& current = settings();
  if (current.timing) start_timer();
  ProgressDots dots;
  long failures = 0;
  long line_counter = 0;
  while (const char* line = read_line(file, line_counter, current.comment_char)) {
    check_interrupt();
    const SplitLine split = split_first_word(line);
    if (split.first_word.empty()) continue;
    // The next read_line call overwrites the line, so the form is kept apart.
    const std::string input(split.first_word);
    const long number = line_counter;
    ResultList results = run_engine(engine, input);
    ExpectedList expected = read_expected_forms(file, line_counter);
    for (ExpectedForm& form : expected) mark_first_match(form, results);
    const bool agrees = count_disagreements(expected, results) == 0 && !results.empty();
    if (!agrees) ++failures;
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
  return failures;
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
// line, both directions checked. Returns the number of pairs that failed in
// either direction or lacked their surface form.
long compare_pairs(FILE* file, const std::string& file_name) {
  const Settings& current = settings();
  if (current.timing) start_timer();
  PairTotals totals;
  ProgressDots dots;
  long failures = 0;
  bool last_pair_failed = false;
  long line_counter = 0;
  while (const char* line = read_line(file, line_counter, current.comment_char)) {
    check_interrupt();
    const SplitLine lexical_line = split_first_word(line);
    if (lexical_line.first_word.empty()) {
      // After a failed pair the blank lines up to the next pair are shown too.
      if (current.verbose || last_pair_failed) print_compare_line(std::nullopt, nullptr, line_counter);
      continue;
    }
    // The next read_line call overwrites the line, so the form is kept apart.
    const std::string lexical(lexical_line.first_word);
    const long number = line_counter;
    const char* surface_text = read_line(file, line_counter, current.comment_char);
    const SplitLine surface_line = split_first_word(surface_text != nullptr ? surface_text : "");
    if (surface_line.first_word.empty()) {
      report_message(400, at_line(line_counter, file_name.c_str()));
      ++failures;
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
    if (last_pair_failed) ++failures;
    check_log_file();
  }
  if (current.timing) stop_timer();
  print_pair_summary(totals);
  return failures;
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

long run_mode(const CompareMode& mode, FILE* file, const std::string& file_name) {
  switch (mode.code) {
    case KW_GENERATE: return compare_groups(file, generate);
    case KW_RECOGNIZE: return compare_groups(file, recognize);
    default: return compare_pairs(file, file_name);
  }
}

}  // namespace

ExpectedList read_expected_forms(FILE* file, long& line_counter) {
  ExpectedList expected;
  while (const char* line = read_line(file, line_counter, settings().comment_char)) {
    const SplitLine split = split_first_word(line);
    if (split.first_word.empty()) break;
    ExpectedForm form;
    form.form = as_compared(split.first_word);
    if (!split.rest.empty()) form.gloss = std::string(split.rest);
    expected.push_back(std::move(form));
  }
  return expected;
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

std::optional<long> compare_file(int mode_code, const std::string& file_name) {
  const CompareMode* mode = find_mode(mode_code);
  FileHandle file(open_input_file(file_name.c_str()));
  if (!file) {
    report_message(109, no_place(), file_name.c_str(), mode->command_name);
    return std::nullopt;
  }
  if (language().characters.is_utf8() &&
      !check_utf8_lines(file.get(), file_name.c_str(), settings().comment_char, 401)) {
    return std::nullopt;
  }
  const long failures = run_mode(*mode, file.get(), file_name);
  file.reset();
  if (settings().timing) print_elapsed_time();
  return failures;
}

}  // namespace veldarin
