// The console's line editor at a terminal: editing keys, a history of its
// own for each prompt that is kept from one session to the next, and Tab
// completion at the command prompt.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "support/console.h"

namespace veldarin {

// Where the history is kept: $VELDARIN_HISTORY when it is set (empty: the
// history is not kept), else ~/.veldarin_history; nullopt when not kept.
std::optional<std::string> history_file_name();

// Returns an editor when standard input and standard error are a terminal
// that can show editing (TERM set and not "dumb"), else nullptr. The editor
// loads the history now and saves it when it is destroyed.
std::unique_ptr<LineEditor> open_line_editor();

}  // namespace veldarin
