// For each node of the lexicon's letter trees, the surface characters that
// can come next on some way on from it, whatever the rule states: what lets
// the untraced recognizer leave a node that cannot use the next character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "lexicon/lexicon.h"
#include "rules/language.h"

namespace veldarin {

class LexiconLookahead {
 public:
  // Works the facts out for `lexicon` under the feasible pairs of
  // `language`, unless they are already those of the same pair.
  void prepare(const Language& language, const Lexicon& lexicon);

  // True when some node reaches itself without using a surface character:
  // only then can a search come back to a configuration it stands in.
  bool has_loops() const { return has_loops_; }

  // False when a search standing at `node`, with `position` characters of
  // `form` used, can find no result there and below, and cut no loop and
  // report nothing on the way (see lookahead.cpp for why).
  bool may_go_on(NodeIndex node, std::size_t position, std::string_view form) const {
    const Facts& facts = facts_[static_cast<std::size_t>(node)];
    if (facts.open) return true;
    if (position == form.size()) return facts.ends;
    return sets_[facts.surface].has(static_cast<unsigned char>(form[position]));
  }

 private:
  // What a node leads to without using a surface character: through its
  // entries' continuations, a NULL entry, or a lexical character some pair
  // deletes.
  struct Facts {
    std::uint32_t surface = 0;  // index in sets_: the characters a step from here on may use
    bool ends = false;          // an entry that ends the word is in reach
    bool open = false;          // a loop or a lexicon error is in reach: never left
  };
  void find_local_facts(const Language& language, const Lexicon& lexicon);
  void join_components();

  std::uint64_t served_lexicon_ = 0;
  std::uint64_t served_tables_ = 0;
  bool has_loops_ = false;
  std::vector<Facts> facts_;
  std::vector<LetterSet> sets_;
  // Built afresh by prepare: each node's own characters and its edges.
  std::vector<LetterSet> own_;
  std::vector<std::uint32_t> edge_begin_;
  std::vector<NodeIndex> edges_;
};

}  // namespace veldarin
