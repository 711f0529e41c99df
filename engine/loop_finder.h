// Whether a search of the recognizer, from a node of the letter trees and a
// vector of rule states, can come back to where it stands without using a
// surface character: what decides if a node the lexicon's lookahead leaves
// aside could have cut a loop.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/state_table.h"
#include "lexicon/lexicon.h"
#include "rules/language.h"

namespace veldarin {

class LoopFinder {
 public:
  // Forgets what it found when the lexicon, the rules or the table's ids
  // changed since, or when it has grown past its cap.
  void prepare(const Language& language, const Lexicon& lexicon, const StateTable& table);

  // True when some way from (`node`, `state`) over continuations, NULL
  // entries and deletions the rules accept comes back to a configuration it
  // passed. Needs table.has_moves(). What it finds holds for every
  // position of every form, so it is kept.
  bool goes_round(NodeIndex node, StateId state, StateTable& table);

 private:
  enum class Mark : std::uint8_t { OnPath, Free, Round };
  struct Visit {
    std::uint64_t key;
    std::uint32_t begin;  // its successors in successors_
    std::uint32_t next;
    std::uint32_t end;
  };
  static std::uint64_t key_of(NodeIndex node, StateId state) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(node)) << 32 | static_cast<std::uint32_t>(state);
  }
  void enter(NodeIndex node, StateId state, StateTable& table);
  void add_successor(NodeIndex node, StateId state) { successors_.push_back(key_of(node, state)); }

  const Language* language_ = nullptr;
  const Lexicon* lexicon_ = nullptr;
  std::uint64_t served_lexicon_ = 0;
  std::uint64_t served_tables_ = 0;
  std::uint64_t served_generation_ = 0;
  std::unordered_map<std::uint64_t, Mark> marks_;
  std::vector<Visit> path_;
  std::vector<std::uint64_t> successors_;
};

}  // namespace veldarin
