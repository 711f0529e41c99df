// LOG and CLOSE: at most one log file is open. The open file lives with the
// output functions (support/output.h), its name in the settings. A log that
// cannot be written is reported once, with the system's reason, and closed.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "commands/settings.h"
#include "support/input_files.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/arguments.h"

namespace veldarin {
namespace {

constexpr const char* kDefaultLogName = "veldarin.log";

// Closes the open log, if any, and reports ERROR 118 when something written
// to it was lost. Returns true when a log was open.
bool close_open_log() {
  FILE* open = log_file();
  if (open == nullptr) return false;
  set_log_file(nullptr);
  const int error = close_stream(open);
  if (error != 0) {
    const std::optional<std::string>& name = settings().log_file_name;
    report_message(118, no_place(), name ? name->c_str() : "", std::strerror(error));
  }
  return true;
}

// Closes the open log, if any, and forgets its name; warns with the name
// because the user may not expect the earlier recording to stop.
void close_existing_log() {
  close_open_log();
  std::optional<std::string>& name = settings().log_file_name;
  if (name) {
    report_message(115, no_place(), name->c_str());
    name.reset();
  }
}

}  // namespace

void open_log(const char* name) {
  if (usage_requested(name, "LOG [<file>] (default is veldarin.log)")) return;
  close_existing_log();
  const char* file_name = name != nullptr ? name : kDefaultLogName;
  // Creating the log would empty a command file that is still being read.
  FILE* opened = names_command_file(file_name) ? nullptr : std::fopen(file_name, "w");
  if (opened == nullptr) {
    report_message(110, no_place(), file_name, "LOG");
    return;
  }
  set_log_file(opened);
  settings().log_file_name = file_name;
}

void close_log() {
  std::optional<std::string>& name = settings().log_file_name;
  if (log_file() == nullptr && !name) {
    report_message(114, no_place());
    return;
  }
  close_open_log();
  name.reset();
}

void check_log_file() {
  FILE* open = log_file();
  if (open == nullptr || write_error(open) == 0) return;
  close_open_log();
  settings().log_file_name.reset();
}

void finish_log() {
  if (close_open_log()) settings().log_file_name.reset();
}

}  // namespace veldarin
