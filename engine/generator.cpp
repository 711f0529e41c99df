// The generator's depth-first search over the feasible pairs. The search runs
// on an explicit stack of levels, so a long lexical form cannot exhaust the
// native stack. Each level holds the id of its rule-state vector in the
// thread's StateTable, so a step is one table look-up once the table has
// seen it, and a search step allocates nothing once the buffers have grown.
// While nothing is traced, a level that consumes a character reads a move
// list that already leaves out the children some rule cannot finish.
#include "engine/generator.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/automaton.h"
#include "engine/generator_trace.h"
#include "engine/state_table.h"
#include "support/interrupt.h"
#include "support/messages.h"

namespace veldarin {
namespace {

long pruning_start = kDefaultPruningStart;

// The move lists of a pruning search, for (states, pair class, live vector of
// the position the pairs lead to): the moves of the table's list whose next
// states that vector keeps, in the same order. Whether a vector keeps some
// states depends on the two alone, whatever the form, so the list is the
// children the live test of enter_child lets through wherever the key
// recurs. A level then reads only the children it enters, and each (states,
// class, vector) is tested once in a thread, not at every visit. Ids of both
// tables are valid while their generations stay the same.
class LiveMoves {
 public:
  // Empties the lists when the table or the live vectors started again since
  // they were made, or when they passed their caps. Call only while no level
  // holds a list of this.
  void prepare(const StateTable& table, const LiveStates& live) {
    if (table.generation() == table_generation_ && live.generation() == live_generation_ &&
        &table == table_ && &live == live_ && pool_.size() <= kMostMoves && lists_ <= kMostLists) {
      return;
    }
    table_ = &table;
    live_ = &live;
    table_generation_ = table.generation();
    live_generation_ = live.generation();
    pool_.clear();
    slots_.assign(1024, Slot{});
    lists_ = 0;
  }

  MoveList moves(StateTable& table, const LiveStates& live, StateId id, int pair_class,
                 LiveStates::VectorId vector) {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32 |
                              static_cast<std::uint32_t>(vector);
    const auto kind = static_cast<std::uint32_t>(pair_class);
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash(key, kind) & mask;
    for (; slots_[s].kind != kNone; s = (s + 1) & mask) {
      if (slots_[s].key == key && slots_[s].kind == kind) return slots_[s].list;
    }
    const MoveList all = table.moves(id, pair_class);
    MoveList kept{static_cast<std::uint32_t>(pool_.size()), 0, all.lexical_set};
    for (std::uint32_t i = all.begin; i != all.begin + all.count; ++i) {
      const Move move = table.move(i);
      if (!live.keeps(vector, table.states(move.next))) continue;
      pool_.push_back(move);
      ++kept.count;
    }
    slots_[s] = Slot{key, kind, kept};
    if (2 * ++lists_ > slots_.size()) grow();
    return kept;
  }

  const Move& move(std::uint32_t index) const { return pool_[index]; }

 private:
  struct Slot {
    std::uint64_t key = 0;  // states id, live vector id
    std::uint32_t kind = kNone;  // the pair class; kNone when empty
    MoveList list;
  };
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  static constexpr std::size_t kMostMoves = std::size_t{1} << 20;  // 8 MiB
  static constexpr std::size_t kMostLists = std::size_t{1} << 18;  // 12 MiB of slots
  static std::size_t hash(std::uint64_t key, std::uint32_t kind) {
    const std::uint64_t h = (key ^ (static_cast<std::uint64_t>(kind) << 23)) * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  void grow() {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.kind == kNone) continue;
      std::size_t s = hash(slot.key, slot.kind) & mask;
      while (slots_[s].kind != kNone) s = (s + 1) & mask;
      slots_[s] = slot;
    }
  }

