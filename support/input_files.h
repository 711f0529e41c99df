// Opening the files the program reads, with directories refused, and the
// register of open command files, so that no output is ever created over a
// file that commands are still being read from.
#pragma once

#include <cstdio>

namespace veldarin {

// Opens `name` for reading. Returns nullptr, with errno set, when it cannot be
// opened or is a directory (which would otherwise read as an empty file).
FILE* open_input_file(const char* name);

// Returns true when `name` names the very file that `open_file` is, by any
// path (the same name, a symbolic link or a hard link).
bool is_same_file(FILE* open_file, const char* name);

// The command files being read (all TAKE levels and -t), in any order.
void register_command_file(FILE* file);
void unregister_command_file(FILE* file);

// Returns true when `name` names one of the registered command files.
bool names_command_file(const char* name);

}  // namespace veldarin
