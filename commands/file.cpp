// FILE GENERATE and FILE RECOGNIZE: run the engine over every form of an
// input file and write each form with its result list to an output file, or
// to the screen. FILE COMPARE leads to the COMPARE command.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "commands/process.h"
#include "commands/progress_dots.h"
#include "commands/settings.h"
#include "commands/timing.h"
#include "engine/generator.h"
#include "engine/recognizer.h"
#include "rules/language.h"
#include "support/file_handle.h"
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

// What differs between FILE GENERATE and FILE RECOGNIZE.
struct BatchMode {
  const char* command_name;
  const char* usage;
  Engine engine;
};

const BatchMode kFileGenerate{"FILE GENERATE",
                              "FILE GENERATE <infile> [<outfile>] (no default filename or type)",
                              generate};
const BatchMode kFileRecognize{"FILE RECOGNIZE",
                               "FILE RECOGNIZE <infile> [<outfile>] (no default filename or type)",
                               recognize};

// The output file of a running FILE command. It stays recorded in the
// settings while it is written, so that the interrupt handling can close it;
// whoever finds it still recorded closes it and clears the record, so an
// interrupt passing through here never leads to a second close.
class RecordedOutput {
 public:
  RecordedOutput() = default;
  RecordedOutput(const RecordedOutput&) = delete;
  RecordedOutput& operator=(const RecordedOutput&) = delete;
  ~RecordedOutput() { close(); }

  // Records `file` as the output being written; takes it over.
  void record(FILE* file) {
    file_ = file;
    settings().file_output = file;
  }

  // Closes the file and clears the record, unless someone already did.
  // Returns the reason something written was lost (an errno value), or 0.
  int close() {
    int error = 0;
    if (file_ != nullptr && settings().file_output == file_) {
      settings().file_output = nullptr;
      error = close_stream(file_);
    }
    file_ = nullptr;
    return error;
  }

  FILE* file() const { return file_; }

 private:
  FILE* file_ = nullptr;  // owned while recorded
};

// Opens the output file and records it, or reports ERROR 110 and leaves the
// output on the screen. A file already in use is refused before it is
// opened for writing: creating the output would empty the input or a command
// file being read, or write the results into the open log through a second
// handle.
void open_output(const BatchMode& mode, FILE* input, const std::string& name, RecordedOutput& output) {
  FILE* log = log_file();
  const bool in_use = is_same_file(input, name.c_str()) ||
                      (log != nullptr && is_same_file(log, name.c_str())) ||
                      names_command_file(name.c_str());
  FILE* file = in_use ? nullptr : std::fopen(name.c_str(), "w");
  if (file == nullptr) {
    report_message(110, no_place(), name.c_str(), mode.command_name);
    return;
  }
  output.record(file);
}

// Runs the engine on one form and writes the form and its results to the
// output, with a progress dot when the output is a file, and to the log.
void process_form(const BatchMode& mode, const char* form, FILE* output, ProgressDots& dots) {
  write_to(output, form);
  write_to(output, "\n");
  write_log(form);
  write_log("\n");
  const ResultList results = run_engine(mode.engine, form);
  print_result_list(results, output);
  if (output != stderr) dots.dot();
  if (log_file() != nullptr) print_result_list(results, log_file());
}

// Reports ERROR 117 for the output file named `name`, whose writing failed
// for `error`.
void report_lost_output(const BatchMode& mode, const std::string& name, int error) {
  report_message(117, no_place(), name.c_str(), mode.command_name, std::strerror(error));
}

// Stops the command as an interrupt does when the output file has failed:
// whatever followed would be lost as well.
void abandon_on_write_error(const BatchMode& mode, FILE* output, const std::string& output_name) {
  if (output == stderr) return;
  if (const int error = write_error(output)) {
    report_lost_output(mode, output_name, error);
    throw Interrupted{};
  }
}

// In a UTF-8 language a line that is not UTF-8 is refused on its own, with
// ERROR 121, as it is read: the input may be a pipe, which cannot be read twice.
bool is_readable_line(const char* line, long line_counter, const std::string& input_name) {
  if (!language().characters.is_utf8() || is_valid_utf8(line)) return true;
  report_message(121, at_line(line_counter, input_name.c_str()));
  return false;
}

void process_input(const BatchMode& mode, FILE* input, const std::string& input_name, FILE* output,
                   const std::string& output_name) {
  ProgressDots dots;
  long line_counter = 0;
  while (char* line = read_line(input, line_counter, settings().comment_char)) {
    check_interrupt();
    if (!is_readable_line(line, line_counter, input_name)) continue;
    const char* form = next_token(line, command_delimiters);
    if (form == nullptr) continue;
    process_form(mode, form, output, dots);
    abandon_on_write_error(mode, output, output_name);
    check_log_file();
  }
  if (dots.touched()) write_screen("\n");
}

void run_batch(const BatchMode& mode) {
  const char* input_word = next_command_word();
  const char* output_word = next_command_word();
  if (input_word == nullptr) {
    report_message(108, no_place(), mode.command_name);
    return;
  }
  if (usage_requested(input_word, mode.usage)) return;
  // The words may lie in the line buffer that reading the input reuses.
  const std::string input_name(input_word);
  const std::optional<std::string> output_name =
      output_word ? std::optional<std::string>(output_word) : std::nullopt;

  FileHandle input(open_input_file(input_name.c_str()));
  if (!input) {
    report_message(109, no_place(), input_name.c_str(), mode.command_name);
    return;
  }
  RecordedOutput output;
  if (output_name) open_output(mode, input.get(), *output_name, output);
  const bool timing = settings().timing;
  if (timing) start_timer();
  process_input(mode, input.get(), input_name, output.file() != nullptr ? output.file() : stderr,
                output_name.value_or(""));
  if (timing) stop_timer();
  input.reset();
  flush_output();
  if (const int error = output.close()) report_lost_output(mode, *output_name, error);
  if (timing) print_elapsed_time();
}

}  // namespace

void file_command() {
  char* keyword = next_command_word();
  switch (lookup_command_keyword(keyword, file_table, "FILE", "Type HELP FILE for more help")) {
    case KW_COMPARE:
      compare_command();
      break;
    case KW_GENERATE:
      run_batch(kFileGenerate);
      break;
    case KW_RECOGNIZE:
      run_batch(kFileRecognize);
      break;
    default:
      break;
  }
}

}  // namespace veldarin