  const StateTable* table_ = nullptr;
  const LiveStates* live_ = nullptr;
  std::uint64_t table_generation_ = 0;
  std::uint64_t live_generation_ = 0;
  std::vector<Move> pool_;
  std::vector<Slot> slots_;
  std::size_t lists_ = 0;
};

class GeneratorSearch {
 public:
  GeneratorSearch(std::string_view form, const Language& language, bool limit, int tracing_level,
                  SearchContext& context)
      : form_(form),
        language_(language),
        limit_(limit),
        tracing_level_(tracing_level),
        table_(context.states),
        dead_(context.dead),
        live_(context.live),
        kept_(kept()),
        trace_(language, tracing_level) {
    levels_.swap(kept_.levels);
    output_.swap(kept_.output);
  }
  ~GeneratorSearch() {
    levels_.clear();
    output_.clear();
    levels_.swap(kept_.levels);
    output_.swap(kept_.output);
  }
  GeneratorSearch(const GeneratorSearch&) = delete;
  GeneratorSearch& operator=(const GeneratorSearch&) = delete;

  // Returns the surface forms in the order found.
  ResultList run();

  // True when some path returned to a configuration it already had without
  // consuming input, and was cut there.
  bool loop_was_cut() const { return loop_cuts_ != 0; }
  // True when the search stopped at the step bound.
  bool work_exhausted() const { return work_exhausted_; }

 private:
  // One level of the search: where it stands in the lexical form, its rule
  // states and which pair it offers next.
  enum class Phase : std::uint8_t { Insertions, Consumption };
  struct Level {
    std::size_t position;  // lexical characters consumed so far
    StateId state;
    Phase phase;
    std::size_t next;      // index of the next pair in the phase's list
    bool listed;           // `moves` holds the phase's move list
    bool checked;          //   from kept_.live_moves: its children are live
    MoveList moves;
    long found_before;           // what the search had found and
    long reports_before;         //   reported when the level opened
    // The lowest level of the path that a loop cut at or below this level
    // came back to (kNoCut: none), and how many levels awaited filing as
    // dead when it opened (see leave_level).
    std::uint32_t lowest_cut;
    std::uint32_t dead_mark;
  };
  static constexpr std::uint32_t kNoCut = UINT32_MAX;

  // What a thread's searches keep from one to the next: the live move
  // lists and the buffers of the path.
  struct Kept {
    LiveMoves live_moves;
    std::vector<Level> levels;
    std::string output;
    std::vector<std::uint64_t> waiting_dead;  // position, then states id
  };
  static Kept& kept() {
    thread_local Kept kept;
    return kept;
  }

  void generate_search();
  bool offer_next(Level& level, int pair_class, std::size_t child_position);
  void offer(int pair, std::size_t child_position);
  void enter_child(int pair, StateId next, std::size_t child_position, bool known_live);
  void finish_word();
  void enter_level(std::size_t position, StateId state);
  void leave_level();
  void settle_level(const Level& level);
  std::int32_t repeated_level(std::size_t position, StateId state) const;
  std::int32_t take_step(StateId state, int pair) {
    return tracing_level_ >= 2 ? table_.step_traced(state, pair) : table_.step(state, pair);
  }
  // The dead set costs a look-up per level and a filing per dead one, which
  // a short search never earns back: it comes into use once the search has
  // opened kDeadSetAfter levels, which is sound at any point of the search.
  static constexpr long kDeadSetAfter = 32768;
  bool uses_dead_set() const { return tracing_level_ == 0 && levels_opened_ > kDeadSetAfter; }
  int depth() const { return static_cast<int>(levels_.size()) - 1; }

