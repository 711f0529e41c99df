// The recognizer: a depth-first walk of the lexicon's letter trees that
// consumes a surface form pair by pair under all active rules.
//
// The search keeps its own stack of frames instead of recursing, so that the
// depth of the walk (which grows with the length of the surface form) never
// touches the native stack. Each frame holds the id of its rule-state vector
// in the thread's StateTable, so a step is one table look-up once the table
// has seen it. The lexical form and the collected gloss live in two buffers
// shared by the whole search.
#include "engine/recognizer.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/automaton.h"
#include "engine/lookahead.h"
#include "engine/loop_finder.h"
#include "engine/state_table.h"
#include "lexicon/lexicon.h"
#include "support/interrupt.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Most words have a few analyses: room for them from the start saves the
// list's first growths.
constexpr std::size_t kResultsReserved = 8;

// Where a frame stands in its walk: the entries of its node, then the
// deletions, the pairs of the next surface character and a NULL entry.
enum class Phase : std::uint8_t { Start, Entries, Deletions, SurfacePairs, NullEntry, Done };

// What the frame above a returning frame started it for.
enum class Pending : std::uint8_t { None, Member, Deletion, SurfacePair, NullEntry };

constexpr std::uint32_t kNoCut = UINT32_MAX;

struct Frame {
  // Laid out large members first, so that a frame, which is built at every
  // step, packs without holes.
  LetterSet letters;               // the node's letters, once `lettered`
  std::uint64_t waiting = 0;       // places of the moves still to try, in a list with a letter index
  std::size_t position = 0;        // index of the next surface character
  std::size_t lexical_length = 0;  // characters of the lexical form so far
  std::size_t gloss_length = 0;    // characters of the gloss so far
  long count = 0;                  // results found at and below this frame
  SublexiconIndex sublexicon = kNone;
  NodeIndex node = kNone;
  StateId state = 0;               // the rule states on arriving here
  std::int32_t below_in_bucket = -1;  // next lower filed frame in its path bucket
  // The lowest depth of the path that a loop cut at or below this frame
  // came back to (kNoCut: none), and the count of frames started when it
  // started (see settle_frame).
  std::uint32_t lowest_cut = kNoCut;
  std::uint32_t serial = 0;
  std::uint32_t entry = 0;         // the packed entry being tried
  std::uint32_t entry_end = 0;     // past the node's last packed entry
  std::uint32_t member = 0;        // next member of that entry's continuation
  std::uint32_t pair_slot = 0;     // next pair of the pair list being tried
  MoveList moves;                  // the phase's move list, once `listed`
  bool filed = false;              // in the path buckets
  bool listed = false;
  bool lettered = false;           // `letters` holds the node's letters
  Phase phase = Phase::Start;
  Pending pending = Pending::None;
  bool continued = false;          // an entry here went on into a sublexicon
};

// A step a frame may take: the pair, the node it leads to, the states after it.
struct Candidate {
  int pair;
  NodeIndex node;
  StateId state;
};

// The search's buffers. They outlive a call, so that after the first few
// words a run of calls allocates for its results alone; every call starts
// them afresh.
struct SearchBuffers {
  std::vector<Frame> frames;
  std::vector<std::int32_t> path_buckets;  // see Recognizer::file_on_path
  std::string lexical;            // the lexical form, NULL symbols of insertions included
  std::string gloss;              // the glosses of the entries passed, run together
  std::string line;               // the trace line being built
  std::vector<std::uint64_t> waiting_dead;  // see Recognizer::settle_frame, two words a frame
  LoopFinder loops;               // kept from search to search while its tables stand
};

// Returns this thread's buffers; the search never runs inside itself.
SearchBuffers& search_buffers() {
  thread_local SearchBuffers buffers;
  return buffers;
}

class Recognizer {
 public:
  Recognizer(std::string_view form, const Language& language, bool limit, int tracing_level,
             SearchBuffers& buffers, SearchContext& context)
      : form_(form),
        language_(language),
        lexicon_(*language.lexicon),
        trees_(language.lexicon->packed),
        limit_(limit),
        level_(tracing_level),
        rule_count_(static_cast<std::size_t>(language.rule_count())),
        table_(context.states),
        dead_(context.dead),
        context_(context),
        frames_(buffers.frames),
        path_buckets_(buffers.path_buckets),
        lexical_(buffers.lexical),
        gloss_(buffers.gloss),
        line_(buffers.line),
        waiting_dead_(buffers.waiting_dead),
        loops_(buffers.loops) {}

  ResultList run();

