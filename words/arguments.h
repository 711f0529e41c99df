// Conventions every command follows for the words after its command word:
// keyword lookup with numbered errors and the "?" usage line. Default file
// names and types are in support/file_names.h.
#pragma once

#include "words/keywords.h"

namespace veldarin {

// Writes `usage` and a newline and returns true when `word` is exactly "?".
bool usage_requested(const char* word, const char* usage);

// Looks up a command's keyword `word` in `table` with an empty title and
// reports the failures in the name of `command`: ERROR 103 when missing,
// ERROR 105 when ambiguous, ERROR 106 when invalid. After a listing ("?") it
// writes `hint` and a newline, when a hint is given. Returns the code, or a
// negative LOOKUP_ result once everything is reported.
int lookup_command_keyword(char* word, KeywordTable table, const char* command, const char* hint);

}  // namespace veldarin
