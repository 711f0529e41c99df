// The lexicon part of the language: alternations, sublexicons and their
// letter trees of lexical entries, built while loading and then frozen into
// packed arrays for the recognizer. The Lexicon record owns all of it; every
// reference inside it is an index, so it stays valid while the tables grow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rules/language.h"

namespace veldarin {

// Indices into the tables of one Lexicon; kNone marks an absent reference.
using SublexiconIndex = std::int32_t;
using AlternationIndex = std::int32_t;
using NodeIndex = std::int32_t;
using EntryIndex = std::int32_t;
inline constexpr std::int32_t kNone = -1;

// Letter trees are cut at this depth: a longer form is filed under its first
// kMaxTreeDepth characters and keeps its whole text in the entry.
inline constexpr int kMaxTreeDepth = 10000;

struct Alternation {
  std::string name;                      // as written, case kept
  std::vector<SublexiconIndex> members;  // in listed order; repeats allowed; may be empty
};

struct Sublexicon {
  std::string name;       // as written
  NodeIndex root = kNone; // kNone until the first entry is filed
};

struct LexicalEntry {
  std::string form;                       // as written, NULL symbols included
  AlternationIndex continuation = kNone;  // kNone: the BOUNDARY symbol (end of word)
  std::string gloss;                      // without its delimiters; may be empty
  EntryIndex next = kNone;                // next entry at the same node, file order
};

// Returns the position of `c` in `letters`, or -1 when it is absent. The NUL
// character is never found. A plain loop: letter strings are short.
inline int letter_index(std::string_view letters, unsigned char c) {
  if (c == '\0') return -1;
  for (std::size_t k = 0; k < letters.size(); ++k) {
    if (static_cast<unsigned char>(letters[k]) == c) return static_cast<int>(k);
  }
  return -1;
}

// One node of a letter tree while it is being built: the path from the root
// spells a prefix of forms. Its children's letters and indices sit in one
// block of the lexicon's build pools, in order of first insertion; a full
// block moves to the end of the pools with twice the room.
struct LetterNode {
  std::uint32_t block = 0;           // offset of the children's block in the build pools
  std::uint16_t child_count = 0;     // children in use, at most 256
  std::uint16_t block_size = 0;      // room in the block
  EntryIndex first_entry = kNone;    // entries whose form ends here, file order
  EntryIndex last_entry = kNone;     // for appending in constant time
};

// A set of characters, one bit each: the recognizer tests a node's letters
// against the lexical characters of the pairs the rules accept in one go.
struct LetterSet {
  std::array<std::uint64_t, 4> words{};

  void add(unsigned char c) { words[c >> 6] |= std::uint64_t{1} << (c & 63); }
  void join(const LetterSet& other) {
    for (std::size_t w = 0; w < words.size(); ++w) words[w] |= other.words[w];
  }
  bool has(unsigned char c) const { return (words[c >> 6] >> (c & 63) & 1) != 0; }
  bool meets(const LetterSet& other) const {
    return ((words[0] & other.words[0]) | (words[1] & other.words[1]) | (words[2] & other.words[2]) |
            (words[3] & other.words[3])) != 0;
  }
};

// One node of a frozen letter tree, sized for the recognizer's walk: its
// children are the nodes first_child .. first_child + child_count - 1, and
// its entries the packed entries from first_entry up to the next node's.
struct PackedNode {
  NodeIndex first_child = 0;
  std::uint32_t first_entry = 0;     // into PackedTrees::entries
  std::uint16_t child_count = 0;
  static constexpr std::size_t kInlineLetters = 6;
  char letters[kInlineLetters] = {};  // the first children's letters, copied for the walk
  // With more children than fit inline: the index of their LetterSet in
  // PackedTrees::letter_sets, so that a miss costs one bit test.
  std::uint32_t letter_set = 0;
};

// The fields of an entry the recognizer reads; the gloss ends where the next
// packed entry's begins.
struct PackedEntry {
  AlternationIndex continuation = kNone;  // kNone: the BOUNDARY symbol
  std::uint32_t gloss_begin = 0;          // into PackedTrees::glosses
};

// A member of an alternation as the walk needs it: the sublexicon and the
// root of its tree (kNone when the sublexicon has no entries).
struct PackedMember {
  SublexiconIndex sublexicon = kNone;
  NodeIndex root = kNone;
};

// Every letter tree of a loaded lexicon in three flat arrays. Each tree's
// nodes are laid out so that a node's children are adjacent, and a node's
// entries are adjacent in file order; both end with a sentinel record.
struct PackedTrees {
  std::vector<PackedNode> nodes;       // every node, then a sentinel
  std::string letters;                 // letters[n]: the character that leads to node n
  std::vector<LetterSet> letter_sets;  // of the nodes with many children
  std::vector<PackedEntry> entries;    // node by node, then a sentinel
  std::vector<EntryIndex> entry_ids;   // packed entry -> its LexicalEntry
  std::string glosses;                 // the entries' glosses run together
  // The members of every alternation, alternation by alternation: those of
  // alternation a are members[member_begin[a]] up to members[member_begin[a + 1]].
  std::vector<PackedMember> members;
  std::vector<std::uint32_t> member_begin;

