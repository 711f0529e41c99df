// Placeholder until the lexicon file reader lands.
#include "lexicon/lexicon_reader.h"

namespace veldarin {

int load_lexicon(const char*, Language&, char) { return -1; }

}  // namespace veldarin
