// The why-not search: a plain depth-first walk of the lexicon's letter trees
// under the rules, in the order the recognizer takes, that keeps no results
// but the stops of the paths that got furthest. It copies the rule states at
// every step and is meant for one form at a time, not for the hot path.
#include "engine/why_not.h"

#include <algorithm>

#include "engine/automaton.h"
#include "engine/synthesis.h"
#include "lexicon/lexicon.h"

namespace veldarin {
namespace {

// Steps of the walk before it gives up: enough for any word of a real
// grammar, few enough to answer at once.
constexpr long kMostSteps = 2000000;

// Entries taken in a row without consuming a surface character or a
// lexical letter, beyond which a path is cut (loops of null entries).
constexpr int kMostIdleEntries = 64;

// Walks the lexicon's letter trees depth first while matching the surface form, stepping the rules
// on each feasible pair. Paths that match fully with every rule final become analyses. Every other
// dead end is kept as a PathStop, but only those that consumed the most surface characters. An
// expectation prunes the walk: a path must stay a prefix of an expected lexical form, and of the
// expected gloss when matching by gloss.
class WhyNotSearch {
 public:
  WhyNotSearch(std::string_view surface, const Language& language, const std::vector<std::string>& expected,
               bool by_gloss, std::string_view expected_text, std::size_t most)
      : surface_(surface), language_(language), lexicon_(*language.lexicon), expected_(expected),
        by_gloss_(by_gloss), expected_text_(expected_text), most_(most) {}

  WhyNotReport run() {
    // Every rule starts in state 1, and rule numbers in stops are 1-based, so rule r is entry r -
    // 1.
    std::vector<RuleState> states(language_.rules.size(), 1);
    // The word boundary is stepped before any letter. If it is rejected here, no path can start,
    // so the only stop has consumed 0.
    if (language_.boundary_pair >= 0) {
      std::vector<RuleState> before = states;
      if (const int rule = step_rules(language_.boundary_pair, states.data(), language_); rule != 0) {
        PathStop stop = make_stop(PathStop::RuleRejects, lexicon_.initial, 0);
        set_rejection(stop, rule, 0, before, language_.boundary_pair);
        record(std::move(stop));
        return finish();
      }
    }
    visit(root_of(lexicon_.initial), lexicon_.initial, 0, states, 0);
    return finish();
  }

 private:
  NodeIndex root_of(SublexiconIndex sublexicon) const {
    return lexicon_.sublexicons[static_cast<std::size_t>(sublexicon)].root;
  }

  // Whether the path so far can still lead to an expected form.
  bool on_track() const {
    // With no expectation every path counts, so nothing is pruned.
    if (expected_.empty()) return true;
    if (by_gloss_ && expected_text_.substr(0, gloss_.size()) != gloss_) return false;
    // For example, with the expected form "kat", the lexical "ka" is on track but "kx" is not.
    return std::any_of(expected_.begin(), expected_.end(),
                       [&](const std::string& form) { return form.compare(0, lexical_.size(), lexical_) == 0; });
  }

  // Whether a whole path is the one expected (or any, without an expectation).
  bool is_expected() const {
    if (expected_.empty()) return true;
    if (by_gloss_ && gloss_ != expected_text_) return false;
    return std::find(expected_.begin(), expected_.end(), lexical_) != expected_.end();
  }

  PathStop make_stop(PathStop::Kind kind, SublexiconIndex sublexicon, std::size_t consumed) const {
    PathStop stop;
    stop.kind = kind;
    stop.lexical = lexical_;
    stop.gloss = gloss_;
    stop.sublexicon = sublexicon;
    stop.consumed = static_cast<int>(consumed);
    return stop;
  }

  void set_rejection(PathStop& stop, int rule, int position, const std::vector<RuleState>& before, int pair) const {
    stop.rule = rule;
    stop.position = position;
    // The state shown is the rule's state before the pair, taken from the unstepped vector.
    stop.state = before[static_cast<std::size_t>(rule - 1)];
    stop.pair_lexical = static_cast<unsigned char>(language_.feasible_lexical[static_cast<std::size_t>(pair)]);
    stop.pair_surface = static_cast<unsigned char>(language_.feasible_surface[static_cast<std::size_t>(pair)]);
  }

  // Surface position, sublexicon and state are ignored, so paths that stop alike at different
  // places are kept once.
  static bool same_stop(const PathStop& a, const PathStop& b) {
    return a.kind == b.kind && a.lexical == b.lexical && a.rule == b.rule && a.gloss == b.gloss;
  }

  void record(PathStop stop) {
    // Only the furthest stops survive. With best_consumed_ at 3, a stop at 2 is dropped, and a
    // stop at 5 clears the list and sets the best to 5. The start value of -1 lets the first stop
    // in.
    if (stop.consumed < best_consumed_) return;
    if (stop.consumed > best_consumed_) {
      best_consumed_ = stop.consumed;
      stops_.clear();
    }
    for (const PathStop& kept : stops_) {
      if (same_stop(kept, stop)) return;
    }
    stops_.push_back(std::move(stop));
  }

