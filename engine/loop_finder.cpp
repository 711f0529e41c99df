// A depth-first walk over configurations (node, rule states) at one surface
// position, marking each one it finishes as free of loops.
#include "engine/loop_finder.h"

namespace veldarin {
namespace {

// Far more than the two real grammars need; past it the marks start again.
constexpr std::size_t kMostMarks = std::size_t{1} << 20;

NodeIndex node_of(std::uint64_t key) { return static_cast<NodeIndex>(key >> 32); }
StateId state_of(std::uint64_t key) { return static_cast<StateId>(key & 0xffffffffu); }

}  // namespace

void LoopFinder::prepare(const Language& language, const Lexicon& lexicon, const StateTable& table) {
  language_ = &language;
  lexicon_ = &lexicon;
  if (lexicon.frozen_id == served_lexicon_ && language.tables_id == served_tables_ &&
      table.generation() == served_generation_ && marks_.size() <= kMostMarks) {
    return;
  }
  served_lexicon_ = lexicon.frozen_id;
  served_tables_ = language.tables_id;
  served_generation_ = table.generation();
  marks_.clear();
}

// A configuration is free when every configuration it leads to is: all of
// them were finished without meeting one still on the path. On meeting one
// (a loop) or one known to reach a loop, every configuration on the path
// reaches that loop.
bool LoopFinder::goes_round(NodeIndex node, StateId state, StateTable& table) {
  const auto known = marks_.find(key_of(node, state));
  if (known != marks_.end()) return known->second == Mark::Round;
  path_.clear();
  successors_.clear();
  enter(node, state, table);
  while (!path_.empty()) {
    Visit& visit = path_.back();
    if (visit.next == visit.end) {
      marks_[visit.key] = Mark::Free;
      successors_.resize(visit.begin);  // the last block: those after it are gone
      path_.pop_back();
      continue;
    }
    const std::uint64_t next = successors_[visit.next++];
    const auto mark = marks_.find(next);
    if (mark == marks_.end()) {
      enter(node_of(next), state_of(next), table);
    } else if (mark->second != Mark::Free) {
      for (const Visit& on_path : path_) marks_[on_path.key] = Mark::Round;
      return true;
    }
  }
  return false;
}

// Puts the configuration on the path with its successors, in no particular
// order: only whether a loop is reached matters.
void LoopFinder::enter(NodeIndex node, StateId state, StateTable& table) {
  const Language& language = *language_;
  const Lexicon& lexicon = *lexicon_;
  const PackedTrees& trees = lexicon.packed;
  const auto begin = static_cast<std::uint32_t>(successors_.size());
  for (std::uint32_t e = trees.entries_begin(node); e != trees.entries_end(node); ++e) {
    const AlternationIndex continuation = trees.entries[e].continuation;
    if (continuation == kNone) continue;
    for (std::uint32_t m = trees.members_begin(continuation); m != trees.members_end(continuation); ++m) {
      if (trees.members[m].root != kNone) add_successor(trees.members[m].root, state);
    }
  }
  const unsigned char null = language.null_symbol;
  if (null != 0) {
    const MoveList deletions = table.moves(state, surface_class(null));
    for (std::uint32_t m = 0; m < deletions.count; ++m) {
      const Move move = table.move(deletions.begin + m);
      const auto lexical = static_cast<unsigned char>(language.feasible_lexical[static_cast<std::size_t>(move.pair)]);
      const NodeIndex child = trees.child(node, lexical);
      if (child != kNone) add_successor(child, move.next);
    }
    const NodeIndex null_entry = trees.child(node, null);
    if (null_entry != kNone) add_successor(null_entry, state);
  }
  marks_[key_of(node, state)] = Mark::OnPath;
  path_.push_back(Visit{key_of(node, state), begin, begin, static_cast<std::uint32_t>(successors_.size())});
}

}  // namespace veldarin