  std::string_view form_;
  const Language& language_;
  bool limit_;
  int tracing_level_;
  StateTable& table_;
  DeadSet& dead_;
  LiveStates& live_;
  Kept& kept_;
  GeneratorTrace trace_;
  std::vector<Level> levels_;      // the current path, root first
  std::string output_;             // surface side of the pairs on the path
  ResultList results_;
  bool stopping_ = false;          // the limit, the result or the step bound was reached: unwind
  bool work_exhausted_ = false;    // step_bound() levels opened
  const long step_bound_ = step_bound();
  long loop_cuts_ = 0;
  long found_ = 0;                 // results found, whether or not the list keeps them all
  long levels_opened_ = 0;
  // Steps come from move lists, which hold the accepted pairs alone, unless
  // the trace shows every pair offered.
  bool uses_moves_ = false;
  // Branches some rule cannot finish are dropped before they are entered
  // (see enter_child), only while nothing is traced, from the level
  // set_pruning_start names on, which is sound at any point of the search.
  // A form of a million characters must not fill the live vectors with
  // a million new ones.
  static constexpr std::size_t kLongestPrunedForm = 4096;
  bool may_prune_ = false;
  bool prunes_ = false;
};

ResultList GeneratorSearch::run() {
  table_.prepare(language_);
  dead_.start_search();
  uses_moves_ = tracing_level_ < 2 && table_.has_moves();
  may_prune_ = tracing_level_ == 0 && uses_moves_ && form_.size() <= kLongestPrunedForm;
  levels_.reserve(form_.size() + 2);
  output_.reserve(std::max<std::size_t>(255, form_.size() + 2));

  StateId initial = table_.initial();
  const int boundary = language_.boundary_pair;
  trace_.start(boundary, table_.states(initial));
  if (boundary >= 0) {
    const std::int32_t next = take_step(initial, boundary);
    if (next < 0) {
      trace_.rejection(0, table_.stepped(), -next, output_);
      return {};
    }
    initial = next;
  }
  kept_.waiting_dead.clear();
  enter_level(0, initial);
  generate_search();
  return std::move(results_);
}

// The id of the vector where every rule stands in its state 1.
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
      // Without a NULL symbol no pair inserts.
      const unsigned char null = language_.null_symbol;
      if (null != 0 && !language_.pairs_with_lexical[null].empty() &&
          offer_next(level, lexical_class(null), level.position)) {
        continue;
      }
      if (level.position == form_.size()) {
        finish_word();
        leave_level();
        continue;
      }
      level.phase = Phase::Consumption;
      level.next = 0;
      level.listed = false;
    }
    const auto c = static_cast<unsigned char>(form_[level.position]);
    if (offer_next(level, lexical_class(c), level.position + 1)) continue;
    leave_level();
  }
}

// Offers the next pair of class `pair_class` from `level`; false when its
// pairs are used up. `level` may move once a level opens below it.
bool GeneratorSearch::offer_next(Level& level, int pair_class, std::size_t child_position) {
  if (uses_moves_) {
    if (!level.listed) {
      // A consumed character's children stand at another position, where
      // the loop test of enter_child cannot apply: the live test alone
      // decides which of them are entered, and the list can hold its result.
      level.checked = prunes_ && child_position != level.position;
      level.moves = level.checked ? kept_.live_moves.moves(table_, live_, level.state, pair_class,
                                                      live_.vector_at(child_position))
                                  : table_.moves(level.state, pair_class);
      level.listed = true;
    }
    if (level.next >= level.moves.count) return false;
    const auto index = level.moves.begin + static_cast<std::uint32_t>(level.next++);
    const Move move = level.checked ? kept_.live_moves.move(index) : table_.move(index);
    enter_child(move.pair, move.next, child_position, level.checked);
    return true;
  }
  const auto c = static_cast<std::size_t>(pair_class - lexical_class(0));
  const std::vector<PairIndex>& pairs = language_.pairs_with_lexical[c];
  if (level.next >= pairs.size()) return false;
  offer(pairs[level.next++], child_position);
  return true;
}

// Steps the deepest level's states with `pair` and, when every rule accepts,
// opens a level below it at `child_position`.
void GeneratorSearch::offer(int pair, std::size_t child_position) {
  const int d = depth();
  const StateId current = levels_.back().state;
  trace_.attempt(d, pair, table_.states(current), output_);
  const std::int32_t next = take_step(current, pair);
  if (next < 0) {
    trace_.rejection(d, table_.stepped(), -next, output_);
    return;
  }
  enter_child(pair, next, child_position, false);
}

