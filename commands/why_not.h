// WHY at the prompt and --why-not in the pipeline mode: the report of why a
// surface form gets no analysis, or not the expected one.
#pragma once

#include <string>
#include <string_view>

namespace veldarin {

struct Language;      // rules/language.h
struct WhyNotReport;  // engine/why_not.h

// The lines WHY shows for `surface` as typed, with `expected` (empty, an
// analysis or a lexical form); empty after ERROR 800, 120 or 834 (no
// lexicon).
std::string why_not_text(std::string_view surface, std::string_view expected, const Language& language);

// The same report as tab-separated lines for the pipeline mode:
// "surface<TAB>lexical<TAB>gloss<TAB>what" for each analysis ("analysis") and
// each furthest path (what stopped it), then an empty line. `refused` is
// set when the form gave an error message.
std::string why_not_tsv(std::string_view line, bool& refused);

// WHY <surface-form> [<analysis or lexical form>]: the expectation is the
// rest of the line, blanks inside it kept. ERROR 835 without a form.
void why_command();

}  // namespace veldarin
