// Generation from an analysis: the lexicon paths whose collected gloss is a
// given text, found through an index of the entries' glosses, and the surface
// forms the rules give for their lexical forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/language.h"

namespace veldarin {

// Returns the lexical forms (codes, NULL symbols left out) of every path from
// the INITIAL sublexicon to a BOUNDARY continuation whose glosses, run
// together, spell `analysis` exactly: in the order of the search (members in
// listed order, entries in file order), each form once. A path that comes
// back to a sublexicon without having taken any gloss since it was last there
// is cut, so the list is finite. Empty when no lexicon is loaded. The search
// only enters entries whose gloss continues the analysis, read from an index
// built at the first call for each loaded lexicon.
std::vector<std::string> lexical_forms_of_analysis(std::string_view analysis, const Language& language);

// One generated word: its surface form and the lexical form it came from,
// both in codes.
struct Synthesis {
  std::string surface;
  std::string lexical;
};

// Returns the surface forms that the active rules give for every lexical
// form of `analysis`, lexical form by lexical form in the order above, each
// (surface, lexical) pair once. With `limit` it stops after the first, and
// it stops at result_bound() words in any case.
std::vector<Synthesis> synthesize(std::string_view analysis, const Language& language, bool limit);

}  // namespace veldarin
