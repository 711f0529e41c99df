// One thread's interned rule-state vectors: each distinct vector gets a small
// id, and a lazily filled table maps (id, feasible pair) to the next id or to
// the rule that rejects, so that a step of all the rules is one look-up. Also
// the set of dead search configurations the searches keep while tracing is off.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/automaton.h"
#include "engine/live_states.h"
#include "engine/lookahead.h"
#include "lexicon/lexicon.h"
#include "rules/language.h"

namespace veldarin {

using StateId = std::int32_t;

// A feasible pair every active rule accepts from some states, and the states
// it leads to.
struct Move {
  PairIndex pair;
  StateId next;
};

// Where the moves of one (states, pair class) sit in StateTable's pool, and
// the lexical characters of their pairs.
struct MoveList {
  std::uint32_t begin = 0;
  std::uint32_t count = 0;
  std::uint32_t lexical_set = 0;  // index of a LetterSet in the table
  std::uint32_t by_letter = kNoLetterIndex;  // see StateTable::moves_with
  static constexpr std::uint32_t kNoLetterIndex = UINT32_MAX;
};

// The pair classes move lists are kept for: the pairs with a given surface
// character, or with a given lexical character.
inline int surface_class(unsigned char c) { return c; }
inline int lexical_class(unsigned char c) { return 256 + c; }

class StateTable {
 public:
  // Makes the table serve `language`: empties it when it served other rules
  // (or rules never laid out, which cannot be told apart), or when its
  // vectors or move lists passed their caps. Call only between searches:
  // ids and move lists stay valid until the next call.
  void prepare(const Language& language);

  // Returns the id of the vector `states` (rule_count entries), adding it.
  StateId intern(const RuleState* states);

  // The id of the vector where every rule stands in state 1.
  StateId initial() {
    if (initial_ < 0) {
      const std::vector<RuleState> ones(width_, RuleState{1});
      initial_ = intern(ones.data());
    }
    return initial_;
  }

  // The vector of `id`; valid until the next intern or step.
  const RuleState* states(StateId id) const {
    return vectors_.data() + static_cast<std::size_t>(id) * width_;
  }

  // Steps every active rule of `id` over `pair`: returns the next id (>= 0),
  // or minus the number of the first rule that rejects. ERROR 801 comes
  // exactly as step_rules gives it, since a step over an uncovered pair is
  // never stored; `reports()` counts those reports.
  std::int32_t step(StateId id, int pair) {
    const std::int32_t row = row_of_[static_cast<std::size_t>(id)];
    if (row >= 0) {
      const std::int32_t next = transitions_[static_cast<std::size_t>(row) + static_cast<std::size_t>(pair)];
      if (next != kUnknown) return next;
    }
    return step_and_store(id, pair);
  }

  // The step as a traced search takes it: always through step_rules, with
  // the vector it leaves (stepped up to the rejecting rule) in `stepped()`.
  std::int32_t step_traced(StateId id, int pair);
  const RuleState* stepped() const { return scratch_.data(); }

  // True when every active rule covers every feasible pair, so that no step
  // reports anything and a search may take its steps from move lists.
  bool has_moves() const { return moves_allowed_; }

  // The pairs of class `pair_class` (in feasible order) that every active
  // rule accepts from `id`, with their next ids. Needs has_moves(). The list
  // stays where it is until the next prepare; read it with move().
  MoveList moves(StateId id, int pair_class) {
    const std::uint64_t key = static_cast<std::uint64_t>(id) * 512 + static_cast<std::uint64_t>(pair_class);
    const std::size_t mask = move_index_.size() - 1;
    for (std::size_t s = move_hash(key) & mask; move_index_[s].key != kNoKey; s = (s + 1) & mask) {
      if (move_index_[s].key == key) return move_index_[s].list;
    }
    return add_moves(key, id, pair_class);
  }
  const Move& move(std::uint32_t index) const { return move_pool_[index]; }
  const LetterSet& lexical_set(const MoveList& list) const { return move_sets_[list.lexical_set]; }

  // For a long list (more than kShortMoves and at most 64 moves, while the
  // table has room for the index): the places in the list of the moves
  // whose lexical character is `c`, one bit each. A search then finds the
  // moves for a node's few letters without passing the others.
  static constexpr std::uint32_t kShortMoves = 8;
  bool has_letter_index(const MoveList& list) const { return list.by_letter != MoveList::kNoLetterIndex; }
  std::uint64_t moves_with(const MoveList& list, unsigned char c) const {
    const std::uint8_t slot = letter_slots_[static_cast<std::size_t>(list.by_letter) * 256 + c];
    return slot == 0 ? 0 : letter_masks_[letter_masks_begin_[list.by_letter] + slot - 1u];
  }

