// The interned state vectors, their transition table and the dead set.
#include "engine/state_table.h"

#include <algorithm>
#include <bit>
#include <mutex>

namespace veldarin {
namespace {

// Caps on one thread's tables, in entries. Past the vector cap the table
// starts again before the next search; past the transition cap the
// transitions are dropped at once (the ids stay) and filled again.
constexpr std::size_t kMaxVectorEntries = std::size_t{8} << 20;      // 16 MiB of states
constexpr std::size_t kMaxTransitionEntries = std::size_t{8} << 20;  // 32 MiB
constexpr std::size_t kMaxDeadSlots = std::size_t{1} << 20;          // 16 MiB
constexpr std::size_t kMaxMoves = std::size_t{4} << 20;              // 32 MiB
constexpr std::size_t kMaxMoveLists = std::size_t{1} << 20;          // 80 MiB with index and sets
constexpr std::size_t kMaxLetterIndices = std::size_t{1} << 16;      // 16 MiB of slots

std::uint64_t hash_vector(const RuleState* states, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t r = 0; r < count; ++r) {
    hash ^= static_cast<std::uint16_t>(states[r]);
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

// True when rule `number` has no column for `pair`: step_rules reported
// ERROR 801 when it stopped there.
bool uncovered(int number, int pair, const Language& language) {
  const Rule& rule = language.rules[static_cast<std::size_t>(number - 1)];
  const auto index = static_cast<std::size_t>(pair);
  return index >= rule.column_of_pair.size() || rule.column_of_pair[index] < 0;
}

// True when some active rule has no column for some feasible pair.
bool has_uncovered_pair(const Language& language) {
  for (int number = 1; number <= language.rule_count(); ++number) {
    if (!language.rules[static_cast<std::size_t>(number - 1)].active) continue;
    for (int pair = 0; pair < language.feasible_count(); ++pair) {
      if (uncovered(number, pair, language)) return true;
    }
  }
  return false;
}


}  // namespace

void StateTable::prepare(const Language& language) {
  const bool same = language.tables_id != 0 && language.tables_id == served_ && language_ == &language;
  if (same && vectors_.size() <= kMaxVectorEntries && move_pool_.size() <= kMaxMoves &&
      move_lists_ <= kMaxMoveLists) {
    return;
  }
  clear();
  language_ = &language;
  served_ = language.tables_id;
  width_ = static_cast<std::size_t>(std::max(language.rule_count(), 1));
  pair_count_ = static_cast<std::size_t>(language.feasible_count());
  scratch_.assign(width_, 1);
  moves_allowed_ = language.has_step_table && !has_uncovered_pair(language);
  for (int c = 0; c < 256; ++c) {
    LetterSet& surface = class_letters_[static_cast<std::size_t>(surface_class(static_cast<unsigned char>(c)))];
    LetterSet& lexical = class_letters_[static_cast<std::size_t>(lexical_class(static_cast<unsigned char>(c)))];
    surface = LetterSet{};
    lexical = LetterSet{};
    for (const PairIndex pair : language.pairs_with_surface[static_cast<std::size_t>(c)]) {
      surface.add(static_cast<unsigned char>(language.feasible_lexical[static_cast<std::size_t>(pair)]));
    }
    if (!language.pairs_with_lexical[static_cast<std::size_t>(c)].empty()) lexical.add(static_cast<unsigned char>(c));
  }
}

void StateTable::clear() {
  ++generation_;
  initial_ = -1;
  vectors_.clear();
  hashes_.clear();
  slots_.assign(1024, -1);
  row_of_.clear();
  transitions_.clear();
  finals_.clear();
  move_pool_.clear();
  move_sets_.clear();
  move_index_.assign(1024, MoveSlot{kNoKey, {}});
  move_lists_ = 0;
  letter_slots_.clear();
  letter_masks_begin_.clear();
  letter_masks_.clear();
}

MoveList StateTable::add_moves(std::uint64_t key, StateId id, int pair_class) {
  const MoveList list = fill_moves(id, pair_class);
  if (2 * (move_lists_ + 1) > move_index_.size()) grow_move_index();
  const std::size_t wider = move_index_.size() - 1;
  std::size_t s = move_hash(key) & wider;
  while (move_index_[s].key != kNoKey) s = (s + 1) & wider;
  move_index_[s] = MoveSlot{key, list};
  ++move_lists_;
  return list;
}

// Steps `id` over every pair of the class, in feasible order, and keeps the
// accepted ones at the end of the pool.
MoveList StateTable::fill_moves(StateId id, int pair_class) {
  const auto c = static_cast<std::size_t>(pair_class & 255);
  const std::vector<PairIndex>& pairs =
      pair_class < 256 ? language_->pairs_with_surface[c] : language_->pairs_with_lexical[c];
  MoveList list{static_cast<std::uint32_t>(move_pool_.size()), 0,
                static_cast<std::uint32_t>(move_sets_.size())};
  LetterSet& lexical = move_sets_.emplace_back();
  for (const PairIndex pair : pairs) {
    const std::int32_t next = step(id, pair);
    if (next < 0) continue;
    move_pool_.push_back(Move{pair, next});
    lexical.add(static_cast<unsigned char>(language_->feasible_lexical[static_cast<std::size_t>(pair)]));
    ++list.count;
  }
  if (list.count > kShortMoves && list.count <= 64 && letter_masks_begin_.size() < kMaxLetterIndices) {
    index_by_letter(list);
  }
  return list;
}

void StateTable::index_by_letter(MoveList& list) {
  list.by_letter = static_cast<std::uint32_t>(letter_masks_begin_.size());
  letter_masks_begin_.push_back(static_cast<std::uint32_t>(letter_masks_.size()));
  const std::size_t slots = letter_slots_.size();
  letter_slots_.resize(slots + 256, 0);
  for (std::uint32_t k = 0; k < list.count; ++k) {
    const Move& move = move_pool_[list.begin + k];
    const auto c = static_cast<unsigned char>(language_->feasible_lexical[static_cast<std::size_t>(move.pair)]);
    std::uint8_t& slot = letter_slots_[slots + c];
    if (slot == 0) {
      letter_masks_.push_back(0);
      slot = static_cast<std::uint8_t>(letter_masks_.size() - letter_masks_begin_.back());
    }
    letter_masks_[letter_masks_begin_.back() + slot - 1u] |= std::uint64_t{1} << k;
  }
}

void StateTable::grow_move_index() {
  std::vector<MoveSlot> old(2 * move_index_.size(), MoveSlot{kNoKey, {}});
  old.swap(move_index_);
  const std::size_t mask = move_index_.size() - 1;
  for (const MoveSlot& slot : old) {
    if (slot.key == kNoKey) continue;
    std::size_t s = move_hash(slot.key) & mask;
    while (move_index_[s].key != kNoKey) s = (s + 1) & mask;
    move_index_[s] = slot;
  }
}

StateId StateTable::intern(const RuleState* states) {
  const std::uint64_t hash = hash_vector(states, width_);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash) & mask;
  for (; slots_[slot] >= 0; slot = (slot + 1) & mask) {
    const auto id = static_cast<std::size_t>(slots_[slot]);
    if (hashes_[id] == hash && std::equal(states, states + width_, vectors_.data() + id * width_)) {
      return slots_[slot];
    }
  }
  const auto id = static_cast<StateId>(hashes_.size());
  vectors_.insert(vectors_.end(), states, states + width_);
  hashes_.push_back(hash);
  row_of_.push_back(-1);
  finals_.push_back(kUnknown);
  slots_[slot] = id;
  if (2 * hashes_.size() > slots_.size()) {
    // Keep the table at most half full: file every id again in twice the room.
    slots_.assign(2 * slots_.size(), -1);
    const std::size_t wider = slots_.size() - 1;
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
      std::size_t s = static_cast<std::size_t>(hashes_[i]) & wider;
      while (slots_[s] >= 0) s = (s + 1) & wider;
      slots_[s] = static_cast<StateId>(i);
    }
  }
  return id;
}

