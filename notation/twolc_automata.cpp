// The regular operations over pair labels, on OpenFst's acceptors. Every
// weight is One, so the tropical semiring's determinization is the plain
// subset construction.
#include "notation/twolc_automata.h"

#include <fst/arcsort.h>
#include <fst/closure.h>
#include <fst/concat.h>
#include <fst/connect.h>
#include <fst/determinize.h>
#include <fst/intersect.h>
#include <fst/minimize.h>
#include <fst/rmepsilon.h>
#include <fst/shortest-path.h>
#include <fst/union.h>

#include <deque>
#include <map>
#include <unordered_map>

namespace veldarin::twolc {
namespace {

using fst::StdArc;
using Weight = StdArc::Weight;
using StateId = StdArc::StateId;

// One start state; with `final_start` also final.
Fsa single_state(bool final_start) {
  Fsa fsa;
  // The machine is empty, so the start gets id 0; symbols and universe add their arcs from state 0
  // on that basis.
  const StateId start = fsa.AddState();
  fsa.SetStart(start);
  if (final_start) fsa.SetFinal(start, Weight::One());
  return fsa;
}

}  // namespace

void Automata::optimize(Fsa& fsa) {
  // A machine with no start is the empty language and is left so, which keeps is_empty true for
  // it. Connect below likewise deletes every state of a machine whose language turns out empty,
  // start included.
  if (fsa.Start() == fst::kNoStateId) return;
  fst::RmEpsilon(&fsa);
  Fsa deterministic;
  // Determinize reads a constant input and writes a new machine, so the result is built beside fsa
  // and moved back at the end.
  fst::Determinize(fsa, &deterministic);
  fst::Minimize(&deterministic);
  fst::Connect(&deterministic);
  fsa = std::move(deterministic);
}

Fsa Automata::symbols(const std::vector<Label>& labels) const {
  Fsa fsa = single_state(false);
  // With no labels there is no string at all, so the empty language is returned rather than a lone
  // nonfinal start. Example: labels {3, 5} give start 0 with arcs 3 and 5 into final state 1.
  if (labels.empty()) return nothing();
  const StateId end = fsa.AddState();
  fsa.SetFinal(end, Weight::One());
  for (const Label label : labels) fsa.AddArc(0, StdArc(label, label, Weight::One(), end));
  return fsa;
}

Fsa Automata::empty_string() const { return single_state(true); }

Fsa Automata::nothing() const { return Fsa(); }

Fsa Automata::universe() const {
  // One final state looping on each pair label 1..pair_count_: every string of pairs, the empty
  // one included, and none holding the marker.
  Fsa fsa = single_state(true);
  for (Label label = 1; label <= pair_count_; ++label) {
    fsa.AddArc(0, StdArc(label, label, Weight::One(), 0));
  }
  return fsa;
}

Fsa Automata::concat(Fsa left, const Fsa& right) const {
  // A concatenation with the empty language is empty.
  if (is_empty(left) || is_empty(right)) return nothing();
  fst::Concat(&left, right);
  optimize(left);
  return left;
}

Fsa Automata::unite(Fsa left, const Fsa& right) const {
  // Uniting with the empty language changes nothing, so the other side is returned as it came,
  // without another optimize.
  if (is_empty(left)) return right;
  if (is_empty(right)) return left;
  fst::Union(&left, right);
  optimize(left);
  return left;
}

Fsa Automata::unite_all(std::vector<Fsa> parts) const {
  // Each round unites neighbours and carries an odd one over. Example: five parts become (0∪1),
  // (2∪3), 4, then (0∪1∪2∪3), 4, then one machine after three rounds.
  if (parts.empty()) return nothing();
  while (parts.size() > 1) {
    std::vector<Fsa> merged;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
      merged.push_back(unite(std::move(parts[i]), parts[i + 1]));
    }
    if (parts.size() % 2 == 1) merged.push_back(std::move(parts.back()));
    parts = std::move(merged);
  }
  return std::move(parts[0]);
}

Fsa Automata::intersect(const Fsa& left, const Fsa& right) const {
  if (is_empty(left) || is_empty(right)) return nothing();
  Fsa a = left;
  Fsa b = right;
  // fst::Intersect needs the left machine sorted on output labels or the right on input labels;
  // both are sorted here, on copies, since ArcSort works in place.
  fst::ArcSort(&a, fst::OLabelCompare<StdArc>());
  fst::ArcSort(&b, fst::ILabelCompare<StdArc>());
  Fsa result;
  fst::Intersect(a, b, &result);
  optimize(result);
  return result;
}

