// The generator: every surface form the active rules allow for a lexical form.
#pragma once

#include <string_view>

#include "engine/results.h"
#include "rules/language.h"

namespace veldarin {

// Returns the surface forms of `form` in the order found (empty when there
// are none or the form was refused). With `limit` it stops after the first.
// Writes the trace at `tracing_level` (0 to 3) to the log and the screen.
ResultList generate(std::string_view form, const Language& language, bool limit, int tracing_level);

// An untraced search starts dropping the branches some rule cannot finish
// once it has opened this many levels: by default from its first level,
// since the pass over the form costs a look-up per character once its live
// vectors are known. Results never depend on it: tests set it beyond reach to
// check the search without pruning. Set it while no search runs.
inline constexpr long kDefaultPruningStart = 1;
void set_pruning_start(long levels);

}  // namespace veldarin