// Opens a level for the states `next` that `pair` led to, unless the path had
// them already at `child_position` or they are known to lead nowhere.
// `known_live` when the live test below has passed already.
void GeneratorSearch::enter_child(int pair, StateId next, std::size_t child_position, bool known_live) {
  const int d = depth();
  const StateId current = levels_.back().state;
  // Only an insertion stays at its position, so only it can meet a
  // configuration of the path again; a grammar without insertion pairs
  // never looks.
  const std::int32_t repeated =
      child_position == levels_.back().position ? repeated_level(child_position, next) : -1;
  if (repeated >= 0) {
    // Going on would only repeat, with more insertions, what this path
    // already explores from the earlier visit; the path ends here.
    ++loop_cuts_;
    Level& level = levels_.back();
    level.lowest_cut = std::min(level.lowest_cut, static_cast<std::uint32_t>(repeated));
    trace_.backtrack(d, table_.states(current), output_);
    return;
  }
  // The loop test comes first: a cut counts (WARNING 805) even where the
  // configuration is known to be dead.
  if (uses_dead_set() && dead_.contains(child_position, static_cast<std::uint32_t>(next))) return;
  // A child where some rule stands in a state that is not live at its
  // position is dropped. That is sound: every path from it moves that rule
  // alone over the insertion pairs and the pairs of the form's characters,
  // the very pairs the search offers, so the rule could not reach the end
  // in a final state (no result) nor a state on a loop of its own insertion
  // pairs. A loop the search cuts, inside the subtree or back to a level
  // above it, passes each rule through such a state (the steps of the loop
  // project onto a loop of every rule), so no cut is lost and WARNING 805
  // stays; the loop test above comes first for the child itself. The search
  // prunes only when every active rule covers every feasible pair
  // (has_moves), so no step anywhere reports ERROR 801. LIMIT and the result
  // bound stop only at a result, and results keep their order and repeats,
  // since only subtrees without a result go. A traced search never prunes:
  // a dropped subtree writes no trace lines. The move lists of LiveMoves
  // leave out the very children this test drops, and only for consumed
  // characters, whose children the loop test never cuts: the same children
  // come here in the same order (`known_live`), and the dead-set test, a
  // look-up that only drops as well, is not asked about children dropped
  // anyway.
  if (prunes_ && !known_live && !live_.may_continue(child_position, table_.states(next))) return;
  output_.push_back(language_.feasible_surface[static_cast<std::size_t>(pair)]);
  enter_level(child_position, next);
}

// At the end of the lexical form: the closing BOUNDARY pair, the end-of-word
// test and, when every rule is content, a result.
void GeneratorSearch::finish_word() {
  const int d = depth();
  StateId state = levels_.back().state;
  const int boundary = language_.boundary_pair;
  if (boundary >= 0) {
    trace_.attempt(d, boundary, table_.states(state), output_);
    const std::int32_t next = take_step(state, boundary);
    if (next < 0) {
      trace_.rejection(d, table_.stepped(), -next, output_);
      return;
    }
    state = next;
  }
  trace_.end_of_input(d, table_.states(state), output_);
  const int open_rule = table_.final_check(state);
  if (open_rule != 0) {
    trace_.end_failure(d, open_rule);
    return;
  }
  ++found_;
  if (add_result(output_, "", results_, language_.null_symbol, tracing_level_,
                 &language_.characters) ||
      limit_) {
    stopping_ = true;
  }
}

void GeneratorSearch::enter_level(std::size_t position, StateId state) {
  if (++levels_opened_ == pruning_start && may_prune_) {
    live_.compute(form_, language_);
    kept_.live_moves.prepare(table_, live_);
    prunes_ = true;
  }
  if (levels_opened_ > step_bound_) {
    work_exhausted_ = true;
    stopping_ = true;
  }
  levels_.push_back({position, state, Phase::Insertions, 0, false, false, {}, found_, table_.reports(), kNoCut,
                     static_cast<std::uint32_t>(kept_.waiting_dead.size() / 2)});
}

