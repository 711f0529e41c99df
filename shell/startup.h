// Start-up loading: the rules, lexicon and command files named by the
// options, loaded and opened before the first prompt as LOAD RULES, LOAD
// LEXICON and TAKE would.
#pragma once

#include <optional>
#include <string>

#include "shell/options.h"

namespace veldarin {

// The file name an option gives, with the default `type` added as LOAD adds
// it, or nullopt without the option.
std::optional<std::string> option_file_name(const std::optional<std::string>& option,
                                            const char* type);

// Loads the rules, then the lexicon (only while rules are loaded), then opens
// the command file, each when its option was given. Failures are reported
// and leave that part unloaded; start-up always goes on.
void load_startup_files(const Options& options);

}  // namespace veldarin
