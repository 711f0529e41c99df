// FILE GENERATE and FILE RECOGNIZE: run the engine over every form of an
// input file and write each form with its result list to an output file, or
// to the screen, on one thread or (-j) on several. FILE COMPARE leads to the
// COMPARE command.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "commands/batch_output.h"
#include "commands/batch_threads.h"
#include "commands/commands.h"
#include "commands/process.h"
#include "commands/settings.h"
#include "commands/synthesis.h"
#include "commands/timing.h"
#include "engine/generator.h"
#include "engine/recognizer.h"
#include "lexicon/lexicon.h"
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
  // FILE INFLECT: each line is one analysis, blanks inside it kept, searched
  // on this thread by this instead of the engine.
  ResultList (*analysis_search)(std::string_view analysis) = nullptr;
};

const BatchMode kFileGenerate{"FILE GENERATE",
                              "FILE GENERATE <infile> [<outfile>] (no default filename or type)",
                              generate};
const BatchMode kFileRecognize{"FILE RECOGNIZE",
                               "FILE RECOGNIZE <infile> [<outfile>] (no default filename or type)",
                               recognize};
const BatchMode kFileInflect{"FILE INFLECT",
                             "FILE INFLECT <infile> [<outfile>] (no default filename or type)",
                             nullptr, synthesize_with_settings};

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

// Searches the forms of `input` one after the other, writing each form's
// record before the next line is read.
void process_in_line(const BatchMode& mode, FILE* input, BatchOutput& out) {
  long line_counter = 0;
  while (char* line = read_line(input, line_counter, settings().comment_char)) {
    check_interrupt();
    if (!BatchOutput::is_readable(line)) {
      out.refuse_line(line_counter);
      continue;
    }
    if (mode.analysis_search != nullptr) {
      const std::string_view analysis = trimmed(line);
      if (analysis.empty()) continue;
      out.form(analysis);
      out.results(mode.analysis_search(analysis));
      out.end_form();
      continue;
    }
    const char* form = next_token(line, command_delimiters);
    if (form == nullptr) continue;
    out.form(form);
    out.results(run_engine(mode.engine, form));
    out.end_form();
  }
}

// Threads that search the forms of `input`: the -j count, unless a trace is
// on (a trace is written while its search runs) or the forms are typed at a
// terminal (each is answered before the next is typed).
int search_threads(FILE* input) {
  if (settings().tracing_level > 0 || isatty(fileno(input)) != 0) return 1;
  return settings().threads;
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
  BatchOutput out(mode.command_name, output.file() != nullptr ? output.file() : stderr,
                  output_name.value_or(""), input_name);
  if (mode.analysis_search != nullptr && !lexicon_loaded(language())) {
    report_message(830, no_place());
  } else if (const int threads = mode.engine != nullptr ? search_threads(input.get()) : 1; threads > 1) {
    process_on_threads(mode.engine, threads, input.get(), out);
  } else {
    process_in_line(mode, input.get(), out);
  }
  out.finish();
  if (timing) stop_timer();
  input.reset();
  flush_output();
  if (const int error = output.close()) report_lost_output(mode.command_name, *output_name, error);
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
    case KW_INFLECT:
      run_batch(kFileInflect);
      break;
    default:
      break;
  }
}

}  // namespace veldarin
