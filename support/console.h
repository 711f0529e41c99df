// Reading one line typed at the console (standard input).
#pragma once

#include <cstddef>

namespace veldarin {

// Longest line the console accepts; the rest of a longer line is discarded.
inline constexpr std::size_t kConsoleLineLimit = 251;

// Flushes the screen, reads one line from standard input with interrupts
// ignored, ends the line on the screen unless a terminal's echo of the
// end-of-line key already did, and copies at most `size` characters (never
// more than kConsoleLineLimit) into `area` with a terminating zero. Returns
// false at the end of the input, when `area` holds an empty line.
bool read_console_line(char* area, std::size_t size);

}  // namespace veldarin
