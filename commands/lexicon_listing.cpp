// Placeholder until the lexicon listings land.
#include "commands/lexicon_listing.h"

namespace veldarin {

void list_lexicon() {}
void show_lexicon(const char*) {}

}  // namespace veldarin