 private:
  // The search.
  void search(SublexiconIndex start, StateId state);
  bool search_node(std::size_t depth);
  bool start_frame(Frame& frame, std::size_t depth);
  bool try_entries(std::size_t depth);
  bool try_deletions(std::size_t depth);
  bool try_surface_pairs(std::size_t depth);
  bool try_null_entry(std::size_t depth);
  void child_returned(std::size_t depth, const Frame& child);
  void enter_member(std::size_t depth, std::uint32_t entry, PackedMember member);
  void end_word(std::size_t depth, std::uint32_t entry);
  bool next_candidate(std::size_t depth, int pair_class, bool inserts, Candidate& found);
  // True when the search, untraced, need not enter `node` at `position`
  // with rule states `state`: the lexicon's lookahead says nothing below
  // can use the rest of the form or report an error, and no loop below
  // could be cut.
  bool leads_nowhere(NodeIndex node, std::size_t position, StateId state) {
    if (!looks_ahead_) return false;
    const LexiconLookahead::Outlook outlook = lookahead_->outlook(node, position, form_);
    if (outlook == LexiconLookahead::Outlook::GoesOn) return false;
    return outlook == LexiconLookahead::Outlook::Nowhere || !loops_.goes_round(node, state, table_);
  }
  bool branch_for(const Frame& frame, int pair, bool inserts, NodeIndex& node) const;
  std::uint64_t moves_for_letters(const Frame& frame, const LetterSet& lexicals) const;
  void start_phase(Frame& frame, Phase phase) {
    frame.phase = phase;
    frame.pair_slot = 0;
    frame.listed = false;
  }
  std::int32_t step_pair(std::size_t depth, int pair);
  std::int32_t take_step(StateId state, int pair) {
    if (level_ >= 2) return table_.step_traced(state, pair);
    const std::int32_t next = table_.step(state, pair);
    // Only a step outside the move lists can meet an uncovered pair.
    if (!uses_moves_ && table_.reports() != table_reports_seen_) {
      table_reports_seen_ = table_.reports();
      note_report();
    }
    return next;
  }
  void push_child(std::size_t position, std::size_t lexical_length, NodeIndex node,
                  SublexiconIndex sublexicon, StateId state);
  std::int32_t repeated_ancestor(std::size_t depth) const;
  void file_on_path(std::size_t depth);
  void unfile_from_path(const Frame& frame);
  void grow_path_buckets();
  std::size_t path_bucket(const Frame& frame) const {
    const std::uint64_t h = (static_cast<std::uint64_t>(frame.position) * 0x9e3779b97f4a7c15ull) ^
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(frame.node)) * 0xff51afd7ed558ccdull) ^
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(frame.state)) * 0xc4ceb9fe1a85ec53ull);
    return static_cast<std::size_t>(h >> bucket_shift_);
  }
  bool limit_reached(const Frame& frame) const {
    return (limit_ && frame.count > 0) || bound_reached_ || work_exhausted_;
  }
  bool uses_dead_set() const { return level_ == 0; }
  bool waits_for_settling(const Frame& frame, std::size_t depth, bool clean);
  // Notes on the frames from `depth` up to the one below `ancestor` that a
  // cut at `depth` came back to `ancestor`. A frame that has it already
  // got it from an earlier cut below it, which marked every frame above it
  // down to there as well.
  void mark_cut(std::size_t depth, std::uint32_t ancestor) {
    for (std::size_t i = depth; i > ancestor && frames_[i].lowest_cut > ancestor; --i) frames_[i].lowest_cut = ancestor;
  }
  // Every frame of the path, up to the deepest, has a report at or below it.
  void note_report() { reported_depth_ = std::max(reported_depth_, frames_.size()); }
  bool known_dead(const Frame& frame) const {
    return dead_.contains(dead_key(frame), static_cast<std::uint32_t>(frame.state));
  }
  void settle_frame(std::size_t depth);
  static std::uint64_t dead_key(const Frame& frame) {
    return static_cast<std::uint64_t>(frame.position) << 32 | static_cast<std::uint32_t>(frame.node);
  }

  // Buffers and state vectors.
  const RuleState* states_of(std::size_t depth) const { return table_.states(frames_[depth].state); }
  void store_lexical(std::size_t position, unsigned char c);
  const char* sublexicon_name(SublexiconIndex index) const {
    return lexicon_.sublexicons[static_cast<std::size_t>(index)].name.c_str();
  }
  std::string rule_name(int number) const {
    return language_.characters.spelled(language_.rules[static_cast<std::size_t>(number - 1)].name);
  }

  // Trace lines, each written whole to the log (when open) and the screen.
  void begin_line(std::size_t position, char marker, unsigned char lexical, unsigned char surface);
  void append_states(const RuleState* states);
  void append_form_part(std::size_t lexical_length);
  void append_format(const char* format, ...) VELDARIN_PRINTF(2, 3);
  void end_line();
  void trace_pair(std::size_t position, char marker, unsigned char lexical, unsigned char surface,
                  const RuleState* states, const std::size_t* lexical_length);
  void trace_blocked_by_rule(std::size_t position, const RuleState* states, int rule,
                             const std::size_t* lexical_length);
  void trace_end_of_input(std::size_t position, const RuleState* states, int rule);
  void trace_entering(SublexiconIndex sublexicon);
  void trace_backing_up(SublexiconIndex from, SublexiconIndex to);
  void trace_accepting_null_entry(SublexiconIndex sublexicon);
  void trace_blocked_in_lexicon(std::size_t position, SublexiconIndex sublexicon,
                                std::size_t surface_position);
  void trace_not_matched(std::size_t position, unsigned char lexical, unsigned char surface,
                         SublexiconIndex sublexicon);

  const std::string_view form_;  // the caller's, for the call
  const Language& language_;
  const Lexicon& lexicon_;
  const PackedTrees& trees_;
  const bool limit_;
  const int level_;
  const std::size_t rule_count_;
  StateTable& table_;
  DeadSet& dead_;
  SearchContext& context_;
  const LexiconLookahead* lookahead_ = nullptr;  // while looks_ahead_

  ResultList results_;
  std::vector<Frame>& frames_;
  std::vector<std::int32_t>& path_buckets_;
  int bucket_shift_ = 0;
  std::string& lexical_;            // the lexical form, NULL symbols of insertions included
  std::string& gloss_;              // the glosses of the entries passed, run together
  std::string& line_;               // the trace line being built
  std::vector<std::uint64_t>& waiting_dead_;
  LoopFinder& loops_;
  long loop_cuts_ = 0;             // paths cut where they came back to a configuration
  // The frames of the path at depths below this one have a report (ERROR
  // 801, 802 or 803) at or below them; and the 801 reports of the table
  // seen so far.
  std::size_t reported_depth_ = 0;
  long table_reports_seen_ = 0;
  // Steps come from move lists, which hold the accepted pairs alone, unless
  // the trace shows every pair offered.
  bool uses_moves_ = false;
  // Nodes that cannot use the next character are not entered (see
  // lookahead.cpp), in a search that traces nothing and steps over move lists.
  bool looks_ahead_ = false;
  bool bound_reached_ = false;     // result_bound() results found: every frame ends
  // Frames that may still start, from step_bound(): past it every frame
  // ends, and none is filed as dead any more.
  long steps_left_ = step_bound();
  bool work_exhausted_ = false;
  bool files_dead_ = level_ == 0;
};

