// Acceptors over pair labels, built with OpenFst: the regular operations the
// rule compiler needs, each returning a deterministic, minimal, trim machine.
// Labels 1..pair_count stand for the feasible pairs; label 0 is OpenFst's
// epsilon, and pair_count + 1 is the marker of a rule's centre.
#pragma once

#include <fst/vector-fst.h>

#include <string>
#include <vector>

namespace veldarin::twolc {

using Fsa = fst::StdVectorFst;
using Label = fst::StdArc::Label;

// The alphabet every operation works over.
class Automata {
 public:
  explicit Automata(int pair_count) : pair_count_(pair_count) {}

  int pair_count() const { return pair_count_; }
  Label marker() const { return pair_count_ + 1; }

  // The language of one-symbol strings, one per label.
  Fsa symbols(const std::vector<Label>& labels) const;
  Fsa empty_string() const;
  Fsa nothing() const;
  // Every string of pairs (no marker).
  Fsa universe() const;

  Fsa concat(Fsa left, const Fsa& right) const;
  Fsa unite(Fsa left, const Fsa& right) const;
  // The union of all, merged pairwise so that no machine grows one by one.
  Fsa unite_all(std::vector<Fsa> parts) const;
  Fsa intersect(const Fsa& left, const Fsa& right) const;
  // With `with_marker`, the marker counts as a symbol of the alphabet.
  Fsa minus(const Fsa& left, const Fsa& right, bool with_marker = false) const;
  Fsa star(Fsa inner) const;
  Fsa plus(Fsa inner) const;
  Fsa optional(Fsa inner) const;
  // Every string of pairs (and markers, with `with_marker`) not in `inner`.
  Fsa complement(const Fsa& inner, bool with_marker = false) const;
  // `inner` with strings of `ignored` inserted anywhere.
  Fsa ignoring(const Fsa& inner, const Fsa& ignored) const;
  // `inner` with each marker replaced by any one of `labels`.
  Fsa replace_marker(const Fsa& inner, const std::vector<Label>& labels) const;

  // The labels of a language of one-symbol strings, or false when the
  // language holds another string.
  static bool as_symbols(const Fsa& fsa, std::vector<Label>& labels);
  // The labels of one shortest string of a nonempty language.
  static std::vector<Label> shortest_string(const Fsa& fsa);
  // One shortest string of both deterministic languages (its labels), found
  // without building their intersection; empty when they share none. (The
  // empty string is never shared here: every language holds a marker.)
  static std::vector<Label> common_string(const Fsa& left, const Fsa& right);
  static bool is_empty(const Fsa& fsa) { return fsa.Start() == fst::kNoStateId; }

  // Removes epsilons, determinizes, minimizes and trims, in place.
  static void optimize(Fsa& fsa);

 private:
  int pair_count_;
};

}  // namespace veldarin::twolc
