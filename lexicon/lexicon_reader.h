// Reading a lexicon file, with one level of INCLUDE, into the language.
#pragma once

#include "rules/language.h"

namespace veldarin {

// Reads `file_name` into the (empty) lexicon part of `language`, checking
// forms against the loaded alphabet. Returns 0 on success, -1 on failure,
// after which the lexicon part is empty.
int load_lexicon(const char* file_name, Language& language, char comment_char);

}  // namespace veldarin
