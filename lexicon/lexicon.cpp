// Lexicon records: name look-ups, letter-tree insertion and the preorder walk.
#include "lexicon/lexicon.h"

#include <cstring>
#include <utility>

namespace veldarin {
namespace {

NodeIndex new_node(Lexicon& lexicon) {
  lexicon.nodes.emplace_back();
  return static_cast<NodeIndex>(lexicon.nodes.size() - 1);
}

// Returns the child of `parent` for `c`, creating it (appended after the
// existing children) when there is none.
NodeIndex child_or_new(Lexicon& lexicon, NodeIndex parent, unsigned char c) {
  const NodeIndex existing = child_for(lexicon.nodes[parent], c);
  if (existing != kNone) return existing;
  const NodeIndex child = new_node(lexicon);  // may move the node table
  LetterNode& node = lexicon.nodes[parent];
  node.letters.push_back(static_cast<char>(c));
  node.children.push_back(child);
  return child;
}

}  // namespace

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

int letter_index(std::string_view letters, unsigned char c) {
  if (c == '\0' || letters.empty()) return -1;
  const void* found = std::memchr(letters.data(), c, letters.size());
  return found == nullptr ? -1 : static_cast<int>(static_cast<const char*>(found) - letters.data());
}

void walk_entries(const Lexicon& lexicon, NodeIndex root,
                  const std::function<void(EntryIndex first_entry)>& visit) {
  if (root == kNone || !visit) return;
  // Trees may be thousands of levels deep, so the walk keeps its own stack of
  // (node, next child to visit) instead of recursing.
  std::vector<std::pair<NodeIndex, std::size_t>> stack;
  stack.emplace_back(root, 0);
  if (lexicon.nodes[root].first_entry != kNone) visit(lexicon.nodes[root].first_entry);
  while (!stack.empty()) {
    auto& [node, next_child] = stack.back();
    const LetterNode& current = lexicon.nodes[node];
    if (next_child == current.children.size()) {
      stack.pop_back();
      continue;
    }
    const NodeIndex child = current.children[next_child++];
    if (lexicon.nodes[child].first_entry != kNone) visit(lexicon.nodes[child].first_entry);
    stack.emplace_back(child, 0);
  }
}

}  // namespace veldarin
