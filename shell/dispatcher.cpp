// The command dispatcher.
#include "shell/dispatcher.h"

#include <string>

#include "commands/commands.h"
#include "commands/pair_test.h"
#include "commands/settings.h"
#include "commands/synthesis.h"
#include "commands/why_not.h"
#include "rules/language.h"
#include "shell/command_files.h"
#include "support/console.h"
#include "support/interrupt.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/arguments.h"
#include "words/keywords.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

constexpr std::size_t kConsoleAreaSize = kConsoleAreaBytes - 1;

// Room for one console line and its terminating zero.
char console_area[kConsoleAreaSize + 1];

// Where a command line was read from, and the line itself.
struct CommandLine {
  char* text = nullptr;     // changeable; nullptr when there is none
  bool from_file = false;   // read from a command file
  bool end_of_input = false; // the console input has run out
};

CommandLine read_from_command_file() {
  CommandFileStack& stack = command_files();
  char* line = stack.next_line(settings().comment_char);
  if (line != nullptr) print_screen("%s%s\n", kPrompt, line);
  return {line, true, false};
}

CommandLine read_from_console() {
  set_console_counts_utf8(language().characters.is_utf8());
  if (!prompt_console_line(kPrompt, console_area, kConsoleAreaSize)) return {nullptr, false, true};
  // Ctrl-C is ignored while the line is typed; one that slipped in just
  // before the prompt must not cut short the command typed after it.
  clear_interrupt();
  return {console_area, false, false};
}

CommandLine read_command_line() {
  CommandFileStack& stack = command_files();
  stack.close_finished();
  return stack.empty() ? read_from_console() : read_from_command_file();
}

// The text SYSTEM runs: what follows the command word in the unsplit line,
// starting with the blank after it.
const char* text_after_command_word(const std::string& copy) {
  const char* at = copy.c_str();
  while (*at != '\0' && is_white(static_cast<unsigned char>(*at))) ++at;
  while (*at != '\0' && !is_white(static_cast<unsigned char>(*at))) ++at;
  return at;
}

void system_from_line(const std::string& copy) {
  if (usage_requested(next_command_word(),
                      "SYSTEM [<command>] (default is DOS shell, type EXIT to return to VELDARIN)")) {
    return;
  }
  system_command(text_after_command_word(copy));
}

// Runs the command of `code`. Returns 0 for EXIT and QUIT, else 1.
int run_command(int code, const std::string& copy) {
  switch (code) {
    case KW_CLOSE: close_log(); break;
    case KW_COMPARE: compare_command(); break;
    case KW_EDIT: edit_command(next_command_word()); break;
    case KW_QUIT: return 0;
    case KW_FILE: file_command(); break;
    case KW_GENERATE: generate_command(next_command_word()); break;
    case KW_HELP: help_command(); break;
    case KW_INFLECT: inflect_command(next_token(nullptr, nullptr)); break;
    case KW_LIST: list_command(); break;
    case KW_LOAD: load_command(); break;
    case KW_LOG: open_log(next_command_word()); break;
    case KW_NEW: new_language(); break;
    case KW_PAIR: pair_command(); break;
    case KW_RECOGNIZE: recognize_command(next_command_word()); break;
    case KW_SET: set_command(); break;
    case KW_SHOW: show_command(); break;
    case KW_STATUS: show_status(); break;
    case KW_SYSTEM: system_from_line(copy); break;
    case KW_TAKE: take_command(next_command_word()); break;
    case KW_WHY: why_command(); break;
    default: break;  // the command table holds no other code
  }
  return 1;
}

// A word that is no command: the "!" form, or an error that abandons the
// command file the line came from.
void reject_command(const char* word, const std::string& copy, bool from_file) {
  if (copy[0] == '!') {
    system_command(copy.c_str() + 1);
  } else if (from_file) {
    report_message(113, no_place(), word);
    command_files().drop_innermost();
  } else {
    report_message(102, no_place(), word);
  }
}

}  // namespace

int dispatch_command() {
  const CommandLine line = read_command_line();
  if (line.end_of_input) return 0;
  if (line.text == nullptr || line.text[0] == '\0') return 1;
  const std::string copy(line.text);
  char* word = next_token(line.text, command_delimiters);
  const int code = lookup_keyword(word, command_table, "Command");
  switch (code) {
    case LOOKUP_MISSING: return 1;
    case LOOKUP_AMBIGUOUS: report_message(101, no_place(), word); return 1;
    case LOOKUP_LISTED: write_screen("Type HELP for more help\n"); return 1;
    case LOOKUP_INVALID: reject_command(word, copy, line.from_file); return 1;
    default: return run_command(code, copy);
  }
}

}  // namespace veldarin
