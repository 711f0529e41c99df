// Reading a rules file into the rules part of the language.
#pragma once

#include <string>

#include "rules/language.h"

namespace veldarin {

// Reads `file_name` into the (empty) rules part of `language`, reporting
// every problem as a numbered message. Returns 0 when the rules were loaded,
// -1 when not; after a failure the rules part is empty.
int load_rules(const char* file_name, Language& language, char comment_char);

// Reads rules from `text`, as load_rules reads a file; messages name
// `file_name`. Writes no "being loaded" line: the caller has said what it reads.
int load_rules_text(const std::string& text, const char* file_name, Language& language,
                    char comment_char);

}  // namespace veldarin