  // The lexical characters of all the pairs of a class, whatever the states.
  const LetterSet& class_letters(int pair_class) const {
    return class_letters_[static_cast<std::size_t>(pair_class)];
  }

  // check_final_states for the vector of `id`, remembered per id.
  int final_check(StateId id);

  // ERROR 801 reports made by steps so far.
  long reports() const { return reports_; }

  // Changes whenever the table starts again, and with it every id and move
  // list: what others keep by id is valid while it stays the same.
  std::uint64_t generation() const { return generation_; }

 private:
  static constexpr std::int32_t kUnknown = INT32_MIN;
  std::int32_t step_and_store(StateId id, int pair);
  std::int32_t step_scratch(StateId id, int pair);
  std::int32_t* row_for(StateId id);
  MoveList add_moves(std::uint64_t key, StateId id, int pair_class);
  MoveList fill_moves(StateId id, int pair_class);
  static std::size_t move_hash(std::uint64_t key) {
    const std::uint64_t h = key * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  void grow_move_index();
  void clear();

  struct MoveSlot {
    std::uint64_t key;  // id * 512 + pair class; kNoKey when empty
    MoveList list;
  };
  static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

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
  bool moves_allowed_ = false;
  std::vector<Move> move_pool_;         // every list made, back to back
  std::vector<LetterSet> move_sets_;    // per list
  std::array<LetterSet, 512> class_letters_{};
  std::vector<MoveSlot> move_index_;    // open addressing by key
  // The letter indices of long lists: 256 slots a list (0: no move, k: its
  // mask is the k-th of the list's), and the masks.
  void index_by_letter(MoveList& list);
  std::vector<std::uint8_t> letter_slots_;
  std::vector<std::uint32_t> letter_masks_begin_;
  std::vector<std::uint64_t> letter_masks_;
  std::size_t move_lists_ = 0;
  long reports_ = 0;
  std::uint64_t generation_ = 0;
  StateId initial_ = -1;
};

// Configurations of one search known to lead to no result, as (a, b) keys.
// Emptied slot by slot between searches; it stops growing at its cap, which
// only costs speed.
class DeadSet {
 public:
  void start_search();
  bool contains(std::uint64_t a, std::uint32_t b) const {
    if (filled_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash(a, b) & mask; slots_[s].filled; s = (s + 1) & mask) {
      if (slots_[s].a == a && slots_[s].b == b) return true;
    }
    return false;
  }
  void insert(std::uint64_t a, std::uint32_t b);

 private:
  struct Slot {
    std::uint64_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t filled = 0;
  };
  static std::size_t hash(std::uint64_t a, std::uint32_t b) {
    const std::uint64_t h = (a * 0x9e3779b97f4a7c15ull) ^ (static_cast<std::uint64_t>(b) * 0xff51afd7ed558ccdull);
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
  void grow();

  std::vector<Slot> slots_ = std::vector<Slot>(kStartSlots);
  std::vector<std::uint32_t> filled_;  // the slots in use, to empty them
  static constexpr std::size_t kStartSlots = 256;
};

// The tables one thread's searches reuse. Each thread has its own, so that
// searches may run in several threads over one const Language, except the
// lexicon's lookahead: it depends on the lexicon and the feasible pairs
// alone, takes memory in proportion to the lexicon, and is read only once
// built, so one copy serves every thread (see shared_lookahead).
struct SearchContext {
  StateTable states;
  DeadSet dead;
  LiveStates live;
  std::shared_ptr<const LexiconLookahead> lookahead;

  // The lookahead of `lexicon` under `language`, built by the first thread
  // that asks while the others wait.
  const LexiconLookahead& lookahead_for(const Language& language, const Lexicon& lexicon) {
    if (!lookahead || !lookahead->serves(language, lexicon)) lookahead = shared_lookahead(language, lexicon);
    return *lookahead;
  }
  static std::shared_ptr<const LexiconLookahead> shared_lookahead(const Language& language, const Lexicon& lexicon);
};

SearchContext& search_context();

}  // namespace veldarin