// Steps a copy of the vector of `id` in scratch_ with step_rules.
std::int32_t StateTable::step_scratch(StateId id, int pair) {
  std::copy(states(id), states(id) + width_, scratch_.data());
  const int rule = step_rules(pair, scratch_.data(), *language_);
  if (rule == 0) return intern(scratch_.data());
  if (uncovered(rule, pair, *language_)) ++reports_;
  return -rule;
}

std::int32_t StateTable::step_traced(StateId id, int pair) { return step_scratch(id, pair); }

std::int32_t StateTable::step_and_store(StateId id, int pair) {
  const std::int32_t next = step_scratch(id, pair);
  // A step that reported ERROR 801 must report it again next time.
  if (next < 0 && uncovered(-next, pair, *language_)) return next;
  if (static_cast<std::size_t>(pair) >= pair_count_) return next;
  row_for(id)[pair] = next;
  return next;
}

std::int32_t* StateTable::row_for(StateId id) {
  std::int32_t& row = row_of_[static_cast<std::size_t>(id)];
  if (row < 0) {
    if (transitions_.size() + pair_count_ > kMaxTransitionEntries) {
      transitions_.clear();
      std::fill(row_of_.begin(), row_of_.end(), -1);
    }
    row = static_cast<std::int32_t>(transitions_.size());
    transitions_.resize(transitions_.size() + pair_count_, kUnknown);
  }
  return transitions_.data() + row;
}