ResultList Recognizer::run() {
  if (!check_form(form_, language_)) return {};
  table_.prepare(language_);
  dead_.start_search();
  uses_moves_ = level_ < 2 && table_.has_moves();
  looks_ahead_ = level_ == 0 && uses_moves_;
  if (looks_ahead_) {
    lookahead_ = &context_.lookahead_for(language_, lexicon_);
    loops_.prepare(language_, lexicon_, table_);
  }
  StateId initial = table_.initial();
  if (language_.boundary_pair >= 0) {
    const auto boundary = language_.boundary_symbol;
    if (level_ >= 2) trace_pair(0, ' ', boundary, boundary, table_.states(initial), nullptr);
    const std::int32_t next = take_step(initial, language_.boundary_pair);
    if (next < 0) {
      if (level_ >= 2) trace_blocked_by_rule(0, table_.stepped(), -next, nullptr);
      return {};
    }
    initial = next;
  }
  if (level_ >= 1) trace_entering(lexicon_.initial);
  results_.reserve(kResultsReserved);
  lexical_.assign(255, '\0');
  gloss_.clear();
  search(lexicon_.initial, initial);
  if (loop_cuts_ != 0) report_message(805, no_place(), language_.characters.spelled(form_).c_str());
  if (work_exhausted_) report_steps_exhausted(form_, language_);
  return std::move(results_);
}

// Walks from the root of `start`'s tree with the rule states `state`.
void Recognizer::search(SublexiconIndex start, StateId state) {
  frames_.clear();
  waiting_dead_.clear();
  reported_depth_ = 0;
  table_reports_seen_ = table_.reports();
  path_buckets_.clear();
  grow_path_buckets();
  Frame root;
  root.sublexicon = start;
  root.node = lexicon_.sublexicons[static_cast<std::size_t>(start)].root;
  root.state = state;
  frames_.push_back(root);
  for (;;) {
    check_interrupt();
    const std::size_t depth = frames_.size() - 1;
    if (search_node(depth)) continue;
    if (depth == 0) return;
    settle_frame(depth);
    unfile_from_path(frames_[depth]);
    child_returned(depth - 1, frames_[depth]);
    frames_.pop_back();
  }
}