Fsa Automata::minus(const Fsa& left, const Fsa& right, bool with_marker) const {
  // Taking nothing away leaves left; otherwise the difference is left intersected with the
  // complement of right, with or without the marker in the alphabet.
  if (is_empty(right)) return left;
  return intersect(left, complement(right, with_marker));
}

Fsa Automata::star(Fsa inner) const {
  // The star of the empty language still holds the empty string.
  if (is_empty(inner)) return empty_string();
  fst::Closure(&inner, fst::CLOSURE_STAR);
  optimize(inner);
  return inner;
}

Fsa Automata::plus(Fsa inner) const {
  // The plus of the empty language is empty, unlike its star.
  if (is_empty(inner)) return nothing();
  fst::Closure(&inner, fst::CLOSURE_PLUS);
  optimize(inner);
  return inner;
}

Fsa Automata::optional(Fsa inner) const { return unite(std::move(inner), empty_string()); }

// Completes the deterministic machine with a sink and swaps final and
// nonfinal states. The marker is not part of the alphabet complemented over.
Fsa Automata::complement(const Fsa& inner, bool with_marker) const {
  // Labels 1..last are completed at each state, so with the marker the complement also holds
  // strings using it. Flipping final states gives the complement only for a deterministic,
  // epsilon-free machine, as optimize produces.
  const Label last = with_marker ? marker() : pair_count_;
  Fsa fsa = inner;
  // The empty language becomes one nonfinal state, which completion and flipping turn into a
  // machine accepting every string.
  if (is_empty(fsa)) fsa = single_state(false);
  // The sink is among the states visited below, so it gets a loop on every completed label and
  // turns final: strings that leave inner are accepted.
  const StateId sink = fsa.AddState();
  std::vector<char> seen(pair_count_ + 2);
  for (StateId state = 0; state < fsa.NumStates(); ++state) {
    std::fill(seen.begin(), seen.end(), 0);
    for (fst::ArcIterator<Fsa> arcs(fsa, state); !arcs.Done(); arcs.Next()) {
      seen[arcs.Value().ilabel] = 1;
    }
    for (Label label = 1; label <= last; ++label) {
      if (!seen[label]) fsa.AddArc(state, StdArc(label, label, Weight::One(), sink));
    }
    const bool final = fsa.Final(state) != Weight::Zero();
    fsa.SetFinal(state, final ? Weight::Zero() : Weight::One());
  }
  optimize(fsa);
  return fsa;
}

Fsa Automata::ignoring(const Fsa& inner, const Fsa& ignored) const {
  if (is_empty(inner)) return nothing();
  std::vector<Label> labels;
  Fsa result = inner;
  // as_symbols also accepts the empty language with no labels; then no loops are added and inner
  // comes back optimized.
  if (as_symbols(ignored, labels)) {
    // The usual case, a set of pairs: a loop on every state does it.
    for (StateId state = 0; state < result.NumStates(); ++state) {
      for (const Label label : labels) result.AddArc(state, StdArc(label, label, Weight::One(), state));
    }
  } else {
    // A copy of ignored* entered and left by epsilons at every state.
    const Fsa loop = star(ignored);
    // Fixed before copies are appended, so only states of inner get a copy of the loop.
    const StateId original = result.NumStates();
    for (StateId state = 0; state < original; ++state) {
      const StateId offset = result.NumStates();
      for (StateId s = 0; s < loop.NumStates(); ++s) result.AddState();
      for (StateId s = 0; s < loop.NumStates(); ++s) {
        for (fst::ArcIterator<Fsa> arcs(loop, s); !arcs.Done(); arcs.Next()) {
          StdArc arc = arcs.Value();
          arc.nextstate += offset;
          result.AddArc(s + offset, arc);
        }
        if (loop.Final(s) != Weight::Zero()) {
          // Each final state of the copy returns by an epsilon to the state it was entered from;
          // optimize later removes the epsilons.
          result.AddArc(s + offset, StdArc(0, 0, Weight::One(), state));
        }
      }
      result.AddArc(state, StdArc(0, 0, Weight::One(), loop.Start() + offset));
    }
  }
  optimize(result);
  return result;
}

Fsa Automata::replace_marker(const Fsa& inner, const std::vector<Label>& labels) const {
  Fsa result;
  if (is_empty(inner)) return result;
  for (StateId state = 0; state < inner.NumStates(); ++state) result.AddState();
  result.SetStart(inner.Start());
  for (StateId state = 0; state < inner.NumStates(); ++state) {
    result.SetFinal(state, inner.Final(state));
    for (fst::ArcIterator<Fsa> arcs(inner, state); !arcs.Done(); arcs.Next()) {
      const StdArc& arc = arcs.Value();
      if (arc.ilabel != marker()) {
        result.AddArc(state, arc);
        continue;
      }
      // A marker arc becomes one arc per label to the same target: marker on 2→5 with labels {3,
      // 7} gives arcs 3 and 7 from 2 to 5. With no labels, paths through markers vanish.
      for (const Label label : labels) {
        result.AddArc(state, StdArc(label, label, Weight::One(), arc.nextstate));
      }
    }
  }
  optimize(result);
  return result;
}

