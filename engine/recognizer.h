// The recognizer: every lexical form and gloss of the lexicon that the active
// rules pair with a surface form.
#pragma once

#include <string_view>

#include "engine/results.h"
#include "rules/language.h"

namespace veldarin {

// Returns the analyses of `form` in the order found (empty when there are
// none, the form was refused, or no lexicon is loaded). With `limit` it stops
// after the first. Writes the trace at `tracing_level` to the log and screen.
ResultList recognize(std::string_view form, const Language& language, bool limit, int tracing_level);

}  // namespace veldarin