// Files finished frames that found nothing and reported nothing as dead, so
// that a later frame at the same surface position, node and rule states (the
// frame's whole input: a frame starts with nothing continued) is dropped.
// A frame whose loop cuts all came back to itself or to frames below it is
// filed as it finishes; one whose cuts reached a frame above it waits (in
// waiting_dead_) until the highest frame it reached settles too, and is then
// filed with it, or forgotten when that frame found a result or reported.
//
// Why that is sound. Take the graph of configurations whose successors are
// the steps a frame without results takes (without a result the choices
// inside a frame are the same at every visit). Claim: nothing reachable in
// it from a filed configuration gives a result or a report. Say frame R
// settles with no result, no report and no cut reaching above it, and some
// walk from R leads to a result or a report; the shortest such walk is a
// path without repeats. The search from R follows every such path unless it
// meets a configuration of R's ancestors, where it would have cut back above
// R, or a configuration dropped by the lookahead or filed before, from which
// by the claim (by induction on the order of filing) nothing is reached. So
// it would have found the result or made the report. Hence R, and everything
// its search visited, which R reaches, holds the claim: the frames that
// waited for R among them. A later visit of one of them, under any path,
// finds nothing and reports nothing; the loops it would cut were cut in
// this search already, so WARNING 805 stays, and LIMIT stops only at a
// result. A frame that cut a loop back above R can reach R's ancestors, so
// before R settles nothing says its later visits find nothing: it waits.
// Only a search that traces nothing uses the set, since a skipped subtree
// writes no trace lines.
void Recognizer::settle_frame(std::size_t depth) {
  const bool reported = depth < reported_depth_;
  if (reported) reported_depth_ = depth;
  if (!files_dead_) return;
  const Frame& frame = frames_[depth];
  const bool clean = frame.count == 0 && !reported;
  // Without a cut in this search no frame waits.
  if (loop_cuts_ != 0 && waits_for_settling(frame, depth, clean)) return;
  if (clean) dead_.insert(dead_key(frame), static_cast<std::uint32_t>(frame.state));
}

// Makes a clean frame whose cuts reached above it wait (true), or files the
// frames that waited since it started when it is clean, or forgets them.
// Frames that started later have smaller serials (steps left), and wait
// above it.
bool Recognizer::waits_for_settling(const Frame& frame, std::size_t depth, bool clean) {
  if (clean && frame.lowest_cut < depth) {
    waiting_dead_.push_back(dead_key(frame));
    waiting_dead_.push_back(static_cast<std::uint64_t>(static_cast<std::uint32_t>(frame.state)) << 32 | frame.serial);
    return true;
  }
  while (!waiting_dead_.empty() && static_cast<std::uint32_t>(waiting_dead_.back()) < frame.serial) {
    const std::uint64_t state_and_serial = waiting_dead_.back();
    waiting_dead_.pop_back();
    if (clean) dead_.insert(waiting_dead_.back(), static_cast<std::uint32_t>(state_and_serial >> 32));
    waiting_dead_.pop_back();
  }
  return false;
}

// Carries the frame at `depth` on until it starts a frame below (true) or is
// finished (false).
bool Recognizer::search_node(std::size_t depth) {
  for (;;) {
    Frame& frame = frames_[depth];
    switch (frame.phase) {
      case Phase::Start:
        if (!start_frame(frame, depth)) return false;
        break;
      case Phase::Entries:
        if (try_entries(depth)) return true;
        break;
      case Phase::Deletions:
        if (try_deletions(depth)) return true;
        break;
      case Phase::SurfacePairs:
        if (try_surface_pairs(depth)) return true;
        break;
      case Phase::NullEntry:
        if (try_null_entry(depth)) return true;
        break;
      case Phase::Done:
        return false;
    }
  }
}

// The checks on entering a position; false when the frame yields nothing.
bool Recognizer::start_frame(Frame& frame, std::size_t depth) {
  frame.phase = Phase::Done;
  if (--steps_left_ < 0) {
    work_exhausted_ = true;
    files_dead_ = false;
    return false;
  }
  frame.serial = static_cast<std::uint32_t>(steps_left_);
  if (frame.sublexicon == kNone) {
    note_report();
    report_message(802, no_place());
    return false;
  }
  if (frame.node == kNone) {
    note_report();
    report_message(803, no_place(), sublexicon_name(frame.sublexicon));
    return false;
  }
  const bool may_repeat = !looks_ahead_ || lookahead_->on_loop(frame.node);
  if (may_repeat) {
    const std::int32_t ancestor = repeated_ancestor(depth);
    if (ancestor >= 0) {
      ++loop_cuts_;
      mark_cut(depth, static_cast<std::uint32_t>(ancestor));
      return false;
    }
  }
  if (uses_dead_set() && known_dead(frame)) return false;
  if (may_repeat) file_on_path(depth);
  frame.entry = trees_.entries_begin(frame.node);
  frame.entry_end = trees_.entries_end(frame.node);
  frame.member = 0;
  frame.phase = Phase::Entries;
  return true;
}

