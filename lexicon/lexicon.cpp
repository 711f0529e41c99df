// Lexicon records: name look-ups, letter-tree insertion and the preorder walk.
#include "lexicon/lexicon.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <utility>

namespace veldarin {
namespace {

// A block never needs room for more than every byte value.
constexpr std::uint16_t kMostChildren = 256;

NodeIndex new_node(Lexicon& lexicon) {
  lexicon.nodes.emplace_back();
  return static_cast<NodeIndex>(lexicon.nodes.size() - 1);
}

std::string_view letters_of(const Lexicon& lexicon, const LetterNode& node) {
  return std::string_view(lexicon.letter_pool).substr(node.block, node.child_count);
}

// Makes room for one more child of `node`: a full block moves to the end of
// the pools with twice the room, or grows in place when it is already last.
void make_room_for_child(Lexicon& lexicon, LetterNode& node) {
  if (node.child_count < node.block_size) return;
  const std::uint16_t size =
      node.block_size == 0 ? 1 : std::min<std::uint16_t>(kMostChildren, 2 * node.block_size);
  const std::size_t pool_end = lexicon.child_pool.size();
  if (node.block_size != 0 && node.block + node.block_size == pool_end) {
    lexicon.child_pool.resize(node.block + size, kNone);
    lexicon.letter_pool.resize(node.block + size, '\0');
  } else {
    lexicon.child_pool.resize(pool_end + size, kNone);
    lexicon.letter_pool.resize(pool_end + size, '\0');
    std::copy_n(lexicon.child_pool.begin() + node.block, node.child_count,
                lexicon.child_pool.begin() + static_cast<std::ptrdiff_t>(pool_end));
    std::copy_n(lexicon.letter_pool.begin() + node.block, node.child_count,
                lexicon.letter_pool.begin() + static_cast<std::ptrdiff_t>(pool_end));
    node.block = static_cast<std::uint32_t>(pool_end);
  }
  node.block_size = size;
}

// Returns the child of `parent` for `c`, creating it (appended after the
// existing children) when there is none.
NodeIndex child_or_new(Lexicon& lexicon, NodeIndex parent, unsigned char c) {
  const LetterNode& existing = lexicon.nodes[parent];
  const int k = letter_index(letters_of(lexicon, existing), c);
  if (k >= 0) return lexicon.child_pool[existing.block + static_cast<std::size_t>(k)];
  const NodeIndex child = new_node(lexicon);  // may move the node table
  LetterNode& node = lexicon.nodes[parent];
  make_room_for_child(lexicon, node);
  lexicon.child_pool[node.block + node.child_count] = child;
  lexicon.letter_pool[node.block + node.child_count] = static_cast<char>(c);
  ++node.child_count;
  return child;
}

// Gives every node of the tree at `root` a packed record, each node's
// children side by side in letter order, and returns the root's index.
// `order` receives the built node of each packed index.
NodeIndex place_tree(const Lexicon& lexicon, NodeIndex root, PackedTrees& packed,
                     std::vector<NodeIndex>& order, std::vector<NodeIndex>& stack) {
  const auto packed_root = static_cast<NodeIndex>(order.size());
  order.push_back(root);
  packed.nodes.emplace_back();
  packed.letters.push_back('\0');  // a root is reached by no letter
  stack.assign(1, packed_root);
  while (!stack.empty()) {
    const NodeIndex placed = stack.back();
    stack.pop_back();
    const LetterNode& node = lexicon.nodes[static_cast<std::size_t>(order[placed])];
    const auto first_child = static_cast<NodeIndex>(order.size());
    PackedNode& record = packed.nodes[static_cast<std::size_t>(placed)];
    record.first_child = first_child;
    record.child_count = node.child_count;
    const std::string_view letters = letters_of(lexicon, node);
    std::copy_n(letters.begin(), std::min(letters.size(), PackedNode::kInlineLetters), record.letters);
    if (letters.size() > PackedNode::kInlineLetters) {
      record.letter_set = static_cast<std::uint32_t>(packed.letter_sets.size());
      LetterSet& set = packed.letter_sets.emplace_back();
      for (const char c : letters) set.add(static_cast<unsigned char>(c));
    }
    for (std::size_t k = 0; k < node.child_count; ++k) {
      order.push_back(lexicon.child_pool[node.block + k]);
      packed.nodes.emplace_back();
      packed.letters.push_back(letters[k]);
    }
    // The first child's subtree is placed first, so that a path's nodes stay
    // close together.
    for (std::size_t k = node.child_count; k-- > 0;) {
      stack.push_back(first_child + static_cast<NodeIndex>(k));
    }
  }
  return packed_root;
}

// Lays the entries out node by node in packed order, each node's in file
// order, and closes both tables with their sentinels.
void place_entries(const Lexicon& lexicon, const std::vector<NodeIndex>& order,
                   PackedTrees& packed) {
  packed.entries.reserve(lexicon.entries.size() + 1);
  packed.entry_ids.reserve(lexicon.entries.size());
  for (std::size_t p = 0; p < order.size(); ++p) {
    packed.nodes[p].first_entry = static_cast<std::uint32_t>(packed.entries.size());
    const LetterNode& built = lexicon.nodes[static_cast<std::size_t>(order[p])];
    for (EntryIndex e = built.first_entry; e != kNone; e = lexicon.entry(e).next) {
      const LexicalEntry& entry = lexicon.entry(e);
      packed.entries.push_back(
          PackedEntry{entry.continuation, static_cast<std::uint32_t>(packed.glosses.size())});
      packed.entry_ids.push_back(e);
      packed.glosses.append(entry.gloss);
    }
  }
  PackedNode sentinel;
  sentinel.first_entry = static_cast<std::uint32_t>(packed.entries.size());
  packed.nodes.push_back(sentinel);
  packed.entries.push_back(PackedEntry{kNone, static_cast<std::uint32_t>(packed.glosses.size())});
}

// Lays out the members of the alternations with their roots, which are
// final once the trees are placed.
void place_members(const Lexicon& lexicon, PackedTrees& packed) {
  packed.member_begin.reserve(lexicon.alternations.size() + 1);
  for (const Alternation& alternation : lexicon.alternations) {
    packed.member_begin.push_back(static_cast<std::uint32_t>(packed.members.size()));
    for (const SublexiconIndex member : alternation.members) {
      const NodeIndex root = member == kNone ? kNone : lexicon.sublexicons[static_cast<std::size_t>(member)].root;
      packed.members.push_back(PackedMember{member, root});
    }
  }
  packed.member_begin.push_back(static_cast<std::uint32_t>(packed.members.size()));
}

}  // namespace

NodeView Lexicon::node(NodeIndex index) const {
  NodeView view;
  if (!frozen) {
    const LetterNode& built = nodes[static_cast<std::size_t>(index)];
    view.letters = letters_of(*this, built);
    view.first_entry = built.first_entry;
    view.last_entry = built.last_entry;
    view.children = child_pool.data() + built.block;
    return view;
  }
  const PackedNode& record = packed.nodes[static_cast<std::size_t>(index)];
  view.letters = std::string_view(packed.letters).substr(static_cast<std::size_t>(record.first_child),
                                                         record.child_count);
  view.first_child = record.first_child;
  const std::uint32_t begin = packed.entries_begin(index);
  const std::uint32_t end = packed.entries_end(index);
  if (begin != end) {
    view.first_entry = packed.entry_ids[begin];
    view.last_entry = packed.entry_ids[end - 1];
  }
  return view;
}

void freeze_lexicon(Lexicon& lexicon) {
  if (lexicon.frozen) return;
  PackedTrees& packed = lexicon.packed;
  std::vector<NodeIndex> order;  // packed index -> built node
  order.reserve(lexicon.nodes.size());
  packed.nodes.reserve(lexicon.nodes.size() + 1);
  packed.letters.reserve(lexicon.nodes.size());
  std::vector<NodeIndex> stack;
  for (Sublexicon& sublexicon : lexicon.sublexicons) {
    if (sublexicon.root != kNone) {
      sublexicon.root = place_tree(lexicon, sublexicon.root, packed, order, stack);
    }
  }
  place_entries(lexicon, order, packed);
  place_members(lexicon, packed);
  lexicon.frozen = true;
  static std::atomic<std::uint64_t> last_frozen_id{0};
  lexicon.frozen_id = ++last_frozen_id;
  // The build tables are not needed any more.
  std::vector<LetterNode>().swap(lexicon.nodes);
  std::vector<NodeIndex>().swap(lexicon.child_pool);
  std::string().swap(lexicon.letter_pool);
}

bool lexicon_loaded(const Language& language) {
  return language.lexicon != nullptr && language.lexicon->initial != kNone;
}

void free_lexicon(Language& language) { language.lexicon.reset(); }

SublexiconIndex find_sublexicon(std::string_view name, const Lexicon& lexicon) {
  auto found = lexicon.sublexicon_by_name.find(std::string(name));
  return found == lexicon.sublexicon_by_name.end() ? kNone : found->second;
}

AlternationIndex find_alternation(std::string_view name, const Lexicon& lexicon) {
  auto found = lexicon.alternation_by_name.find(std::string(name));
  return found == lexicon.alternation_by_name.end() ? kNone : found->second;
}

SublexiconIndex add_sublexicon(std::string_view name, Lexicon& lexicon) {
  const auto next = static_cast<SublexiconIndex>(lexicon.sublexicons.size());
  auto [slot, inserted] = lexicon.sublexicon_by_name.try_emplace(std::string(name), next);
  if (inserted) lexicon.sublexicons.push_back(Sublexicon{std::string(name), kNone});
  return slot->second;
}

AlternationIndex add_alternation(std::string_view name, Lexicon& lexicon, bool& added) {
  const auto next = static_cast<AlternationIndex>(lexicon.alternations.size());
  auto [slot, inserted] = lexicon.alternation_by_name.try_emplace(std::string(name), next);
  if (inserted) lexicon.alternations.push_back(Alternation{std::string(name), {}});
  added = inserted;
  return slot->second;
}

void append_entry(Lexicon& lexicon, NodeIndex node, EntryIndex entry) {
  LetterNode& target = lexicon.nodes[node];
  lexicon.entries[entry].next = kNone;
  if (target.last_entry == kNone) {
    target.first_entry = entry;
  } else {
    lexicon.entries[target.last_entry].next = entry;
  }
  target.last_entry = entry;
}

NodeIndex insert_form(Lexicon& lexicon, NodeIndex root, std::string_view form, EntryIndex entry,
                      CombineStep combine, int max_depth) {
  if (root == kNone) root = new_node(lexicon);
  NodeIndex node = root;
  const std::size_t depth = max_depth > 0 ? static_cast<std::size_t>(max_depth) : 0;
  const std::size_t length = form.size() < depth ? form.size() : depth;
  for (std::size_t i = 0; i < length; ++i) {
    node = child_or_new(lexicon, node, static_cast<unsigned char>(form[i]));
  }
  combine(lexicon, node, entry);
  return root;
}

void walk_entries(const Lexicon& lexicon, NodeIndex root,
                  const std::function<void(EntryIndex first_entry)>& visit) {
  if (root == kNone || !visit) return;
  // Trees may be thousands of levels deep, so the walk keeps its own stack of
  // (node, next child to visit) instead of recursing.
  std::vector<std::pair<NodeIndex, std::size_t>> stack;
  stack.emplace_back(root, 0);
  const EntryIndex root_entries = lexicon.node(root).first_entry;
  if (root_entries != kNone) visit(root_entries);
  while (!stack.empty()) {
    auto& [node, next_child] = stack.back();
    const NodeView current = lexicon.node(node);
    if (next_child == current.letters.size()) {
      stack.pop_back();
      continue;
    }
    const NodeIndex child = current.child(next_child++);
    const EntryIndex child_entries = lexicon.node(child).first_entry;
    if (child_entries != kNone) visit(child_entries);
    stack.emplace_back(child, 0);
  }
}

}  // namespace veldarin