bool Automata::as_symbols(const Fsa& raw, std::vector<Label>& labels) {
  labels.clear();
  const Fsa& fsa = raw;
  if (is_empty(fsa)) return true;
  const StateId start = fsa.Start();
  // A final start means the empty string is in the language, which is no one-symbol string.
  if (fsa.Final(start) != Weight::Zero()) return false;
  for (fst::ArcIterator<Fsa> arcs(fsa, start); !arcs.Done(); arcs.Next()) {
    const StdArc& arc = arcs.Value();
    // Each arc from the start must end in a final state with no way out, so each string is exactly
    // one label long.
    if (fsa.Final(arc.nextstate) == Weight::Zero() || fsa.NumArcs(arc.nextstate) != 0) return false;
    labels.push_back(arc.ilabel);
  }
  return true;
}

std::vector<Label> Automata::common_string(const Fsa& left, const Fsa& right) {
  std::vector<Label> path;
  if (is_empty(left) || is_empty(right)) return path;
  // Each state of `right` as a map from label to target.
  std::vector<std::unordered_map<Label, StateId>> targets(right.NumStates());
  for (StateId state = 0; state < right.NumStates(); ++state) {
    for (fst::ArcIterator<Fsa> arcs(right, state); !arcs.Done(); arcs.Next()) {
      targets[state][arcs.Value().ilabel] = arcs.Value().nextstate;
    }
  }
  using Both = std::pair<StateId, StateId>;
  std::map<Both, std::pair<Both, Label>> from;
  const Both start{left.Start(), right.Start()};
  // The start maps to itself; the walk back stops on reaching it, so its label 0 never enters the
  // path.
  from[start] = {start, 0};
  std::deque<Both> queue{start};
  // Breadth-first over pairs of states reached by one string, so the first pair final on both
  // sides ends a shortest shared string.
  while (!queue.empty()) {
    const Both at = queue.front();
    queue.pop_front();
    if (left.Final(at.first) != Weight::Zero() && right.Final(at.second) != Weight::Zero()) {
      for (Both state = at; state != start; state = from[state].first) {
        path.insert(path.begin(), from[state].second);
      }
      return path;
    }
    for (fst::ArcIterator<Fsa> arcs(left, at.first); !arcs.Done(); arcs.Next()) {
      const StdArc& arc = arcs.Value();
      // One target per label is looked up, which is all a deterministic right machine has.
      const auto other = targets[at.second].find(arc.ilabel);
      if (other == targets[at.second].end()) continue;
      const Both next{arc.nextstate, other->second};
      // Only the first visit of a state pair records a predecessor and is queued.
      if (from.try_emplace(next, std::make_pair(at, arc.ilabel)).second) queue.push_back(next);
    }
  }
  return path;
}

std::vector<Label> Automata::shortest_string(const Fsa& fsa) {
  // A breadth-first search: every weight is One, so any shortest path will do.
  std::vector<Label> path;
  if (is_empty(fsa)) return path;
  std::vector<std::pair<StateId, Label>> from(fsa.NumStates(), {fst::kNoStateId, 0});
  std::vector<char> seen(fsa.NumStates());
  std::deque<StateId> queue{fsa.Start()};
  seen[fsa.Start()] = 1;
  StateId found = fst::kNoStateId;
  while (!queue.empty()) {
    const StateId state = queue.front();
    queue.pop_front();
    // A final start ends the search at once and yields the empty path.
    if (fsa.Final(state) != Weight::Zero()) {
      found = state;
      break;
    }
    for (fst::ArcIterator<Fsa> arcs(fsa, state); !arcs.Done(); arcs.Next()) {
      const StdArc& arc = arcs.Value();
      if (seen[arc.nextstate]) continue;
      seen[arc.nextstate] = 1;
      from[arc.nextstate] = {state, arc.ilabel};
      queue.push_back(arc.nextstate);
    }
  }
  // If no final state is reachable, found stays kNoStateId and the path is empty; otherwise labels
  // are collected backwards from found to the start.
  for (StateId state = found; state != fst::kNoStateId && state != fsa.Start();
       state = from[state].first) {
    path.insert(path.begin(), from[state].second);
  }
  return path;
}

}  // namespace veldarin::twolc
