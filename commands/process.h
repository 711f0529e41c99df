// GENERATE and RECOGNIZE at the prompt, the engine call that every command
// running the engine shares, and the one format of result lists.
#pragma once

#include <cstdio>
#include <string_view>

#include "engine/results.h"

namespace veldarin {

struct Language;  // rules/language.h

// The signature that generate and recognize share, so that a command can run
// either of them.
using Engine = ResultList (*)(std::string_view form, const Language& language, bool limit,
                              int tracing_level);

// Runs `engine` on `form` over the one language with the current LIMIT and
// TRACING settings.
ResultList run_engine(Engine engine, std::string_view form);

// Writes `results` to `stream` (the screen is stderr): each result as
// "  form" and "     gloss", then an empty line; "  *** NONE ***" and an empty
// line for an empty list.
void print_result_list(const ResultList& results, FILE* stream);

}  // namespace veldarin
