// One turn of the command loop: obtain a command line from the innermost
// command file or the console, find its command word and run the command.
#pragma once

namespace veldarin {

// Written before every console read and in front of every echoed line.
inline constexpr const char* kPrompt = "VELDARIN>";

// Reads and runs one command line. Returns 0 when the program is to end (EXIT,
// QUIT, or the end of the console input), else 1.
int dispatch_command();

}  // namespace veldarin