int StateTable::final_check(StateId id) {
  std::int32_t& known = finals_[static_cast<std::size_t>(id)];
  if (known == kUnknown) known = check_final_states(states(id), *language_);
  return known;
}

void DeadSet::start_search() {
  // The table keeps the room the searches needed, so that a run of similar
  // searches does not grow it again each time; emptying it costs what the
  // last search filled.
  for (const std::uint32_t s : filled_) slots_[s] = Slot{};
  filled_.clear();
}

void DeadSet::insert(std::uint64_t a, std::uint32_t b) {
  if (2 * (filled_.size() + 1) > slots_.size()) {
    if (slots_.size() >= kMaxDeadSlots) return;
    grow();
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = hash(a, b) & mask;
  for (; slots_[s].filled; s = (s + 1) & mask) {
    if (slots_[s].a == a && slots_[s].b == b) return;
  }
  slots_[s] = Slot{a, b, 1};
  filled_.push_back(static_cast<std::uint32_t>(s));
}

void DeadSet::grow() {
  std::vector<Slot> old(2 * slots_.size());
  old.swap(slots_);
  filled_.clear();
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.filled) continue;
    std::size_t s = hash(slot.a, slot.b) & mask;
    while (slots_[s].filled) s = (s + 1) & mask;
    slots_[s] = slot;
    filled_.push_back(static_cast<std::uint32_t>(s));
  }
}

// The one lookahead all threads share: the latest built. A thread that still
// holds an older one keeps it alive until it asks for the new one or ends.
std::shared_ptr<const LexiconLookahead> SearchContext::shared_lookahead(const Language& language,
                                                                         const Lexicon& lexicon) {
  static std::mutex mutex;
  static std::shared_ptr<const LexiconLookahead> latest;
  const std::lock_guard<std::mutex> lock(mutex);
  if (latest && latest->serves(language, lexicon)) return latest;
  // The old copy goes first, so that two never stand at once in this holder.
  latest.reset();
  auto built = std::make_shared<LexiconLookahead>();
  built->prepare(language, lexicon);
  latest = std::move(built);
  return latest;
}

SearchContext& search_context() {
  thread_local SearchContext context;
  return context;
}

}  // namespace veldarin
