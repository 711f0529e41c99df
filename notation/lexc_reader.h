// Reading a lexicon written in lexc into the language: Multichar_Symbols,
// LEXICON sections whose entries pair an analysis (upper side) with a
// lexical form (lower side), and flag diacritics, which are compiled away
// when the file is read.
#pragma once

#include <string_view>

#include "rules/language.h"

namespace veldarin {

// True when `file_name` names a lexc file: it ends with ".lexc".
bool is_lexc_file_name(std::string_view file_name);

// Reads lexc file `file_name` into the (empty) lexicon part of `language`:
// each entry's lower side becomes the form, checked against the loaded
// alphabet, and its upper side the gloss. Returns 0 on success, -1 on
// failure, after which the lexicon part is empty.
int load_lexc_lexicon(const char* file_name, Language& language);

// Reads a lexicon file in whichever format its name says: lexc, or
// VELDARIN's own.
int load_any_lexicon(const char* file_name, Language& language, char comment_char);

}  // namespace veldarin
