// The line reader shared by every text file the program reads: counts lines,
// cuts comments, trims white space and skips comment-only lines.
#pragma once

#include <cstdio>

namespace veldarin {

// True for the six white-space bytes (space, tab, newline, vertical tab, form
// feed, carriage return). Bytes from 128 up are ordinary characters.
bool is_white(unsigned char c);

// Returns the next line of `file` that is not a comment line, cut at the first
// `comment_char` (0 cuts nothing) and trimmed of white space at both ends; a
// blank line gives an empty text. Returns nullptr at the end of the file.
// Adds 1 to `line_counter` for every physical line it starts to read,
// including skipped comment lines and the attempt that meets the end.
// The text lives in one buffer shared by all callers: it stays valid, and may
// be changed in place, until the next call. Lines of any length are read whole;
// a pending interrupt is acted on (check_interrupt) while a long line grows.
// Each thread has a buffer of its own, so files are read on several at once.
char* read_line(FILE* file, long& line_counter, char comment_char);

}  // namespace veldarin
