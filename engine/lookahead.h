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

  // True when `node` can be reached from itself without using a surface
  // character: only at such a node can a search come back to a
  // configuration it stands in.
  bool on_loop(NodeIndex node) const { return facts_[static_cast<std::size_t>(node)].on_loop; }

  // What a search standing at `node`, with `position` characters of `form`
  // used, may find there and below (see lookahead.cpp for why):
  // - GoesOn: perhaps a result, or an ERROR 802 or 803;
  // - Nowhere: no result, and it cuts no loop and reports nothing;
  // - NowhereButLoops: no result and no report, but a loop of the lexicon
  //   is in reach, which the rule states may let it go round.
  enum class Outlook : std::uint8_t { GoesOn, Nowhere, NowhereButLoops };
  Outlook outlook(NodeIndex node, std::size_t position, std::string_view form) const {
    const Facts& facts = facts_[static_cast<std::size_t>(node)];
    const bool uses = position == form.size() ? facts.ends
                                              : sets_[facts.surface].has(static_cast<unsigned char>(form[position]));
    if (uses || facts.errors) return Outlook::GoesOn;
    return facts.reaches_loop ? Outlook::NowhereButLoops : Outlook::Nowhere;
  }

 private:
  // What a node leads to without using a surface character: through its
  // entries' continuations, a NULL entry, or a lexical character some pair
  // deletes.
  struct Facts {
    std::uint32_t surface = 0;  // index in sets_: the characters a step from here on may use
    bool ends = false;          // an entry that ends the word is in reach
    bool errors = false;        // a continuation into a missing or empty sublexicon is in reach
    bool reaches_loop = false;  // a node on a loop is in reach
    bool on_loop = false;
  };
  void find_local_facts(const Language& language, const Lexicon& lexicon);
  void join_components();

  std::uint64_t served_lexicon_ = 0;
  std::uint64_t served_tables_ = 0;
  std::vector<Facts> facts_;
  std::vector<LetterSet> sets_;
  // Built afresh by prepare: each node's own characters and its edges.
  std::vector<LetterSet> own_;
  std::vector<std::uint32_t> edge_begin_;
  std::vector<NodeIndex> edges_;
};

}  // namespace veldarin
