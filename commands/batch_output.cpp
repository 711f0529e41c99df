// The records of FILE GENERATE and FILE RECOGNIZE.
#include "commands/batch_output.h"

#include <cstring>
#include <utility>

#include "commands/commands.h"
#include "commands/process.h"
#include "commands/settings.h"
#include "rules/character_table.h"
#include "rules/language.h"
#include "support/interrupt.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {

BatchOutput::BatchOutput(const char* command_name, FILE* output, std::string output_name,
                         std::string input_name)
    : command_name_(command_name),
      output_(output),
      output_name_(std::move(output_name)),
      input_name_(std::move(input_name)) {}

// The form goes to the output and the log before its search, so whatever the search writes lands
// after it.
void BatchOutput::form(std::string_view form) {
  write_to(output_, form);
  write_to(output_, "\n");
  write_log(form);
  write_log("\n");
}

void BatchOutput::results(const ResultList& results) {
  print_result_list(results, output_);
  // Dots show only when results go to a file; on the screen the results themselves show progress.
  if (output_ != stderr) dots_.dot();
  if (FILE* log = log_file()) print_result_list(results, log);
}

void BatchOutput::end_form() {
  if (output_ != stderr) {
    // Only a file output is checked, and the check comes before the log's, so a failed output
    // stops the command the way Ctrl-C does.
    if (const int error = write_error(output_)) {
      report_lost_output(command_name_, output_name_, error);
      throw Interrupted{};
    }
  }
  check_log_file();
}

// A language that does not read UTF-8 accepts every line.
bool BatchOutput::is_readable(const char* line) {
  return !language().characters.is_utf8() || is_valid_utf8(line);
}

void BatchOutput::refuse_line(long line_number) {
  report_message(121, at_line(line_number, input_name_.c_str()));
}

void BatchOutput::finish() {
  // The newline is written only when a dot was, so it ends an open row of dots.
  if (dots_.touched()) write_screen("\n");
}

void report_lost_output(const char* command_name, const std::string& name, int error) {
  report_message(117, no_place(), name.c_str(), command_name, std::strerror(error));
}

}  // namespace veldarin
