// Reading one line typed at the console (standard input).
#pragma once

#include <cstddef>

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
// false at the end of the input, when `area` holds an empty line.
bool read_console_line(char* area, std::size_t size);

}  // namespace veldarin