// True when an ancestor stood at the same node, surface position and rule
// states: everything below would repeat what that ancestor is doing. The
// way from that ancestor here used no surface character, so the node lies
// on a loop of continuations, NULL entries and deleted characters; a search
// that knows the nodes on such loops files and tests those alone. Every
// started frame of the path is filed in a bucket by its configuration, so
// only the few ancestors in the frame's bucket need a look.
std::int32_t Recognizer::repeated_ancestor(std::size_t depth) const {
  const Frame& frame = frames_[depth];
  for (std::int32_t i = path_buckets_[path_bucket(frame)]; i >= 0;) {
    const Frame& ancestor = frames_[static_cast<std::size_t>(i)];
    if (ancestor.position == frame.position && ancestor.node == frame.node &&
        ancestor.state == frame.state) {
      return i;
    }
    i = ancestor.below_in_bucket;
  }
  return -1;
}

// Files the frame at `depth` in its bucket, at the head: frames leave last
// in, first out, so a frame is always the head of its bucket when it goes.
// Kept at least twice as many buckets as frames.
void Recognizer::file_on_path(std::size_t depth) {
  if (2 * (depth + 1) > path_buckets_.size()) grow_path_buckets();
  Frame& frame = frames_[depth];
  std::int32_t& head = path_buckets_[path_bucket(frame)];
  frame.below_in_bucket = head;
  frame.filed = true;
  head = static_cast<std::int32_t>(depth);
}

void Recognizer::unfile_from_path(const Frame& frame) {
  if (frame.filed) path_buckets_[path_bucket(frame)] = frame.below_in_bucket;
}

// Doubles the buckets and files the filed frames of the path again, lowest
// first. Runs only when the path grows deeper than ever in this search.
void Recognizer::grow_path_buckets() {
  const std::size_t count = std::max<std::size_t>(64, 2 * path_buckets_.size());
  bucket_shift_ = 64 - std::countr_zero(count);
  path_buckets_.assign(count, -1);
  for (std::size_t depth = 0; depth < frames_.size(); ++depth) {
    Frame& frame = frames_[depth];
    if (!frame.filed) continue;
    std::int32_t& head = path_buckets_[path_bucket(frame)];
    frame.below_in_bucket = head;
    head = static_cast<std::int32_t>(depth);
  }
}

// The entries of the node, in file order: continuing into each member of
// their alternation, or ending the word when the input is used up.
bool Recognizer::try_entries(std::size_t depth) {
  Frame& frame = frames_[depth];
  while (frame.entry != frame.entry_end) {
    const AlternationIndex continuation = trees_.entries[frame.entry].continuation;
    if (continuation != kNone) {
      const std::uint32_t next = trees_.members_begin(continuation) + frame.member;
      if (next < trees_.members_end(continuation)) {
        const PackedMember member = trees_.members[next];
        ++frame.member;
        if (member.root != kNone && leads_nowhere(member.root, frame.position, frame.state)) {
          frame.continued = true;  // as if it had been entered and found nothing
          continue;
        }
        enter_member(depth, frame.entry, member);
        return true;
      }
    } else if (frame.position == form_.size()) {
      end_word(depth, frame.entry);
    }
    if (limit_reached(frame)) {
      frame.phase = Phase::Done;
      return false;
    }
    ++frame.entry;
    frame.member = 0;
  }
  start_phase(frame, Phase::Deletions);
  return false;
}

void Recognizer::enter_member(std::size_t depth, std::uint32_t entry, PackedMember member) {
  Frame& frame = frames_[depth];
  frame.continued = true;
  if (level_ >= 1) trace_entering(member.sublexicon);
  gloss_.append(trees_.gloss(entry));
  frame.pending = Pending::Member;
  push_child(frame.position, frame.lexical_length, member.root, member.sublexicon, frame.state);
}

// Ends the word at a BOUNDARY entry: the final BOUNDARY pair, then the test
// that every active rule is in a final state.
void Recognizer::end_word(std::size_t depth, std::uint32_t entry) {
  const std::size_t length = frames_[depth].lexical_length;
  StateId state = frames_[depth].state;
  if (language_.boundary_pair >= 0) {
    const auto boundary = language_.boundary_symbol;
    if (level_ >= 2) trace_pair(length, ' ', boundary, boundary, table_.states(state), &length);
    const std::int32_t next = take_step(state, language_.boundary_pair);
    if (next < 0) {
      if (level_ >= 2) trace_blocked_by_rule(length, table_.stepped(), -next, &length);
      return;
    }
    state = next;
    if (level_ >= 2) trace_pair(length, ' ', ' ', ' ', table_.states(state), &length);
  }
  const int failed = table_.final_check(state);
  if (failed != 0) {
    if (level_ >= 2) trace_end_of_input(length, table_.states(state), failed);
    return;
  }
  Frame& frame = frames_[depth];
  ++frame.count;
  gloss_.append(trees_.gloss(entry));
  bound_reached_ = add_result(std::string_view(lexical_.data(), length), gloss_, results_,
                              language_.null_symbol, level_, &language_.characters);
  gloss_.resize(frame.gloss_length);
}

