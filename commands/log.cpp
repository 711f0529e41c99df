// LOG and CLOSE: at most one log file is open. The open file lives with the
// output functions (support/output.h), its name in the settings.
#include <cstdio>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "commands/settings.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/arguments.h"

namespace veldarin {
namespace {

constexpr const char* kDefaultLogName = "veldarin.log";

// Closes the open log, if any, and forgets its name; warns with the name
// because the user may not expect the earlier recording to stop.
void close_existing_log() {
  if (FILE* open = log_file()) {
    set_log_file(nullptr);
    std::fclose(open);
  }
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
  FILE* opened = std::fopen(file_name, "w");
  if (opened == nullptr) {
    report_message(110, no_place(), file_name, "LOG");
    return;
  }
  set_log_file(opened);
  settings().log_file_name = file_name;
}

void close_log() {
  FILE* open = log_file();
  std::optional<std::string>& name = settings().log_file_name;
  if (open == nullptr && !name) {
    report_message(114, no_place());
    return;
  }
  set_log_file(nullptr);
  if (open != nullptr) std::fclose(open);
  name.reset();
}

}  // namespace veldarin
