// The line reader shared by every text file the program reads: counts lines,
// cuts comments, trims white space and skips comment-only lines.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
char* read_line(FILE* file, long& line_counter, char comment_char);

// Like read_line, but the byte after each `escape` byte is literal: it never
// starts a comment and is never trimmed as white space. The escapes are kept
// in the text for the caller to resolve.
char* read_line_escaped(FILE* file, long& line_counter, char comment_char, char escape);

// Returns `text` with each escape byte dropped and the byte after it kept; an
// escape at the very end stands for itself.
std::string resolve_escapes(std::string_view text, char escape);

}  // namespace veldarin
