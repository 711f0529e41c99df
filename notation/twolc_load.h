// Loading rules in either notation: a twolc file (.twol, .twolc) is compiled
// to VELDARIN rules text, or taken from the cache of an earlier compilation,
// and that text is read by the one rules reader.
#pragma once

#include <optional>
#include <string>

#include "rules/language.h"

namespace veldarin {

// True when `file_name` ends in .twol or .twolc.
bool is_twolc_file_name(const char* file_name);

// Returns the VELDARIN rules text of the twolc file `file_name`, from the
// cache when an unchanged source was compiled before, else compiled (and kept
// in the cache when it can be written). nullopt after reporting an error.
std::optional<std::string> twolc_rules_text(const char* file_name, char comment_char);

// Loads `file_name` into the rules part of `language` as load_rules does,
// compiling it first when it is a twolc file. Returns 0 or -1.
int load_rules_any(const char* file_name, Language& language, char comment_char);

// The folder of the compiled-rules cache: $XDG_CACHE_HOME/veldarin, else
// $HOME/.cache/veldarin; empty when neither variable is set.
std::string twolc_cache_folder();

}  // namespace veldarin
