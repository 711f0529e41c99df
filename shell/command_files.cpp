// The command-file stack and TAKE.
#include "shell/command_files.h"

#include "support/file_names.h"
#include "support/input_files.h"
#include "support/interrupt.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "words/arguments.h"

namespace veldarin {

bool CommandFileStack::open(const char* name) {
  if (depth_ == kMaxDepth) return false;
  FILE* file = open_input_file(name);
  if (file == nullptr) return false;
  // The slot may hold a dropped file's counter and ended flag, so it is reset before the new file
  // goes in.
  entries_[depth_] = Entry{};
  entries_[depth_].file.reset(file);
  register_command_file(file);
  ++depth_;
  return true;
}

bool CommandFileStack::innermost_finished() const {
  // Callers must ensure depth_ > 0; a read error finishes a file just as its end does.
  const Entry& entry = entries_[depth_ - 1];
  return entry.ended || std::ferror(entry.file.get()) != 0;
}

void CommandFileStack::close_finished() {
  while (depth_ > 0 && innermost_finished()) drop_innermost();
}

char* CommandFileStack::next_line(char comment_char) {
  Entry& entry = entries_[depth_ - 1];
  char* line = nullptr;
  try {
    line = read_line(entry.file.get(), entry.line_counter, comment_char);
  } catch (const Interrupted&) {
    // A line interrupted while it was read (an endless one) would be read
    // on at the next prompt: the file is given up instead.
    entry.ended = true;
    // Rethrown so the command loop recovers, and the ended mark makes close_finished drop this
    // file before the next read.
    throw;
  }
  if (line == nullptr) entry.ended = true;
  return line;
}

void CommandFileStack::drop_innermost() {
  // Decremented first so that entries_[depth_] names the innermost file being dropped.
  --depth_;
  unregister_command_file(entries_[depth_].file.get());
  entries_[depth_] = Entry{};
}

void CommandFileStack::clear() {
  while (depth_ > 0) drop_innermost();
}

CommandFileStack& command_files() {
  static CommandFileStack stack;
  return stack;
}

void take_command(const char* word) {
  if (usage_requested(word, "TAKE [<file>] (default name is veldarin.tak, default type is .tak)")) {
    return;
  }
  // A default name is given, so default_file_name always returns a value here.
  const std::string name = *default_file_name(word, "veldarin.tak", ".tak");
  CommandFileStack& stack = command_files();
  // Checked before open, whose false result alone could not tell a full stack (ERROR 112) from an
  // unopenable file (ERROR 109).
  if (stack.depth() == CommandFileStack::kMaxDepth) {
    report_message(112, no_place());
    return;
  }
  if (!stack.open(name.c_str())) report_message(109, no_place(), name.c_str(), "TAKE");
}

}  // namespace veldarin
