// The console history file: one line per entry, a prompt's tag ("c", "g" or
// "r"), a tab and the entered line. Reading takes a bounded tail of the file,
// so a huge or endless file never delays the prompt; saving writes a fresh
// private file beside the old one and renames it over it, and never writes
// through a link or over a device.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace veldarin {

// Lines kept in the history of each prompt.
inline constexpr std::size_t kHistoryLength = 500;

// The most of a history file that is read: its last this many bytes. The
// three prompts' 500 lines each take far less unless lines are very long.
inline constexpr std::size_t kHistoryTailBytes = std::size_t{4} << 20;

// The lines entered at one prompt, oldest first.
using PromptHistory = std::deque<std::string>;

// Each prompt's history, by the prompt's text ("VELDARIN>", "generator>>",
// "recognizer>>").
using Histories = std::map<std::string, PromptHistory>;

// Adds `line` to `history` unless it is empty or equals the last line; keeps
// the last kHistoryLength lines.
void remember(PromptHistory& history, const std::string& line);

// The histories that the text of a history file holds; lines without a tab
// are skipped. When `starts_inside_a_line` the text is a tail that may begin
// in the middle of a line, and everything up to the first newline is skipped.
Histories parse_histories(std::string_view text, bool starts_inside_a_line);

// Reads the last kHistoryTailBytes of `file_name`. Anything that is not a
// regular file (a device, a named pipe, a folder), or a file that cannot be
// read, gives no history.
Histories load_histories(const std::string& file_name);

// Writes `histories` to a new file, readable by its owner only, created in
// the folder of `file_name` under a name no one can foresee, then renamed
// over `file_name`. Refuses to replace anything that is not a regular file
// (a symbolic link, a device, a named pipe). Returns nullopt when saved, else
// the reason it was not (the system's, when a call failed).
std::optional<std::string> save_histories(const Histories& histories, const std::string& file_name);

}  // namespace veldarin
