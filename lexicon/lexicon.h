// The lexicon part of the language: alternations, sublexicons and their
// letter trees of lexical entries. The Lexicon record owns all of it; every
// reference inside it is an index, so it stays valid while the tables grow.
#pragma once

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

// One node of a letter tree: the path from the root spells a prefix of forms.
// `letters` and `children` run in parallel, in order of first insertion.
struct LetterNode {
  std::string letters;               // the children's characters, each once
  std::vector<NodeIndex> children;   // children[k] is reached by letters[k]
  EntryIndex first_entry = kNone;    // entries whose form ends here, file order
  EntryIndex last_entry = kNone;     // for appending in constant time
};

struct Lexicon {
  std::vector<Alternation> alternations;  // order of first declaration
  std::vector<Sublexicon> sublexicons;    // order in which names were first used
  SublexiconIndex initial = kNone;        // the INITIAL sublexicon once loaded
  std::vector<LetterNode> nodes;          // every node of every letter tree
  std::vector<LexicalEntry> entries;      // every entry, in file order

  // Name indices for loading large lexicons; they mirror the two tables.
  std::unordered_map<std::string, AlternationIndex> alternation_by_name;
  std::unordered_map<std::string, SublexiconIndex> sublexicon_by_name;

  const LetterNode& node(NodeIndex index) const { return nodes[index]; }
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
// nodes, and returns the root. O(length of the form).
NodeIndex insert_form(Lexicon& lexicon, NodeIndex root, std::string_view form, EntryIndex entry,
                      CombineStep combine, int max_depth);

// Returns the position of `c` in `letters`, or -1 when it is absent. The NUL
// character is never found.
int letter_index(std::string_view letters, unsigned char c);

// Returns the child of `node` reached by `c`, or kNone.
inline NodeIndex child_for(const LetterNode& node, unsigned char c) {
  const int k = letter_index(node.letters, c);
  return k < 0 ? kNone : node.children[k];
}

// Hands the first entry of every node that has entries to `visit`, in
// preorder: a node's entries, then its children in the order of `letters`.
// Does nothing for kNone.
void walk_entries(const Lexicon& lexicon, NodeIndex root,
                  const std::function<void(EntryIndex first_entry)>& visit);

}  // namespace veldarin
