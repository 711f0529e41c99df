// Conventions every command follows for the words after its command word:
// keyword lookup with numbered errors, the "?" usage line, and default file
// names and types.
#pragma once

#include <optional>
#include <string>

#include "shell/keywords.h"

namespace veldarin {

// Writes `usage` and a newline and returns true when `word` is exactly "?".
bool usage_requested(const char* word, const char* usage);

// The file name for `argument`: a copy of `default_name` when there is no
// argument (nullopt when there is no default either); the argument unchanged
// when its last path component ("/" or "\" separated) holds the first
// character of `default_type`; otherwise the argument followed by the type.
std::optional<std::string> default_file_name(const char* argument, const char* default_name,
                                             const char* default_type);

// Looks up a command's keyword `word` in `table` with an empty title and
// reports the failures in the name of `command`: ERROR 103 when missing,
// ERROR 105 when ambiguous, ERROR 106 when invalid. After a listing ("?") it
// writes `hint` and a newline, when a hint is given. Returns the code, or a
// negative LOOKUP_ result once everything is reported.
int lookup_command_keyword(char* word, KeywordTable table, const char* command, const char* hint);

}  // namespace veldarin
