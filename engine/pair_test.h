// Pair tests: whether the active rules accept one alignment of a lexical and
// a surface form, and if not, which rules reject it, where and in which
// state; and a search of the alignments the feasible pairs allow for two
// forms of different length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/language.h"

namespace veldarin {

// How a rule took an alignment that it does not accept.
struct RuleObjection {
  enum Kind { Rejects, Uncovered, NotFinal };
  Kind kind = Rejects;
  int rule = 0;      // rule number, from 1
  int position = 0;  // pair number from 1; 0 the opening BOUNDARY pair,
                     // length + 1 the closing one or the end of the word
  int state = 0;     // the rule's state before the pair (NotFinal: at the end)
  unsigned char lexical = 0;  // the pair (Rejects, Uncovered)
  unsigned char surface = 0;
};

struct PairVerdict {
  bool accepted = false;
  // A pair of the alignment that is no feasible pair: its number (from 1),
  // or 0 when every pair is feasible. Then no rule is asked.
  int infeasible_position = 0;
  // Every active rule that does not accept, in rule order: where it first
  // rejects (each rule stops there, the others go on), or that it ends in a
  // non-final state.
  std::vector<RuleObjection> objections;
};

// Tests the alignment of `lexical` and `surface`, codes of the same length
// whose NULL symbols stand for nothing on their side. Every active rule
// starts in state 1 and takes the BOUNDARY pair first and last when it is
// feasible, as the generator and the recognizer do.
PairVerdict test_alignment(std::string_view lexical, std::string_view surface, const Language& language);

// One alignment of two forms and its verdict.
struct Alignment {
  std::string lexical;  // codes, NULL symbols where a side has nothing
  std::string surface;
  PairVerdict verdict;
};

// The alignments of `lexical` and `surface` (codes without NULL symbols)
// that the feasible pairs allow, NULL:NULL never among them, closest first:
// accepted ones, then by fewer objecting rules, then by a later first
// objection. At most `most` are returned; at most `most_tried` are tried,
// and at most 16 times as many partial alignments are extended.
std::vector<Alignment> closest_alignments(std::string_view lexical, std::string_view surface,
                                          const Language& language, std::size_t most,
                                          std::size_t most_tried = 20000);

}  // namespace veldarin
