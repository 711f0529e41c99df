// Deriving the feasible pairs of the active rules and the pairs each column
// of each active rule stands for.
#pragma once

#include "rules/language.h"

namespace veldarin {

// Recomputes the feasible pairs, every column's pair list and specificity,
// and the engine's look-up tables; reports warnings 240 to 242. Runs after
// every successful rules load and every SET RULES. An interrupt while the
// warnings are written leaves nothing derived, as for rules without pairs.
void compute_feasible_pairs(Language& language);

}  // namespace veldarin
