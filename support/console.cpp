// Console input.
#include "support/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "support/interrupt.h"
#include "support/output.h"

namespace veldarin {

bool read_console_line(char* area, std::size_t size) {
  flush_output();
  ignore_interrupts();
  std::size_t kept = 0;
  const std::size_t limit = std::min(size, kConsoleLineLimit);
  int c;
  bool any = false;
  while ((c = std::getchar()) != EOF && c != '\n') {
    any = true;
    if (kept < limit) area[kept++] = static_cast<char>(c);
  }
  area[kept] = '\0';
  // A terminal's own echo already ended a line typed with the end-of-line
  // key; input from a pipe or file is not echoed, and a line cut short by the
  // end of the input (Ctrl-D at a terminal) is not ended by the echo, so those
  // are ended here for the output to start on a line of its own.
  if (c == EOF || isatty(STDIN_FILENO) == 0) write_screen("\n");
  install_interrupt_handler();
  return c != EOF || any;
}

namespace {

LineEditor* line_editor = nullptr;

bool read_edited_line(const char* prompt, char* area, std::size_t size) {
  flush_output();
  const std::optional<std::string> line = line_editor->edit_line(prompt);
  const std::size_t kept = line ? std::min({line->size(), size, kConsoleLineLimit}) : 0;
  if (line) line->copy(area, kept);
  area[kept] = '\0';
  if (!line) write_screen("\n");
  return line.has_value();
}

}  // namespace

void set_line_editor(LineEditor* editor) { line_editor = editor; }

bool prompt_console_line(const char* prompt, char* area, std::size_t size) {
  if (line_editor != nullptr) return read_edited_line(prompt, area, size);
  write_screen(prompt);
  return read_console_line(area, size);
}

}  // namespace veldarin
