// The parsed form of a lexc file, between its reader and the step that
// builds VELDARIN's lexicon from it (lexc_build).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/language.h"

namespace veldarin {

// A flag diacritic @Op.Feature.Value@ or @Op.Feature@.
struct LexcFlag {
  char op = 0;          // one of P N R D C U
  std::string feature;
  std::string value;    // empty when the flag names no value
};

struct LexcEntry {
  std::string form;                // lower side in the language's codes, without 0
  std::string gloss;               // upper side as text, without 0 and flags
  std::vector<LexcFlag> flags;     // in order, from the upper side (else the lower)
  std::int32_t continuation = -1;  // index of the next lexicon; -1: # (end of word)
  long line = 0;
};

struct LexcLexicon {
  std::string name;
  std::vector<LexcEntry> entries;
};

struct LexcGrammar {
  std::vector<LexcLexicon> lexicons;  // in file order, and those only named
  std::int32_t root = -1;             // the lexicon named Root
};

// Builds the lexicon from `grammar` into `language` (whose lexicon part is
// empty): one sublexicon per lexc lexicon and reachable state of the flag
// features, Root becoming INITIAL. Returns false after reporting when the
// flags need too many copies.
bool build_lexc_lexicon(const LexcGrammar& grammar, const char* file_name, Language& language);

}  // namespace veldarin
