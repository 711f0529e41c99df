// Why a surface form gets no analysis, or not the expected one: the paths
// through the lexicon that got furthest through the form, and what stopped
// each of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/language.h"

namespace veldarin {

// What ended one path through the lexicon.
struct PathStop {
  enum Kind {
    RuleRejects,     // `rule` rejected the pair lexical:surface at pair `position` in `state`
    NotFinal,        // the form ended with the rules of `open_rules` in non-final states
    NoContinuation,  // the lexicon offers no letter, entry or pair for the next surface character
    WordEnds,        // a BOUNDARY entry ends the word with surface characters left
    FormEnds,        // the form ends inside an entry: the lexicon goes on with `letters`
  };
  Kind kind = NoContinuation;
  std::string lexical;   // the path's lexical form so far, codes, NULL symbols left out
  std::string gloss;     // its glosses so far
  int sublexicon = -1;   // where the path stood
  int consumed = 0;      // surface characters consumed
  int rule = 0;
  int position = 0;      // pair number from 1 along the path; 0 the opening BOUNDARY pair
  int state = 0;         // the rule's state before the pair
  unsigned char pair_lexical = 0;
  unsigned char pair_surface = 0;
  std::vector<std::pair<int, int>> open_rules;  // NotFinal: (rule number, state)
  std::string letters;   // FormEnds: the letters the lexicon goes on with, codes
};

struct WhyNotReport {
  // The analyses the form has (kept to the expected ones when one was
  // given): lexical form (codes) and gloss.
  std::vector<std::pair<std::string, std::string>> analyses;
  // The stops of the paths that consumed the most surface characters, the
  // longest lexical forms first, at most `most`; the same kind of stop at
  // the same lexical form once.
  std::vector<PathStop> furthest;
  // The expected lexical forms the report follows (codes): those of the
  // expected analysis, or the expected lexical form; empty without one.
  std::vector<std::string> expected_forms;
  bool expected_unknown = false;  // an expectation was given but matches no analysis and no form
  bool cut = false;               // the search stopped at its step bound
};

// Explains `surface` (codes, checked against the alphabet by the caller).
// `expected` is empty, an analysis (a gloss of the lexicon) or a lexical form
// as the user writes it; with one, only the paths that can lead to it are
// followed. Needs a lexicon.
WhyNotReport explain_surface_form(std::string_view surface, std::string_view expected, const Language& language,
                                  std::size_t most = 5);

}  // namespace veldarin