  // Returns the child of `node` reached by `c`, or kNone; never for NUL.
  // O(number of children), a plain loop over at most 256 bytes.
  NodeIndex child(NodeIndex node, unsigned char c) const {
    const PackedNode& record = nodes[static_cast<std::size_t>(node)];
    const std::size_t count = record.child_count;
    const char* letters_of = record.letters;
    if (count > PackedNode::kInlineLetters) {
      if (!letter_sets[record.letter_set].has(c)) return kNone;
      letters_of = letters.data() + record.first_child;
    }
    const int k = letter_index(std::string_view(letters_of, count), c);
    return k < 0 ? kNone : record.first_child + static_cast<NodeIndex>(k);
  }
  // The letters of the children of `node`.
  LetterSet letter_set(NodeIndex node) const {
    const PackedNode& record = nodes[static_cast<std::size_t>(node)];
    if (record.child_count > PackedNode::kInlineLetters) return letter_sets[record.letter_set];
    LetterSet set;
    for (std::size_t k = 0; k < record.child_count; ++k) set.add(static_cast<unsigned char>(record.letters[k]));
    return set;
  }
  std::uint32_t entries_begin(NodeIndex node) const {
    return nodes[static_cast<std::size_t>(node)].first_entry;
  }
  std::uint32_t entries_end(NodeIndex node) const {
    return nodes[static_cast<std::size_t>(node) + 1].first_entry;
  }
  std::uint32_t members_begin(AlternationIndex alternation) const {
    return member_begin[static_cast<std::size_t>(alternation)];
  }
  std::uint32_t members_end(AlternationIndex alternation) const {
    return member_begin[static_cast<std::size_t>(alternation) + 1];
  }
  std::string_view gloss(std::uint32_t entry) const {
    return std::string_view(glosses).substr(entries[entry].gloss_begin,
                                            entries[entry + 1].gloss_begin - entries[entry].gloss_begin);
  }
};

// A look at one node, built or frozen alike: its letters, its entries and a
// way to its children. It refers into the lexicon and lives no longer.
struct NodeView {
  std::string_view letters;           // the children's characters, each once
  EntryIndex first_entry = kNone;     // entries whose form ends here, file order
  EntryIndex last_entry = kNone;
  const NodeIndex* children = nullptr;  // built tree: children[k] is reached by letters[k]
  NodeIndex first_child = kNone;        // frozen tree: child k is first_child + k

  NodeIndex child(std::size_t k) const {
    return children != nullptr ? children[k] : first_child + static_cast<NodeIndex>(k);
  }
};

struct Lexicon {
  std::vector<Alternation> alternations;  // order of first declaration
  std::vector<Sublexicon> sublexicons;    // order in which names were first used
  SublexiconIndex initial = kNone;        // the INITIAL sublexicon once loaded
  std::vector<LexicalEntry> entries;      // every entry, in file order

  // The trees while they are built; emptied by freeze_lexicon.
  std::vector<LetterNode> nodes;          // every node of every letter tree
  std::vector<NodeIndex> child_pool;      // children's blocks
  std::string letter_pool;                // their letters, in parallel

  // The trees once frozen; then Sublexicon::root indexes packed.nodes.
  bool frozen = false;
  std::uint64_t frozen_id = 0;            // unique to each freeze: tables built from the trees key on it
  PackedTrees packed;

  // Name indices for loading large lexicons; they mirror the two tables.
  std::unordered_map<std::string, AlternationIndex> alternation_by_name;
  std::unordered_map<std::string, SublexiconIndex> sublexicon_by_name;

  // The codes its forms were read with: a copy of the rules' table then.
  CharacterTable characters;
  unsigned char null_symbol = 0;          // the rules' NULL symbol then (0: none)

  // Returns a view of node `index`, built or frozen.
  NodeView node(NodeIndex index) const;
  const LexicalEntry& entry(EntryIndex index) const { return entries[index]; }
};

// True when a lexicon is loaded (its INITIAL sublexicon is known).
bool lexicon_loaded(const Language& language);

// Releases the lexicon part and leaves it empty; does nothing without one.
void free_lexicon(Language& language);

// Returns the sublexicon named exactly `name`, or kNone.
SublexiconIndex find_sublexicon(std::string_view name, const Lexicon& lexicon);

// Returns the alternation named exactly `name`, or kNone.
AlternationIndex find_alternation(std::string_view name, const Lexicon& lexicon);

// Returns the sublexicon named `name`, appending a new one without entries
// when there is none.
SublexiconIndex add_sublexicon(std::string_view name, Lexicon& lexicon);

// Returns the alternation named `name`, appending a new one without members
// when there is none; `added` tells which happened.
AlternationIndex add_alternation(std::string_view name, Lexicon& lexicon, bool& added);

// Files entry `entry` at node `node`: how insert_form combines a new entry
// with those already there.
using CombineStep = void (*)(Lexicon& lexicon, NodeIndex node, EntryIndex entry);

// Appends `entry` after the entries of `node`, keeping file order. O(1).
void append_entry(Lexicon& lexicon, NodeIndex node, EntryIndex entry);

// Files `entry` under the characters of `form` (at most `max_depth` of them)
// in the tree at `root` (kNone for an empty tree), creating the missing
// nodes, and returns the root. Only before freeze_lexicon. O(length of the
// form times the children per node).
NodeIndex insert_form(Lexicon& lexicon, NodeIndex root, std::string_view form, EntryIndex entry,
                      CombineStep combine, int max_depth);

// Returns the child of `node` reached by `c`, or kNone.
inline NodeIndex child_for(const NodeView& node, unsigned char c) {
  const int k = letter_index(node.letters, c);
  return k < 0 ? kNone : node.child(static_cast<std::size_t>(k));
}

// Lays the built letter trees out as packed trees for the recognizer and
// releases the build tables; the orders of letters and entries stay. Call it
// once, when every entry has been filed. O(nodes + entries).
void freeze_lexicon(Lexicon& lexicon);

// Hands the first entry of every node that has entries to `visit`, in
// preorder: a node's entries, then its children in the order of `letters`.
// Does nothing for kNone.
void walk_entries(const Lexicon& lexicon, NodeIndex root,
                  const std::function<void(EntryIndex first_entry)>& visit);

}  // namespace veldarin
