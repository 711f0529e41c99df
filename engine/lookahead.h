// For each node of the lexicon's letter trees, the surface characters (and
// pairs of them) that may come next on some way from it, whatever the rule
// states: what lets the untraced recognizer leave a node that cannot use
// the next characters of the form.
#pragma once

#include <array>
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

  // True when the facts are those of `lexicon` under `language`.
  bool serves(const Language& language, const Lexicon& lexicon) const {
    return lexicon.frozen_id == served_lexicon_ && language.tables_id == served_tables_ && language.tables_id != 0;
  }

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
    if (facts.errors || uses_next(facts, position, form)) return Outlook::GoesOn;
    return facts.reaches_loop ? Outlook::NowhereButLoops : Outlook::Nowhere;
  }

 private:
  // What a node leads to without using a surface character: through its
  // entries' continuations, a NULL entry, or a lexical character some pair
  // deletes.
  struct Facts {
    std::uint32_t surface = 0;  // index in sets_: the characters a step from here on may use
    std::uint32_t pairs = 0;    // index in pair_sets_: those characters with the next one
    bool ends = false;          // an entry that ends the word is in reach
    bool errors = false;        // a continuation into a missing or empty sublexicon is in reach
    bool reaches_loop = false;  // a node on a loop is in reach
    bool on_loop = false;
  };
  // Pairs of surface characters, the second one kEnd at the end of the form,
  // hashed into 1024 bits: the set may hold pairs never added, never lacks
  // one that was.
  struct PairSet {
    std::array<std::uint64_t, 16> words{};
    static std::uint32_t bit(std::uint32_t first, std::uint32_t second) {
      return ((first * 0x9e3779b1u) ^ (second * 0x85ebca77u)) >> 22;
    }
    void add(std::uint32_t first, std::uint32_t second) {
      const std::uint32_t b = bit(first, second);
      words[b >> 6] |= std::uint64_t{1} << (b & 63);
    }
    bool has(std::uint32_t first, std::uint32_t second) const {
      const std::uint32_t b = bit(first, second);
      return (words[b >> 6] >> (b & 63) & 1) != 0;
    }
  };
  static constexpr std::uint32_t kEnd = 256;
  // Paired with a first character whose step leads to a node that reaches a
  // lexicon error or a loop: after that character anything may happen.
  static constexpr std::uint32_t kAnything = 257;
  // No character of a form: the language has no NULL symbol.
  static constexpr std::uint32_t kNoNull = 258;

  // Whether some step from the node's reach may use the character at
  // `position` (and, with the one after it or the end of the form) or, at
  // the end, end the word. An inserted character stays at its node, so
  // after one the pair is not looked at.
  // A NULL symbol typed in the form is matched by the deletion pairs, as a
  // surface character: the surface sets hold it, the pair sets do not (they
  // stay as sharp for the forms without one), so a pair with it is let pass.
  bool uses_next(const Facts& facts, std::size_t position, std::string_view form) const {
    if (position == form.size()) return facts.ends;
    const auto first = static_cast<unsigned char>(form[position]);
    if (!sets_[facts.surface].has(first)) return false;
    if (inserted_.has(first) || first == typed_null_) return true;
    const std::uint32_t second = position + 1 < form.size() ? static_cast<unsigned char>(form[position + 1]) : kEnd;
    if (second == typed_null_) return true;
    const PairSet& pairs = pair_sets_[facts.pairs];
    return pairs.has(first, second) || pairs.has(first, kAnything);
  }

  void find_local_facts(const Language& language, const Lexicon& lexicon);
  void join_components();
  void join_pairs(const Language& language, const Lexicon& lexicon);

  std::uint64_t served_lexicon_ = 0;
  std::uint64_t served_tables_ = 0;
  std::vector<Facts> facts_;
  std::vector<LetterSet> sets_;
  std::vector<PairSet> pair_sets_;
  LetterSet inserted_;                       // the surface sides of insertions
  std::uint32_t typed_null_ = kNoNull;       // the NULL symbol, as a form may hold it
  // Built afresh by prepare: each node's own characters and its edges, the
  // surface characters of each lexical one, and the components in the
  // order they were finished.
  std::array<LetterSet, 256> surfaces_of_{};
  std::vector<NodeIndex> component_nodes_;
  std::vector<std::uint32_t> component_ends_;
  std::vector<LetterSet> own_;
  std::vector<std::uint32_t> edge_begin_;
  std::vector<NodeIndex> edges_;
};

}  // namespace veldarin
