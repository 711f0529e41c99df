// Console input.
#include "support/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "support/interrupt.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {

namespace {

bool counts_utf8 = false;
bool first_line = true;  // the next line read is the input's first
int input_error = 0;     // why standard input could not be read, or 0

// A byte-order mark that begins the input is no part of the first command.
void skip_byte_order_mark(char* area, std::size_t& kept) {
  const std::size_t mark = std::strlen(kByteOrderMark);
  if (kept < mark || std::memcmp(area, kByteOrderMark, mark) != 0) return;
  std::memmove(area, area + mark, kept - mark);
  kept -= mark;
}

// Reports, once, that standard input failed for `error` (an errno value).
void note_input_error(int error) {
  if (input_error != 0) return;
  input_error = error;
  report_message(127, no_place(), std::strerror(error));
}

// True for the bytes that continue a UTF-8 character rather than start one.
bool continues_character(int c) { return (c & 0xC0) == 0x80; }

}  // namespace

void set_console_counts_utf8(bool utf8) { counts_utf8 = utf8; }

int console_input_error() { return input_error; }

bool read_console_line(char* area, std::size_t size) {
  flush_output();
  ignore_interrupts();
  std::size_t kept = 0;
  const std::size_t limit = std::min(size, kConsoleLineLimit);
  std::size_t characters = 0;  // UTF-8: characters begun so far
  bool keeping = true;         // UTF-8: the current character is being kept
  int c;
  bool any = false;
  while ((c = std::getchar()) != EOF && c != '\n') {
    any = true;
    if (!counts_utf8) {
      if (kept < limit) area[kept++] = static_cast<char>(c);
      continue;
    }
    // A character is kept whole, with every byte of it, or not at all.
    if (!continues_character(c)) keeping = characters++ < kConsoleLineLimit;
    // Only a run of stray continuation bytes, which is not UTF-8 anyway, can
    // fill the area before the character limit is reached.
    if (keeping && kept < size) area[kept++] = static_cast<char>(c);
  }
  if (c == EOF && std::ferror(stdin) != 0) {
    const int error = errno;
    std::clearerr(stdin);
    note_input_error(error);
  }
  if (first_line) skip_byte_order_mark(area, kept);
  first_line = false;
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

// How much of an edited line the console keeps: the same cut as
// read_console_line makes, so a UTF-8 character is kept whole or not at all.
std::size_t console_cut(const std::string& line, std::size_t size) {
  if (!counts_utf8) return std::min({line.size(), size, kConsoleLineLimit});
  std::size_t characters = 0;
  std::size_t kept = 0;
  for (const char byte : line) {
    const int c = static_cast<unsigned char>(byte);
    if (!continues_character(c) && characters++ == kConsoleLineLimit) break;
    if (kept == size) break;
    ++kept;
  }
  return kept;
}

bool read_edited_line(const char* prompt, char* area, std::size_t size) {
  flush_output();
  const std::optional<std::string> line = line_editor->edit_line(prompt);
  const std::size_t kept = line ? console_cut(*line, size) : 0;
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
