// SYSTEM and EDIT: hand a command line to the system's command processor and
// wait for it. The child's output is not captured and nothing is logged.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "commands/commands.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/arguments.h"

namespace veldarin {
namespace {

constexpr const char* kFallbackShell = "/bin/sh";
constexpr const char* kFallbackEditor = "vi";

// Returns the value of environment variable `name`, or nullptr when it is
// unset or empty: an empty value names no program.
const char* environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

const char* interactive_shell() {
  if (const char* shell = environment_value("SHELL")) return shell;
  if (const char* comspec = environment_value("COMSPEC")) return comspec;
  return kFallbackShell;
}

// Appends `text` to `line` as one single-quoted word of the command
// processor, so that nothing in it (blanks, quotes, ";", "$") is interpreted.
void append_quoted(std::string& line, std::string_view text) {
  line += '\'';
  for (char c : text) {
    if (c == '\'') {
      line += "'\\''";
    } else {
      line += c;
    }
  }
  line += '\'';
}

// Runs `command_line` and waits; only a command processor that could not be
// started is reported, any status of the command itself is its own affair.
// The program ignores SIGPIPE; an ignored signal stays ignored in the
// programs started, so its usual effect is given back to them meanwhile.
void run_command_line(const char* command_line) {
  flush_output();
  std::signal(SIGPIPE, SIG_DFL);
  const int status = std::system(command_line);
  const int cause = errno;
  std::signal(SIGPIPE, SIG_IGN);
  if (status < 0) print_screen("VELDARIN: %s\n", std::strerror(cause));
}

}  // namespace

void system_command(const char* text) {
  const char* command = text != nullptr ? text : "";
  while (is_white(static_cast<unsigned char>(*command))) ++command;
  if (*command == '\0') {
    command = interactive_shell();
    write_screen("Type EXIT to return to VELDARIN\n");
  }
  run_command_line(command);
}

void edit_command(const char* name) {
  if (name == nullptr) {
    report_message(116, no_place());
    return;
  }
  if (usage_requested(name, "EDIT <file> (no default filename or type)")) return;
  const char* editor = environment_value("EDITOR");
  std::string command_line = editor != nullptr ? editor : kFallbackEditor;
  // The line is the one a user would type, "EDITOR name". A name starting
  // with "-" or "+" could be read as an option or a command to run (vi's
  // "+cmd"), so such a name goes as "./name", which every editor opens as a
  // file; "--" is not used, since not every editor takes it.
  command_line += ' ';
  append_quoted(command_line, name[0] == '-' || name[0] == '+' ? std::string("./") + name : std::string(name));
  run_command_line(command_line.c_str());
}

}  // namespace veldarin
