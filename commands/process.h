// GENERATE and RECOGNIZE at the prompt, and the one format of result lists.
#pragma once

#include <cstdio>

#include "engine/results.h"

namespace veldarin {

// Writes `results` to `stream` (the screen is stderr): each result as
// "  form" and "     gloss", then an empty line; "  *** NONE ***" and an empty
// line for an empty list.
void print_result_list(const ResultList& results, FILE* stream);

}  // namespace veldarin
