// Placeholder until the lexicon data model lands.
#include "lexicon/lexicon.h"

namespace veldarin {

bool lexicon_loaded(const Language& language) { return language.lexicon != nullptr; }
void free_lexicon(Language& language) { language.lexicon.reset(); }

}  // namespace veldarin
