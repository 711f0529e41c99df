// Reading one line typed at the console (standard input).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace veldarin {

// Longest line the console accepts; the rest of a longer line is discarded.
inline constexpr std::size_t kConsoleLineLimit = 251;

// Room for a line of kConsoleLineLimit UTF-8 characters and its zero.
inline constexpr std::size_t kConsoleAreaBytes = 4 * kConsoleLineLimit + 1;

// Makes the console count UTF-8 characters rather than bytes: a long line is
// then cut after kConsoleLineLimit characters, never inside one. Set while a
// UTF-8 language is loaded.
void set_console_counts_utf8(bool utf8);

// Flushes the screen, reads one line from standard input with interrupts
// ignored, ends the line on the screen unless a terminal's echo of the
// end-of-line key already did, and copies at most `size` characters (never
// more than kConsoleLineLimit, and in UTF-8 never more than `size` bytes)
// into `area` with a terminating zero. Returns
// false at the end of the input, when `area` holds an empty line. A read
// error counts as the end, after ERROR 127 (once) says why. A byte-order
// mark that begins the input is skipped.
bool read_console_line(char* area, std::size_t size);

// The errno of the read error that ended the console input, or 0.
int console_input_error();

// An editor of console lines at a terminal (the shell provides one).
class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Shows `prompt`, lets the user edit one line and returns it without its
  // end, or nullopt when the user ended the input on an empty line.
  virtual std::optional<std::string> edit_line(const char* prompt) = 0;
};

// Makes `editor` (nullptr: none) read the console lines from now on.
void set_line_editor(LineEditor* editor);

// Writes `prompt` and reads a line as read_console_line does, or has the
// line editor, when there is one, show the prompt and read the line; the
// line is then cut in the same way, and the end of the input ends the line
// on the screen.
bool prompt_console_line(const char* prompt, char* area, std::size_t size);

}  // namespace veldarin
