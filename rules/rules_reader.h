// Reading a rules file into the rules part of the language.
#pragma once

#include "rules/language.h"

namespace veldarin {

// Reads `file_name` into the (empty) rules part of `language`, reporting
// every problem as a numbered message. Returns 0 when the rules were loaded,
// -1 when not; after a failure the rules part is empty.
int load_rules(const char* file_name, Language& language, char comment_char);

}  // namespace veldarin