// Finds the next pair of class `pair_class`, from the frame's place in the
// class's list on, that the node has a branch for and every rule accepts.
// With `inserts`, a pair with NULL on the lexical side stays at the node.
// A traced search offers every pair, with its trace; otherwise only the
// accepted pairs are looked at, which leads to the same candidates in the
// same order, since a step without trace has no effect but its result.
bool Recognizer::next_candidate(std::size_t depth, int pair_class, bool inserts, Candidate& found) {
  Frame& frame = frames_[depth];
  if (uses_moves_) {
    if (!frame.listed) {
      frame.listed = true;
      // The deletions, which come first, add nothing to the node's letters.
      if (!frame.lettered) {
        frame.letters = trees_.letter_set(frame.node);
        frame.lettered = true;
      }
      // An insertion needs no branch while nothing here went on.
      if (inserts && language_.null_symbol != 0 && !frame.continued) frame.letters.add(language_.null_symbol);
      // Most nodes have no branch for any pair of the class: then the
      // states need no look.
      if (!frame.letters.meets(table_.class_letters(pair_class))) {
        frame.moves = MoveList{};
        return false;
      }
      frame.moves = table_.moves(frame.state, pair_class);
      const LetterSet& lexicals = table_.lexical_set(frame.moves);
      frame.waiting = 0;
      if (!frame.letters.meets(lexicals)) {
        frame.pair_slot = frame.moves.count;
      } else if (table_.has_letter_index(frame.moves)) {
        frame.waiting = moves_for_letters(frame, lexicals);
      }
    }
    if (table_.has_letter_index(frame.moves)) {
      // The same moves in the same order as the loop below takes them.
      while (frame.waiting != 0) {
        const Move move = table_.move(frame.moves.begin + static_cast<std::uint32_t>(std::countr_zero(frame.waiting)));
        frame.waiting &= frame.waiting - 1;
        if (!branch_for(frame, move.pair, inserts, found.node)) continue;
        if (leads_nowhere(found.node, frame.position + (inserts ? 1 : 0), move.next)) continue;
        found.pair = move.pair;
        found.state = move.next;
        return true;
      }
      return false;
    }
    while (frame.pair_slot < frame.moves.count) {
      const Move move = table_.move(frame.moves.begin + frame.pair_slot++);
      const auto lexical = static_cast<unsigned char>(language_.feasible_lexical[static_cast<std::size_t>(move.pair)]);
      if (!frame.letters.has(lexical) || !branch_for(frame, move.pair, inserts, found.node)) continue;
      // Only the surface pairs, the ones that may insert, use a character.
      if (leads_nowhere(found.node, frame.position + (inserts ? 1 : 0), move.next)) continue;
      found.pair = move.pair;
      found.state = move.next;
      return true;
    }
    return false;
  }
  const auto c = static_cast<unsigned char>(pair_class & 255);
  const std::vector<PairIndex>& pairs = language_.pairs_with_surface[c];
  while (frame.pair_slot < pairs.size()) {
    const int pair = pairs[frame.pair_slot++];
    if (!branch_for(frame, pair, inserts, found.node)) {
      if (level_ >= 3) {
        const auto lexical = static_cast<unsigned char>(language_.feasible_lexical[static_cast<std::size_t>(pair)]);
        trace_not_matched(frame.lexical_length, lexical, c, frame.sublexicon);
      }
      continue;
    }
    const std::int32_t state = step_pair(depth, pair);
    if (state < 0) continue;
    found.pair = pair;
    found.state = state;
    return true;
  }
  return false;
}

// The places in the frame's move list of the moves whose lexical character
// is one of the frame's letters.
std::uint64_t Recognizer::moves_for_letters(const Frame& frame, const LetterSet& lexicals) const {
  std::uint64_t places = 0;
  for (std::size_t w = 0; w < frame.letters.words.size(); ++w) {
    for (std::uint64_t common = frame.letters.words[w] & lexicals.words[w]; common != 0; common &= common - 1) {
      const auto c = static_cast<unsigned char>(64 * w + static_cast<std::size_t>(std::countr_zero(common)));
      places |= table_.moves_with(frame.moves, c);
    }
  }
  return places;
}

// Sets `node` to where `pair` leads from the frame's node and returns true,
// or returns false when the node has no branch for its lexical character.
// An inserted character (with `inserts`) stays at the node, and is taken
// without a NULL branch only while no entry here has gone on.
bool Recognizer::branch_for(const Frame& frame, int pair, bool inserts, NodeIndex& node) const {
  const auto lexical = static_cast<unsigned char>(language_.feasible_lexical[static_cast<std::size_t>(pair)]);
  node = trees_.child(frame.node, lexical);
  if (!inserts || !language_.is_null(lexical)) return node != kNone;
  const bool taken = node != kNone || !frame.continued;
  node = frame.node;
  return taken;
}