  // Steps `pair` from `states` into `next`; on a rejection records the stop
  // and returns false.
  bool step(int pair, const std::vector<RuleState>& states, std::vector<RuleState>& next,
            SublexiconIndex sublexicon, std::size_t consumed) {
    // The rules step on a copy, so the caller's vector stays intact for the other pairs tried from
    // the same node.
    next = states;
    const int rule = step_rules(pair, next.data(), language_);
    if (rule == 0) return true;
    // Rejections off the expected track are not worth reporting.
    if (on_track()) {
      PathStop stop = make_stop(PathStop::RuleRejects, sublexicon, consumed);
      // pairs_ + 1 is the 1-based place of this pair in the path.
      set_rejection(stop, rule, pairs_ + 1, states, pair);
      record(std::move(stop));
    }
    return false;
  }

  void end_word(SublexiconIndex sublexicon, std::size_t position, const std::vector<RuleState>& states) {
    // An entry that ends the word before the surface is used up is a stop, not a result.
    if (position < surface_.size()) {
      record(make_stop(PathStop::WordEnds, sublexicon, position));
      return;
    }
    // The boundary steps on a copy so that set_rejection still sees the states before it.
    std::vector<RuleState> last = states;
    if (language_.boundary_pair >= 0) {
      if (const int rule = step_rules(language_.boundary_pair, last.data(), language_); rule != 0) {
        PathStop stop = make_stop(PathStop::RuleRejects, sublexicon, position);
        set_rejection(stop, rule, pairs_ + 1, states, language_.boundary_pair);
        record(std::move(stop));
        return;
      }
    }
    PathStop stop = make_stop(PathStop::NotFinal, sublexicon, position);
    for (std::size_t r = 0; r < language_.rules.size(); ++r) {
      const Rule& rule = language_.rules[r];
      // Inactive rules, and states of 0 or below, are not checked for finality.
      if (!rule.active || last[r] <= 0) continue;
      if (rule.final_states[static_cast<std::size_t>(last[r] - 1)] == 0) {
        stop.open_rules.emplace_back(static_cast<int>(r) + 1, last[r]);
      }
    }
    // A word counts only when no rule is left in a non-final state, and it is listed only when it
    // is the expected one.
    if (stop.open_rules.empty()) {
      if (is_expected()) analyses_.emplace_back(lexical_, gloss_);
      return;
    }
    record(std::move(stop));
  }

  void take_entries(const NodeView& view, SublexiconIndex sublexicon, std::size_t position,
                    const std::vector<RuleState>& states, int idle) {
    for (EntryIndex e = view.first_entry; e != kNone; e = lexicon_.entry(e).next) {
      const LexicalEntry& entry = lexicon_.entry(e);
      const std::size_t gloss_length = gloss_.size();
      gloss_ += entry.gloss;
      // The gloss is checked with this entry's gloss added, so an entry whose gloss leaves the
      // expected text is skipped.
      if (on_track()) {
        if (entry.continuation == kNone) {
          end_word(sublexicon, position, states);
        } else if (idle < kMostIdleEntries) {
          for (const SublexiconIndex member :
               lexicon_.alternations[static_cast<std::size_t>(entry.continuation)].members) {
            if (root_of(member) == kNone) {
              record(make_stop(PathStop::NoContinuation, member, position));
            } else {
              visit(root_of(member), member, position, states, idle + 1);
            }
          }
        }
      }
      // Restoring the gloss length undoes this entry before the next one, so sibling entries start
      // from the same gloss.
      gloss_.resize(gloss_length);
    }
  }

