// What FILE GENERATE and FILE RECOGNIZE write for each input line: the form
// and its results to the output file (or the screen) and the log, a progress
// dot, and the messages. The forms may be searched on this thread or on
// worker threads; either way everything is written here, in input order, by
// the same calls.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "commands/progress_dots.h"
#include "engine/results.h"

namespace veldarin {

class BatchOutput {
 public:
  // `output` is the output file, or stderr for the screen; `output_name` is
  // its name as typed and `input_name` the input file's.
  BatchOutput(const char* command_name, FILE* output, std::string output_name,
              std::string input_name);

  // The form, before it is searched.
  void form(std::string_view form);

  // The results of the form last written, with a dot when the output is a
  // file.
  void results(const ResultList& results);

  // After each form: stops the command as an interrupt does (ERROR 117, then
  // Interrupted) when the output file has failed, since whatever followed
  // would be lost as well; and closes a log that has failed.
  void end_form();

  // True when `line` can be searched: in a UTF-8 language a line that is not
  // UTF-8 is refused on its own, with ERROR 121 (see refuse_line).
  static bool is_readable(const char* line);

  // Reports ERROR 121 for line `line_number` of the input.
  void refuse_line(long line_number);

  // Ends the row of dots, if any.
  void finish();

 private:
  const char* command_name_;
  FILE* output_;
  std::string output_name_;
  std::string input_name_;
  ProgressDots dots_;
};

// Reports ERROR 117 for the output file `name` of `command_name`, whose
// writing failed for `error` (an errno value).
void report_lost_output(const char* command_name, const std::string& name, int error);

}  // namespace veldarin