// The feasible pairs that delete a lexical character, where the node has a
// branch for that character; no surface input is consumed.
bool Recognizer::try_deletions(std::size_t depth) {
  const unsigned char null = language_.null_symbol;
  Candidate found{};
  if (null != 0 && next_candidate(depth, surface_class(null), false, found)) {
    Frame& frame = frames_[depth];
    const auto lexical = static_cast<unsigned char>(language_.feasible_lexical[static_cast<std::size_t>(found.pair)]);
    store_lexical(frame.lexical_length, lexical);
    frame.pending = Pending::Deletion;
    push_child(frame.position, frame.lexical_length + 1, found.node, frame.sublexicon, found.state);
    return true;
  }
  Frame& frame = frames_[depth];
  if (frame.count == 0) frame.continued = false;
  start_phase(frame, Phase::SurfacePairs);
  return false;
}

// The feasible pairs whose surface side is the next input character.
bool Recognizer::try_surface_pairs(std::size_t depth) {
  Candidate found{};
  const std::size_t position = frames_[depth].position;
  if (position < form_.size()) {
    const auto surface = static_cast<unsigned char>(form_[position]);
    if (next_candidate(depth, surface_class(surface), true, found)) {
      Frame& frame = frames_[depth];
      const auto lexical = static_cast<unsigned char>(language_.feasible_lexical[static_cast<std::size_t>(found.pair)]);
      store_lexical(frame.lexical_length, lexical);
      frame.pending = Pending::SurfacePair;
      push_child(frame.position + 1, frame.lexical_length + 1, found.node, frame.sublexicon, found.state);
      return true;
    }
  }
  frames_[depth].phase = Phase::NullEntry;
  return false;
}

// A NULL symbol in lexicon forms: passed without consuming input, without a
// rule step and without a lexical character.
bool Recognizer::try_null_entry(std::size_t depth) {
  Frame& frame = frames_[depth];
  frame.phase = Phase::Done;
  const NodeIndex next = trees_.child(frame.node, language_.null_symbol);
  if (next == kNone || leads_nowhere(next, frame.position, frame.state)) return false;
  if (level_ >= 2) trace_accepting_null_entry(frame.sublexicon);
  frame.pending = Pending::NullEntry;
  push_child(frame.position, frame.lexical_length, next, frame.sublexicon, frame.state);
  return true;
}

// Takes back what the frame at `depth` did to start `child`, counts its
// results and writes the backing-up trace.
void Recognizer::child_returned(std::size_t depth, const Frame& child) {
  Frame& frame = frames_[depth];
  frame.count += child.count;
  const Pending pending = frame.pending;
  frame.pending = Pending::None;
  switch (pending) {
    case Pending::Member:
      gloss_.resize(frame.gloss_length);
      if (level_ >= 1) trace_backing_up(child.sublexicon, frame.sublexicon);
      break;
    case Pending::Deletion:
    case Pending::SurfacePair:
      lexical_[frame.lexical_length] = '\0';
      if (child.count == 0 && level_ >= 2) {
        trace_blocked_in_lexicon(frame.lexical_length + 1, frame.sublexicon, child.position);
      }
      if (level_ >= 2) trace_pair(frame.lexical_length, '<', ' ', ' ', states_of(depth), &frame.lexical_length);
      break;
    case Pending::NullEntry:
      if (level_ >= 2) trace_pair(frame.lexical_length, '<', ' ', ' ', states_of(depth), &frame.lexical_length);
      break;
    case Pending::None:
      break;
  }
  if (limit_reached(frame)) frame.phase = Phase::Done;
}

// Offers feasible pair `pair` to the rules from the states of the frame at
// `depth`, with its trace; returns the states after it, or -1 when a rule
// blocks it.
std::int32_t Recognizer::step_pair(std::size_t depth, int pair) {
  const std::size_t length = frames_[depth].lexical_length;
  const StateId state = frames_[depth].state;
  const auto index = static_cast<std::size_t>(pair);
  if (level_ >= 2) {
    trace_pair(length, ' ', static_cast<unsigned char>(language_.feasible_lexical[index]),
               static_cast<unsigned char>(language_.feasible_surface[index]), table_.states(state),
               &length);
  }
  const std::int32_t next = take_step(state, pair);
  if (next >= 0) return next;
  if (level_ >= 2) trace_blocked_by_rule(length, table_.stepped(), -next, &length);
  return -1;
}

inline void Recognizer::push_child(std::size_t position, std::size_t lexical_length, NodeIndex node,
                                   SublexiconIndex sublexicon, StateId state) {
  // Built in place: a frame is large, and this runs at every step.
  Frame& child = frames_.emplace_back();
  child.position = position;
  child.lexical_length = lexical_length;
  child.gloss_length = gloss_.size();
  child.sublexicon = sublexicon;
  child.node = node;
  child.state = state;
}