  void visit(NodeIndex node, SublexiconIndex sublexicon, std::size_t position, const std::vector<RuleState>& states,
             int idle) {
    // Only running out of steps sets cut_. A missing node just ends the path quietly.
    if (node == kNone || ++steps_ > kMostSteps) {
      cut_ = cut_ || steps_ > kMostSteps;
      return;
    }
    const NodeView view = lexicon_.node(node);
    // Entries are taken before descending, so a word that ends here is met before longer ones.
    take_entries(view, sublexicon, position, states, idle);
    bool tried = view.first_entry != kNone;
    std::vector<RuleState> next;
    for (std::size_t k = 0; k < view.letters.size(); ++k) {
      const auto letter = static_cast<unsigned char>(view.letters[k]);
      const NodeIndex child = view.child(k);
      // A null letter consumes no pair, so the walk descends with the same position and the same
      // states.
      if (language_.is_null(letter)) {
        visit(child, sublexicon, position, states, idle);
        tried = true;
        continue;
      }
      lexical_.push_back(static_cast<char>(letter));
      for (const PairIndex pair : language_.pairs_with_lexical[letter]) {
        const auto surface = static_cast<unsigned char>(language_.feasible_surface[static_cast<std::size_t>(pair)]);
        const bool deletes = language_.is_null(surface);
        // A pair fits when its surface is null (a deletion) or equals the next surface character.
        if (!deletes && (position == surface_.size() || surface != static_cast<unsigned char>(surface_[position]))) {
          continue;
        }
        if (!on_track()) continue;
        tried = true;
        if (!step(pair, states, next, sublexicon, position)) continue;
        ++pairs_;
        // A deletion leaves the surface position where it is. Every consumed pair resets the idle
        // count.
        visit(child, sublexicon, deletes ? position : position + 1, next, 0);
        --pairs_;
      }
      lexical_.pop_back();
    }
    // Epenthesis: a null lexical symbol paired with the next surface character, staying at the
    // same node. It is bounded because each one consumes a surface character.
    if (language_.null_symbol != 0 && position < surface_.size()) {
      for (const PairIndex pair : language_.pairs_with_lexical[language_.null_symbol]) {
        if (language_.feasible_surface[static_cast<std::size_t>(pair)] != surface_[position]) continue;
        tried = true;
        if (!step(pair, states, next, sublexicon, position)) continue;
        ++pairs_;
        visit(node, sublexicon, position + 1, next, 0);
        --pairs_;
      }
    }
    // A dead end is reported only when no entry, null letter or fitting pair was tried here. Rule
    // rejections were already recorded by step.
    if (!tried && on_track()) {
      if (position < surface_.size()) {
        record(make_stop(PathStop::NoContinuation, sublexicon, position));
      } else if (!view.letters.empty()) {
        PathStop stop = make_stop(PathStop::FormEnds, sublexicon, position);
        stop.letters = std::string(view.letters);
        record(std::move(stop));
      }
    }
  }

  WhyNotReport finish() {
    WhyNotReport report;
    report.analyses = std::move(analyses_);
    // The stable sort puts the longest lexical forms first and keeps the order of discovery among
    // ties. With most_ at 3 and 5 stops, the 3 longest remain.
    std::stable_sort(stops_.begin(), stops_.end(),
                     [](const PathStop& a, const PathStop& b) { return a.lexical.size() > b.lexical.size(); });
    if (stops_.size() > most_) stops_.resize(most_);
    report.furthest = std::move(stops_);
    report.cut = cut_;
    return report;
  }

  std::string_view surface_;
  const Language& language_;
  const Lexicon& lexicon_;
  const std::vector<std::string>& expected_;
  bool by_gloss_;
  std::string_view expected_text_;
  std::size_t most_;
  std::string lexical_;
  std::string gloss_;
  // Pairs stepped on the current path, raised and lowered around each descent.
  int pairs_ = 0;
  // Nodes visited in the whole search, checked against kMostSteps.
  long steps_ = 0;
  bool cut_ = false;
  int best_consumed_ = -1;
  std::vector<PathStop> stops_;
  std::vector<std::pair<std::string, std::string>> analyses_;
};

}  // namespace

WhyNotReport explain_surface_form(std::string_view surface, std::string_view expected, const Language& language,
                                  std::size_t most) {
  // No lexicon gives an empty report, without expected forms.
  if (!lexicon_loaded(language)) return {};
  std::vector<std::string> forms;
  bool by_gloss = false;
  bool unknown = false;
  if (!expected.empty()) {
    // The expectation is first read as an analysis. If some lexicon path spells it in glosses, the
    // walk is matched by gloss as well.
    forms = lexical_forms_of_analysis(expected, language);
    by_gloss = !forms.empty();
    if (forms.empty()) {
      std::string codes;
      const auto in_alphabet = [&] {
        return std::all_of(codes.begin(), codes.end(), [&](char c) {
          return language.is_alphabetic(static_cast<unsigned char>(c)) || language.is_null(static_cast<unsigned char>(c));
        });
      };
      // Otherwise it is read as a lexical form in characters. Null symbols are removed because the
      // walk's lexical strings leave them out.
      if (language.characters.encode(expected, codes) == TextCheck::Ok && in_alphabet()) {
        if (language.null_symbol != 0) std::erase(codes, static_cast<char>(language.null_symbol));
        forms.push_back(codes);
      } else {
        // An expectation that is neither an analysis nor encodable in the alphabet leaves the
        // report empty and flagged instead of searching.
        unknown = true;
      }
    }
  }
  WhyNotReport report;
  // An empty expectation leaves forms empty, so the search runs unpruned.
  if (!unknown) report = WhyNotSearch(surface, language, forms, by_gloss, expected, most).run();
  report.expected_forms = forms;
  report.expected_unknown = unknown;
  return report;
}

}  // namespace veldarin
