// The generator's depth-first search over the feasible pairs. The search runs
// on an explicit stack of levels, so a long lexical form cannot exhaust the
// native stack, and all levels share one state-vector stack, one output
// buffer and one hash index of their configurations, so a search step
// allocates nothing once they have grown and finds a repeated configuration
// in constant expected time.
#include "engine/generator.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/automaton.h"
#include "engine/generator_trace.h"
#include "support/interrupt.h"
#include "support/messages.h"

namespace veldarin {
namespace {

// Returns a hash of a state vector, to tell most differing vectors apart
// without comparing them entry by entry.
std::uint64_t hash_states(const RuleState* states, int count) {
  std::uint64_t hash = 14695981039346656037ull;
  for (int r = 0; r < count; ++r) {
    hash ^= static_cast<std::uint16_t>(states[r]);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Returns the bucket key of a configuration: its position in the lexical
// form mixed into the hash of its state vector.
std::uint64_t configuration_key(std::size_t position, std::uint64_t state_hash) {
  return (state_hash ^ (static_cast<std::uint64_t>(position) * 0x9e3779b97f4a7c15ull)) *
         0xff51afd7ed558ccdull;
}

class GeneratorSearch {
 public:
  GeneratorSearch(std::string_view form, const Language& language, bool limit, int tracing_level)
      : form_(form),
        language_(language),
        limit_(limit),
        tracing_level_(tracing_level),
        rule_count_(language.rule_count()),
        trace_(language, tracing_level) {}

  // Returns the surface forms in the order found.
  ResultList run();

  // True when some path returned to a configuration it already had without
  // consuming input, and was cut there.
  bool loop_was_cut() const { return loop_cut_; }

 private:
  // One level of the search: where it stands in the lexical form and which
  // pair it offers next. Its state vector lives in states_ at depth * rules.
  enum class Phase : std::uint8_t { Insertions, Consumption };
  struct Level {
    std::size_t position;  // lexical characters consumed so far
    Phase phase;
    std::size_t next;      // index of the next pair in the phase's list
    std::uint64_t key;     // configuration_key of position and state vector
    int below_in_bucket;   // depth of the next lower level in the same bucket, or -1
  };

  void generate_search();
  void offer(int pair, std::size_t child_position);
  void finish_word();
  void enter_level(std::size_t position, std::uint64_t key);
  void leave_level();
  std::size_t bucket_of(std::uint64_t key) const { return static_cast<std::size_t>(key >> bucket_shift_); }
  void grow_buckets();
  bool repeats_configuration(std::size_t position, const RuleState* states, std::uint64_t key) const;
  const std::vector<PairIndex>& insertion_pairs() const;
  int depth() const { return static_cast<int>(levels_.size()) - 1; }
  RuleState* states_at(int depth) {
    return states_.data() + static_cast<std::size_t>(depth) * static_cast<std::size_t>(rule_count_);
  }
  const RuleState* states_at(int depth) const {
    return states_.data() + static_cast<std::size_t>(depth) * static_cast<std::size_t>(rule_count_);
  }

  std::string_view form_;
  const Language& language_;
  bool limit_;
  int tracing_level_;
  int rule_count_;
  GeneratorTrace trace_;
  std::vector<RuleState> states_;  // the vector of each level, then one trial
  std::vector<Level> levels_;      // the current path, root first
  std::string output_;             // surface side of the pairs on the path
  // The levels of the path by configuration key: each bucket holds the depth
  // of its deepest level, and each level links to the next lower one. Since
  // levels come and go last in, first out, a level is always the head of its
  // bucket when it leaves. Kept at least twice as many buckets as levels.
  std::vector<int> bucket_heads_;
  int bucket_shift_ = 0;           // key >> shift is the bucket, once there are buckets
  ResultList results_;
  bool stopping_ = false;          // the limit or the result bound was reached: unwind
  bool loop_cut_ = false;
};

ResultList GeneratorSearch::run() {
  const std::size_t expected_depth = form_.size() + 2;
  states_.reserve(expected_depth * static_cast<std::size_t>(rule_count_));
  levels_.reserve(expected_depth);
  output_.reserve(std::max<std::size_t>(255, expected_depth));

  states_.assign(static_cast<std::size_t>(rule_count_), 1);
  RuleState* initial = states_at(0);
  const int boundary = language_.boundary_pair;
  trace_.start(boundary, initial);
  if (boundary >= 0) {
    const int rejecting = step_rules(boundary, initial, language_);
    if (rejecting != 0) {
      trace_.rejection(0, initial, rejecting, output_);
      return {};
    }
  }
  enter_level(0, configuration_key(0, hash_states(initial, rule_count_)));
  generate_search();
  return std::move(results_);
}

// Each turn offers one pair from the deepest level, or ends that level when
// its pairs are used up: at every position the insertions come first, then
// either the end of the word or the pairs of the next lexical character.
void GeneratorSearch::generate_search() {
  while (!levels_.empty()) {
    check_interrupt();
    if (stopping_) {
      leave_level();
      continue;
    }
    Level& level = levels_.back();
    if (level.phase == Phase::Insertions) {
      const std::vector<PairIndex>& insertions = insertion_pairs();
      if (level.next < insertions.size()) {
        offer(insertions[level.next++], level.position);
        continue;
      }
      if (level.position == form_.size()) {
        finish_word();
        leave_level();
        continue;
      }
      level.phase = Phase::Consumption;
      level.next = 0;
    }
    const auto c = static_cast<unsigned char>(form_[level.position]);
    const std::vector<PairIndex>& pairs = language_.pairs_with_lexical[c];
    if (level.next < pairs.size()) {
      offer(pairs[level.next++], level.position + 1);
      continue;
    }
    leave_level();
  }
}

// Steps a copy of the deepest level's vector with `pair` and, when every rule
// accepts, opens a level below it at `child_position`.
void GeneratorSearch::offer(int pair, std::size_t child_position) {
  const int d = depth();
  const std::size_t needed = static_cast<std::size_t>(d + 2) * static_cast<std::size_t>(rule_count_);
  if (states_.size() < needed) states_.resize(needed);
  const RuleState* current = states_at(d);
  RuleState* trial = states_at(d + 1);
  std::copy(current, current + rule_count_, trial);

  trace_.attempt(d, pair, current, output_);
  const int rejecting = step_rules(pair, trial, language_);
  if (rejecting != 0) {
    trace_.rejection(d, trial, rejecting, output_);
    return;
  }
  const std::uint64_t key = configuration_key(child_position, hash_states(trial, rule_count_));
  // Only an insertion stays at its position, so only it can meet a
  // configuration of the path again.
  if (child_position == levels_.back().position && repeats_configuration(child_position, trial, key)) {
    // Going on would only repeat, with more insertions, what this path
    // already explores from the earlier visit; the path ends here.
    loop_cut_ = true;
    trace_.backtrack(d, current, output_);
    return;
  }
  output_.push_back(language_.feasible_surface[static_cast<std::size_t>(pair)]);
  enter_level(child_position, key);
}

// At the end of the lexical form: the closing BOUNDARY pair, the end-of-word
// test and, when every rule is content, a result.
void GeneratorSearch::finish_word() {
  const int d = depth();
  RuleState* states = states_at(d);
  const int boundary = language_.boundary_pair;
  if (boundary >= 0) {
    trace_.attempt(d, boundary, states, output_);
    // The level ends right after this, so its own vector may be stepped.
    const int rejecting = step_rules(boundary, states, language_);
    if (rejecting != 0) {
      trace_.rejection(d, states, rejecting, output_);
      return;
    }
  }
  trace_.end_of_input(d, states, output_);
  const int open_rule = check_final_states(states, language_);
  if (open_rule != 0) {
    trace_.end_failure(d, open_rule);
    return;
  }
  if (add_result(output_, "", results_, language_.null_symbol, tracing_level_,
                 &language_.characters) ||
      limit_) {
    stopping_ = true;
  }
}

// Opens a level below the deepest one, whose state vector is already in
// place, and files it under its configuration key.
void GeneratorSearch::enter_level(std::size_t position, std::uint64_t key) {
  if (2 * (levels_.size() + 1) > bucket_heads_.size()) grow_buckets();
  const int depth = static_cast<int>(levels_.size());
  int& head = bucket_heads_[bucket_of(key)];
  levels_.push_back({position, Phase::Insertions, 0, key, head});
  head = depth;
}

// Doubles the buckets and files every level of the path again, lowest first,
// so that each bucket's chain still runs from its deepest level down. Runs
// only when the path grows deeper than ever before in this search.
void GeneratorSearch::grow_buckets() {
  const std::size_t count = std::max<std::size_t>(64, 2 * bucket_heads_.size());
  bucket_shift_ = 64 - std::countr_zero(count);
  bucket_heads_.assign(count, -1);
  int depth = 0;
  for (Level& level : levels_) {
    int& head = bucket_heads_[bucket_of(level.key)];
    level.below_in_bucket = head;
    head = depth++;
  }
}

// Closes the deepest level and returns to its parent, if any.
void GeneratorSearch::leave_level() {
  bucket_heads_[bucket_of(levels_.back().key)] = levels_.back().below_in_bucket;
  levels_.pop_back();
  if (levels_.empty()) return;
  const int d = depth();
  output_.resize(static_cast<std::size_t>(d));
  trace_.backtrack(d, states_at(d), output_);
}

// Returns true when a level of the current path at `position` already had
// `states`, whose configuration key is `key`. Walks only the levels filed in
// the key's bucket. O(rules) expected.
bool GeneratorSearch::repeats_configuration(std::size_t position, const RuleState* states,
                                            std::uint64_t key) const {
  for (int d = bucket_heads_[bucket_of(key)]; d >= 0;) {
    const Level& level = levels_[static_cast<std::size_t>(d)];
    if (level.key == key && level.position == position) {
      const RuleState* earlier = states_at(d);
      if (std::equal(earlier, earlier + rule_count_, states)) return true;
    }
    d = level.below_in_bucket;
  }
  return false;
}

const std::vector<PairIndex>& GeneratorSearch::insertion_pairs() const {
  static const std::vector<PairIndex> none;
  if (language_.null_symbol == 0) return none;
  return language_.pairs_with_lexical[language_.null_symbol];
}

}  // namespace

ResultList generate(std::string_view form, const Language& language, bool limit, int tracing_level) {
  if (!check_form(form, language)) return {};
  GeneratorSearch search(form, language, limit, tracing_level);
  ResultList results = search.run();
  if (search.loop_was_cut()) {
    report_message(805, no_place(), language.characters.spelled(form).c_str());
  }
  report_cut_results(form, results, limit);
  return results;
}

}  // namespace veldarin