void Recognizer::store_lexical(std::size_t position, unsigned char c) {
  if (lexical_.size() < position + 2) lexical_.resize(std::max(position + 2, 2 * lexical_.size()));
  lexical_[position] = static_cast<char>(c);
  lexical_[position + 1] = '\0';
}

void Recognizer::append_format(const char* format, ...) {
  char piece[64];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  if (length > 0) line_.append(piece, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof piece - 1));
}

void Recognizer::begin_line(std::size_t position, char marker, unsigned char lexical,
                            unsigned char surface) {
  line_.clear();
  append_format("%2d%c ", static_cast<int>(position), marker);
  language_.characters.append_padded(line_, lexical);
  line_.push_back(lexical == ' ' ? ' ' : ':');
  language_.characters.append_padded(line_, surface);
  line_.push_back(' ');
}

void Recognizer::append_states(const RuleState* states) {
  for (std::size_t r = 0; r < rule_count_; ++r) append_format("%2d ", states[r]);
}

void Recognizer::append_form_part(std::size_t lexical_length) {
  line_.append("   ");
  language_.characters.append_spelled(line_, std::string_view(lexical_.data(), lexical_length));
  if (!gloss_.empty()) {
    line_.append("   ");
    line_.append(gloss_);
  }
}

void Recognizer::end_line() { write_logged(line_); }

// A pair line; without `lexical_length` it has no form part.
void Recognizer::trace_pair(std::size_t position, char marker, unsigned char lexical,
                            unsigned char surface, const RuleState* states,
                            const std::size_t* lexical_length) {
  begin_line(position, marker, lexical, surface);
  append_states(states);
  if (lexical_length != nullptr) append_form_part(*lexical_length);
  line_.push_back('\n');
  end_line();
}

void Recognizer::trace_blocked_by_rule(std::size_t position, const RuleState* states, int rule,
                                       const std::size_t* lexical_length) {
  begin_line(position, '-', ' ', ' ');
  if (level_ >= 3) {
    for (std::size_t r = 0; r < rule_count_; ++r) {
      if (static_cast<int>(r) < rule) {
        append_format("%2d ", states[r]);
      } else {
        line_.append(" ? ");
      }
    }
    if (lexical_length != nullptr) append_form_part(*lexical_length);
    line_.append("\n        ");
  }
  append_format("BLOCKED BY RULE %d: ", rule);
  line_.append(rule_name(rule));
  line_.push_back('\n');
  end_line();
}

void Recognizer::trace_end_of_input(std::size_t position, const RuleState* states, int rule) {
  begin_line(position, ' ', ' ', ' ');
  append_states(states);
  append_form_part(position);
  append_format("\n        END OF INPUT, FAILED RULE %d:  ", rule);
  line_.append(rule_name(rule));
  line_.push_back('\n');
  end_line();
}

void Recognizer::trace_entering(SublexiconIndex sublexicon) {
  print_logged("        ENTERING LEXICON %s\n", sublexicon_name(sublexicon));
}

void Recognizer::trace_backing_up(SublexiconIndex from, SublexiconIndex to) {
  print_logged("        BACKING UP FROM LEXICON %s TO LEXICON %s\n", sublexicon_name(from),
               sublexicon_name(to));
}

void Recognizer::trace_accepting_null_entry(SublexiconIndex sublexicon) {
  print_logged("        ACCEPTING NULL ENTRY IN LEXICON %s\n", sublexicon_name(sublexicon));
}

void Recognizer::trace_blocked_in_lexicon(std::size_t position, SublexiconIndex sublexicon,
                                          std::size_t surface_position) {
  begin_line(position, '-', ' ', ' ');
  line_.append("BLOCKED IN LEXICON ");
  line_.append(sublexicon_name(sublexicon));
  line_.append(": INPUT = ");
  language_.characters.append_spelled(line_, form_.substr(surface_position));
  line_.push_back('\n');
  end_line();
}

void Recognizer::trace_not_matched(std::size_t position, unsigned char lexical,
                                   unsigned char surface, SublexiconIndex sublexicon) {
  begin_line(position, '-', lexical, surface);
  line_.append("LEXICAL CHARACTER NOT MATCHED IN LEXICON ");
  line_.append(sublexicon_name(sublexicon));
  line_.push_back('\n');
  end_line();
}

}  // namespace

ResultList recognize(std::string_view form, const Language& language, bool limit,
                     int tracing_level) {
  if (!lexicon_loaded(language)) {
    report_message(804, no_place());
    return {};
  }
  // The search walks the packed trees, which every successful load builds.
  if (!language.lexicon->frozen) {
    report_message(802, no_place());
    return {};
  }
  Recognizer recognizer(form, language, limit, tracing_level, search_buffers(), search_context());
  ResultList results = recognizer.run();
  report_cut_results(form, results, limit);
  return results;
}

}  // namespace veldarin
