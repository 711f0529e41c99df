// One thread's interned rule-state vectors: each distinct vector gets a small
// id, and a lazily filled table maps (id, feasible pair) to the next id or to
// the rule that rejects, so that a step of all the rules is one look-up. Also
// the set of dead search configurations the searches keep while tracing is off.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/automaton.h"
#include "rules/language.h"

namespace veldarin {

using StateId = std::int32_t;

class StateTable {
 public:
  // Makes the table serve `language`: empties it when it served other rules
  // (or rules never laid out, which cannot be told apart), or when its
  // vectors passed their cap. Call only between searches: ids stay valid
  // until the next call.
  void prepare(const Language& language);

  // Returns the id of the vector `states` (rule_count entries), adding it.
  StateId intern(const RuleState* states);

  // The vector of `id`; valid until the next intern or step.
  const RuleState* states(StateId id) const {
    return vectors_.data() + static_cast<std::size_t>(id) * width_;
  }

  // Steps every active rule of `id` over `pair`: returns the next id (>= 0),
  // or minus the number of the first rule that rejects. ERROR 801 comes
  // exactly as step_rules gives it, since a step over an uncovered pair is
  // never stored; `reports()` counts those reports.
  std::int32_t step(StateId id, int pair) {
    if (row_of_.size() > static_cast<std::size_t>(id)) {
      const std::int32_t row = row_of_[static_cast<std::size_t>(id)];
      if (row >= 0) {
        const std::int32_t next = transitions_[static_cast<std::size_t>(row) + static_cast<std::size_t>(pair)];
        if (next != kUnknown) return next;
      }
    }
    return step_and_store(id, pair);
  }

  // The step as a traced search takes it: always through step_rules, with
  // the vector it leaves (stepped up to the rejecting rule) in `stepped()`.
  std::int32_t step_traced(StateId id, int pair);
  const RuleState* stepped() const { return scratch_.data(); }

  // check_final_states for the vector of `id`, remembered per id.
  int final_check(StateId id);

  // ERROR 801 reports made by steps so far.
  long reports() const { return reports_; }

 private:
  static constexpr std::int32_t kUnknown = INT32_MIN;
  std::int32_t step_and_store(StateId id, int pair);
  std::int32_t step_scratch(StateId id, int pair);
  std::int32_t* row_for(StateId id);
  void clear();

  const Language* language_ = nullptr;
  std::uint64_t served_ = 0;            // Language::tables_id served, 0: none
  std::size_t width_ = 0;               // entries per vector: every rule
  std::size_t pair_count_ = 0;
  std::vector<RuleState> vectors_;      // vector of id i at i * width_
  std::vector<std::uint64_t> hashes_;   // per id
  std::vector<StateId> slots_;          // open addressing by hash, -1 empty
  std::vector<std::int32_t> row_of_;    // per id: its row in transitions_, or -1
  std::vector<std::int32_t> transitions_;  // rows of pair_count_ entries
  std::vector<std::int32_t> finals_;    // per id: check_final_states, or kUnknown
  std::vector<RuleState> scratch_;
  long reports_ = 0;
};

// Configurations of one search known to lead to no result, as (a, b) keys.
// Cleared in constant time per search; stops growing at its cap, which only
// costs speed.
class DeadSet {
 public:
  void start_search();
  bool contains(std::uint64_t a, std::uint32_t b) const;
  void insert(std::uint64_t a, std::uint32_t b);

 private:
  struct Slot {
    std::uint64_t a;
    std::uint32_t b;
    std::uint32_t stamp;  // the search that filled it; other stamps are empty
  };
  static std::size_t hash(std::uint64_t a, std::uint32_t b);
  void grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::uint32_t stamp_ = 0;
};

// The tables one thread's searches reuse. Each thread has its own, so that
// searches may run in several threads over one const Language.
struct SearchContext {
  StateTable states;
  DeadSet dead;
};

SearchContext& search_context();

}  // namespace veldarin
