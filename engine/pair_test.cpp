// Pair tests, rule by rule through each rule's own columns: unlike the
// searches, which stop at the first rule that rejects, a verdict asks every
// rule, since the point is to name them all.
#include "engine/pair_test.h"

#include <algorithm>
#include <cstdint>

namespace veldarin {
namespace {

// The feasible pair (lexical, surface), or -1.
int pair_index(unsigned char lexical, unsigned char surface, const Language& language) {
  for (const PairIndex p : language.pairs_with_lexical[lexical]) {
    if (static_cast<unsigned char>(language.feasible_surface[static_cast<std::size_t>(p)]) == surface) return p;
  }
  return -1;
}

// One rule's walk over the pairs of an alignment.
struct RuleWalk {
  int state = 1;
  bool stopped = false;  // an objection was recorded
};

// Steps every rule still walking over `pair` at `position`, recording the
// rules that reject it or have no column for it.
void step_all(int pair, int position, const Language& language, std::vector<RuleWalk>& walks,
              std::vector<RuleObjection>& objections) {
  const auto index = static_cast<std::size_t>(pair);
  for (std::size_t r = 0; r < language.rules.size(); ++r) {
    const Rule& rule = language.rules[r];
    RuleWalk& walk = walks[r];
    if (!rule.active || walk.stopped) continue;
    const int column = index < rule.column_of_pair.size() ? rule.column_of_pair[index] : -1;
    RuleObjection objection{RuleObjection::Rejects, static_cast<int>(r) + 1, position, walk.state,
                            static_cast<unsigned char>(language.feasible_lexical[index]),
                            static_cast<unsigned char>(language.feasible_surface[index])};
    if (column < 0) {
      objection.kind = RuleObjection::Uncovered;
    } else {
      const int next = rule.columns[static_cast<std::size_t>(column)].next_state[static_cast<std::size_t>(walk.state - 1)];
      if (next != 0) {
        walk.state = next;
        continue;
      }
    }
    walk.stopped = true;
    objections.push_back(objection);
  }
}

int first_position(const PairVerdict& verdict) {
  int first = 1 << 30;
  for (const RuleObjection& objection : verdict.objections) first = std::min(first, objection.position);
  return first;
}

// Whether `a` is closer to acceptance than `b`.
bool closer(const Alignment& a, const Alignment& b) {
  if (a.verdict.accepted != b.verdict.accepted) return a.verdict.accepted;
  const bool a_feasible = a.verdict.infeasible_position == 0;
  if (a_feasible != (b.verdict.infeasible_position == 0)) return a_feasible;
  if (a.verdict.objections.size() != b.verdict.objections.size()) {
    return a.verdict.objections.size() < b.verdict.objections.size();
  }
  return first_position(a.verdict) > first_position(b.verdict);
}

// Depth-first over the alignments: at each point a pair of the next two
// characters, a deletion of the lexical one or an insertion of the surface
// one, each when feasible.
class AlignmentSearch {
 public:
  AlignmentSearch(std::string_view lexical, std::string_view surface, const Language& language,
                  std::size_t most, std::size_t most_tried)
      : lexical_(lexical), surface_(surface), language_(language), most_(most), most_tried_(most_tried) {}

  std::vector<Alignment> run() {
    if (language_.null_symbol == 0 && lexical_.size() != surface_.size()) return {};
    extend(0, 0);
    return std::move(best_);
  }

 private:
  void extend(std::size_t i, std::size_t j) {
    // Branches that end before both forms do are bounded as well.
    if (tried_ >= most_tried_ || ++visited_ > 16 * most_tried_) return;
    if (i == lexical_.size() && j == surface_.size()) {
      ++tried_;
      keep(Alignment{lexical_side_, surface_side_, test_alignment(lexical_side_, surface_side_, language_)});
      return;
    }
    const unsigned char null = language_.null_symbol;
    if (i < lexical_.size() && j < surface_.size()) try_pair(lexical_[i], surface_[j], i + 1, j + 1);
    if (null != 0 && i < lexical_.size()) try_pair(lexical_[i], static_cast<char>(null), i + 1, j);
    if (null != 0 && j < surface_.size()) try_pair(static_cast<char>(null), surface_[j], i, j + 1);
  }

  void try_pair(char lexical, char surface, std::size_t i, std::size_t j) {
    if (pair_index(static_cast<unsigned char>(lexical), static_cast<unsigned char>(surface), language_) < 0) return;
    lexical_side_.push_back(lexical);
    surface_side_.push_back(surface);
    extend(i, j);
    lexical_side_.pop_back();
    surface_side_.pop_back();
  }

  void keep(Alignment alignment) {
    const auto at = std::upper_bound(best_.begin(), best_.end(), alignment,
                                     [](const Alignment& a, const Alignment& b) { return closer(a, b); });
    if (static_cast<std::size_t>(at - best_.begin()) >= most_) return;
    best_.insert(at, std::move(alignment));
    if (best_.size() > most_) best_.pop_back();
  }

  std::string_view lexical_;
  std::string_view surface_;
  const Language& language_;
  std::size_t most_;
  std::size_t most_tried_;
  std::size_t tried_ = 0;
  std::size_t visited_ = 0;
  std::string lexical_side_;
  std::string surface_side_;
  std::vector<Alignment> best_;
};

}  // namespace

PairVerdict test_alignment(std::string_view lexical, std::string_view surface, const Language& language) {
  PairVerdict verdict;
  std::vector<int> pairs;
  for (std::size_t k = 0; k < lexical.size() && k < surface.size(); ++k) {
    const int pair = pair_index(static_cast<unsigned char>(lexical[k]), static_cast<unsigned char>(surface[k]), language);
    if (pair < 0) {
      verdict.infeasible_position = static_cast<int>(k) + 1;
      return verdict;
    }
    pairs.push_back(pair);
  }
  std::vector<RuleWalk> walks(language.rules.size());
  const int closing = static_cast<int>(pairs.size()) + 1;
  if (language.boundary_pair >= 0) step_all(language.boundary_pair, 0, language, walks, verdict.objections);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    step_all(pairs[k], static_cast<int>(k) + 1, language, walks, verdict.objections);
  }
  if (language.boundary_pair >= 0) step_all(language.boundary_pair, closing, language, walks, verdict.objections);
  for (std::size_t r = 0; r < language.rules.size(); ++r) {
    const Rule& rule = language.rules[r];
    if (!rule.active || walks[r].stopped) continue;
    if (rule.final_states[static_cast<std::size_t>(walks[r].state - 1)] == 0) {
      verdict.objections.push_back(
          RuleObjection{RuleObjection::NotFinal, static_cast<int>(r) + 1, closing, walks[r].state, 0, 0});
    }
  }
  std::stable_sort(verdict.objections.begin(), verdict.objections.end(),
                   [](const RuleObjection& a, const RuleObjection& b) { return a.rule < b.rule; });
  verdict.accepted = verdict.objections.empty();
  return verdict;
}

std::vector<Alignment> closest_alignments(std::string_view lexical, std::string_view surface,
                                          const Language& language, std::size_t most, std::size_t most_tried) {
  return AlignmentSearch(lexical, surface, language, most, most_tried).run();
}

}  // namespace veldarin
