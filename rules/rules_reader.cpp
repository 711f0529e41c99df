// Placeholder until the rules file reader lands.
#include "rules/rules_reader.h"

namespace veldarin {

int load_rules(const char*, Language&, char) { return -1; }

}  // namespace veldarin