// Closes the deepest level and returns to its parent, if any, and files
// levels that found nothing and reported nothing as dead, so that a later
// offer of the same (position, states) is dropped. A level whose loop cuts
// all came back to itself or to levels below it is filed as it closes; one
// whose cuts reached a level above it waits (in kept_.waiting_dead) until
// the highest level it reached closes too, and is then filed with it, or
// forgotten when that level found a result or reported.
//
// That is sound: by induction on the order of filing, nothing reachable
// from a filed configuration by accepted steps gives a result or an
// uncovered pair. Say level R closes with neither, and with no cut reaching
// above it, and some way from R leads to one; the shortest such way has no
// repeats. The search below R followed every way without repeats to its
// end, except where it met a level above R (a cut reaching above it), a
// configuration filed before (from which nothing is reached) or a branch
// the live test dropped (no result, no report). So it would have found it.
// Hence R and every configuration its search visited, which R reaches, hold
// the property: the levels that waited for R among them. A later visit of
// one of them, under any path, finds nothing and reports nothing; the loops
// it would cut were cut in this search already, so WARNING 805 stays. A
// level whose cut came back above R may reach R's ancestors, so before R
// closes nothing says a later visit finds nothing: it waits. LIMIT stops
// only at a result, and a search stopped at the step bound files nothing
// more. Only a search that traces nothing uses the set, since a skipped
// subtree writes no trace lines.
void GeneratorSearch::leave_level() {
  const Level& level = levels_.back();
  const std::uint32_t lowest_cut = level.lowest_cut;
  if (uses_dead_set()) settle_level(level);
  levels_.pop_back();
  if (levels_.empty()) return;
  Level& parent = levels_.back();
  parent.lowest_cut = std::min(parent.lowest_cut, lowest_cut);
  const int d = depth();
  output_.resize(static_cast<std::size_t>(d));
  trace_.backtrack(d, table_.states(parent.state), output_);
}

void GeneratorSearch::settle_level(const Level& level) {
  std::vector<std::uint64_t>& waiting = kept_.waiting_dead;
  const std::size_t mark = 2 * static_cast<std::size_t>(level.dead_mark);
  if (found_ != level.found_before || table_.reports() != level.reports_before || work_exhausted_) {
    waiting.resize(std::min(mark, waiting.size()));
    return;
  }
  if (level.lowest_cut < static_cast<std::uint32_t>(depth())) {
    waiting.push_back(level.position);
    waiting.push_back(static_cast<std::uint32_t>(level.state));
    return;
  }
  for (std::size_t i = mark; i < waiting.size(); i += 2) {
    dead_.insert(waiting[i], static_cast<std::uint32_t>(waiting[i + 1]));
  }
  waiting.resize(std::min(mark, waiting.size()));
  dead_.insert(level.position, static_cast<std::uint32_t>(level.state));
}

// Returns true when a level of the current path at `position` already had
// `state`. The levels at one position are the last ones of the path, since
// the position never goes back along it.
std::int32_t GeneratorSearch::repeated_level(std::size_t position, StateId state) const {
  for (std::size_t i = levels_.size(); i-- > 0;) {
    const Level& level = levels_[i];
    if (level.position != position) return -1;
    if (level.state == state) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

void set_pruning_start(long levels) { pruning_start = std::max(levels, 1L); }

ResultList generate(std::string_view form, const Language& language, bool limit, int tracing_level) {
  if (!check_form(form, language)) return {};
  GeneratorSearch search(form, language, limit, tracing_level, search_context());
  ResultList results = search.run();
  if (search.loop_was_cut()) {
    report_message(805, no_place(), language.characters.spelled(form).c_str());
  }
  if (search.work_exhausted()) report_steps_exhausted(form, language);
  report_cut_results(form, results, limit);
  return results;
}

}  // namespace veldarin
