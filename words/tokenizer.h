// Splitting a line into words. The tokenizer keeps one saved position for the
// whole program, so a caller takes all the words it needs from one text before
// anything else starts on another text.
#pragma once

namespace veldarin {

// The white-space set with which command lines and data-file lines are split.
inline constexpr const char* command_delimiters = " \t\n\v\f\r";

// With `text`, starts on it; with nullptr, continues at the saved position.
// Returns the next word (never empty), overwriting the delimiter after it with
// a zero byte, or nullptr when no word is left. With `delimiters` nullptr it
// returns the whole rest of the text unchanged and forgets the position.
char* next_token(char* text, const char* delimiters);

// Returns the next word of the command line being run, or nullptr when none
// is left: the commands' way of reading their own words.
inline char* next_command_word() { return next_token(nullptr, command_delimiters); }

}  // namespace veldarin
