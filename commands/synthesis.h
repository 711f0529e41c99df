// Generation from an analysis through the lexicon: INFLECT at the prompt,
// FILE INFLECT, and the call the pipeline mode and the library share.
#pragma once

#include <string_view>

#include "engine/results.h"

namespace veldarin {

struct Language;  // rules/language.h

// The words of `analysis` (a gloss as the lexicon's entries spell it, run
// together) in `language`: each result's form is a surface form and its
// gloss the lexical form it came from, both spelled as the user writes them.
// Empty without a lexicon. Nothing is written.
ResultList synthesize_analysis(std::string_view analysis, const Language& language, bool limit);

// The same on the one language with the current LIMIT setting; WARNING 806
// when the result bound cut the list.
ResultList synthesize_with_settings(std::string_view analysis);

// Returns `text` without the white space around it.
std::string_view trimmed(std::string_view text);

// INFLECT [analysis]: the analysis is the rest of the command line, blanks
// inside it kept; without one, a sub-prompt takes analyses until an empty
// line. Without a lexicon each analysis gets ERROR 830.
void inflect_command(const char* rest_of_line);

}  // namespace veldarin
