// Placeholder until the feasible-pair derivation lands.
#include "rules/feasible_pairs.h"

namespace veldarin {

void compute_feasible_pairs(Language&) {}

}  // namespace veldarin
