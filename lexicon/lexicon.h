// The lexicon part of the language: alternations, sublexicons and their
// letter trees of lexical entries.
#pragma once

#include "rules/language.h"

namespace veldarin {

struct Lexicon;  // defined below by the lexicon data model

// True when a lexicon is loaded (its INITIAL sublexicon is known).
bool lexicon_loaded(const Language& language);

// Releases the lexicon part and leaves it empty; does nothing without one.
void free_lexicon(Language& language);

}  // namespace veldarin
