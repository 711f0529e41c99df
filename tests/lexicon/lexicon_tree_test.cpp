// Letter trees: insertion order, the preorder walk, the depth limit, and the
// name tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/lexicon.h"

namespace veldarin {
namespace {

// Files `forms` in one tree in order, each as its own entry; returns the root.
NodeIndex file_forms(Lexicon& lexicon, const std::vector<std::string>& forms,
                     int max_depth = kMaxTreeDepth) {
  // Each insert_form call gets the root returned by the call before, so the first call's result
  // becomes the root that the later forms are filed under.
  NodeIndex root = kNone;
  for (const std::string& form : forms) {
    // The entry is appended before it is filed, so that its index exists when insert_form runs.
    lexicon.entries.push_back(LexicalEntry{form, kNone, "gloss of " + form, kNone});
    // The new entry's index is its position in `entries`: the third form gets 2, which the
    // same-form test depends on.
    const auto entry = static_cast<EntryIndex>(lexicon.entries.size() - 1);
    root = insert_form(lexicon, root, form, entry, append_entry, max_depth);
  }
  return root;
}

// The forms of every entry in walk order.
std::vector<std::string> walked_forms(const Lexicon& lexicon, NodeIndex root) {
  std::vector<std::string> forms;
  // walk_entries reports only the first entry of each node, so the loop follows the `next` links
  // to list every entry with the same form.
  walk_entries(lexicon, root, [&](EntryIndex first) {
    for (EntryIndex e = first; e != kNone; e = lexicon.entry(e).next) {
      forms.push_back(lexicon.entry(e).form);
    }
  });
  return forms;
}

// Follows `path` one letter at a time and returns kNone as soon as a letter has no child; an empty
// path returns `node` unchanged.
NodeIndex descend(const Lexicon& lexicon, NodeIndex node, const std::string& path) {
  for (char c : path) {
    if (node == kNone) return kNone;
    node = child_for(lexicon.node(node), static_cast<unsigned char>(c));
  }
  return node;
}

TEST(LetterTree, KeepsChildrenInOrderOfFirstInsertionAndWalksInPreorder) {
  Lexicon lexicon;
  // Children keep the order they were first inserted in, not alphabetical order: the root has
  // "cd", and node "ca" has "tb" because "cat" came before "cab".
  const NodeIndex root = file_forms(lexicon, {"cat", "ca", "dog", "cab"});
  EXPECT_EQ(lexicon.node(root).letters, "cd");
  EXPECT_EQ(lexicon.node(root).first_entry, kNone);  // the root never carries entries
  const NodeIndex ca = descend(lexicon, root, "ca");
  ASSERT_NE(ca, kNone);
  EXPECT_EQ(lexicon.node(ca).letters, "tb");
  ASSERT_NE(lexicon.node(ca).first_entry, kNone);
  EXPECT_EQ(lexicon.entry(lexicon.node(ca).first_entry).form, "ca");
  // Preorder lists a node's own entries before its children, so "ca" comes before "cat" and "cab",
  // then "dog".
  EXPECT_EQ(walked_forms(lexicon, root), (std::vector<std::string>{"ca", "cat", "cab", "dog"}));
}

TEST(LetterTree, KeepsEntriesWithTheSameFormAtOneNodeInFileOrder) {
  Lexicon lexicon;
  // Entries 0, 2 and 3 ("go") share one node, and entry 1 ("g") sits on the node above; last_entry
  // points at the most recent.
  const NodeIndex root = file_forms(lexicon, {"go", "g", "go", "go"});
  const NodeIndex go = descend(lexicon, root, "go");
  std::vector<EntryIndex> order;
  for (EntryIndex e = lexicon.node(go).first_entry; e != kNone; e = lexicon.entry(e).next) {
    order.push_back(e);
  }
  EXPECT_EQ(order, (std::vector<EntryIndex>{0, 2, 3}));
  EXPECT_EQ(lexicon.node(go).last_entry, 3);
  EXPECT_EQ(walked_forms(lexicon, root), (std::vector<std::string>{"g", "go", "go", "go"}));
}

TEST(LetterTree, FilesAOneCharacterFormDirectlyBelowTheRoot) {
  Lexicon lexicon;
  const NodeIndex root = file_forms(lexicon, {"a"});
  EXPECT_EQ(lexicon.node(root).letters, "a");
  EXPECT_EQ(lexicon.node(root).first_entry, kNone);
  EXPECT_NE(lexicon.node(descend(lexicon, root, "a")).first_entry, kNone);
}

TEST(LetterTree, FilesALongFormAtTheDepthLimitKeepingItsWholeText) {
  Lexicon lexicon;
  // Both forms share their first kMaxTreeDepth letters and differ only below the limit, so both
  // end at the same deepest node.
  const std::string long_form(kMaxTreeDepth + 5, 'k');
  const std::string other_long_form = std::string(kMaxTreeDepth, 'k') + "zz";
  const NodeIndex root = file_forms(lexicon, {long_form, other_long_form});
  // One node per level down to the limit, and the root.
  EXPECT_EQ(lexicon.nodes.size(), static_cast<std::size_t>(kMaxTreeDepth) + 1);
  const NodeIndex deepest = descend(lexicon, root, std::string(kMaxTreeDepth, 'k'));
  ASSERT_NE(deepest, kNone);
  // Letters past the depth limit make no nodes, so the deepest node has no children.
  EXPECT_TRUE(lexicon.node(deepest).letters.empty());
  const EntryIndex first = lexicon.node(deepest).first_entry;
  ASSERT_NE(first, kNone);
  EXPECT_EQ(lexicon.entry(first).form, long_form);
  // Forms that differ only below the limit are chained at one node in insertion order.
  EXPECT_EQ(lexicon.entry(lexicon.entry(first).next).form, other_long_form);
  EXPECT_EQ(walked_forms(lexicon, root).size(), 2u);
}

TEST(LetterTree, LetterIndexFindsPositionsAndNeverTheTerminator) {
  EXPECT_EQ(letter_index("tb", 't'), 0);
  EXPECT_EQ(letter_index("tb", 'b'), 1);
  EXPECT_EQ(letter_index("tb", 'x'), -1);
  EXPECT_EQ(letter_index("", 'x'), -1);
  // '\0' is not one of the letters "tb", and the result is -1.
  EXPECT_EQ(letter_index("tb", '\0'), -1);
  // Bytes from 128 up are ordinary characters.
  EXPECT_EQ(letter_index("a\xE9", 0xE9), 1);
}

TEST(LetterTree, FindsTheChildOfANodeWithManyChildren) {
  Lexicon lexicon;
  std::vector<std::string> forms;
  // There are 255 forms, one for each byte from 1 to 255 followed by "x", so the root gets 255
  // children.
  for (int c = 1; c < 256; ++c) forms.push_back(std::string(1, static_cast<char>(c)) + "x");
  const NodeIndex root = file_forms(lexicon, forms);
  ASSERT_EQ(lexicon.node(root).letters.size(), 255u);
  for (int c = 1; c < 256; ++c) {
    const NodeIndex child = child_for(lexicon.node(root), static_cast<unsigned char>(c));
    ASSERT_NE(child, kNone) << c;
    EXPECT_EQ(lexicon.node(child).letters, "x");
  }
}

TEST(LetterTree, WalkOfAnEmptyTreeVisitsNothing) {
  Lexicon lexicon;
  int visits = 0;
  // A kNone root stands for an empty tree, and the callback never runs.
  walk_entries(lexicon, kNone, [&](EntryIndex) { ++visits; });
  EXPECT_EQ(visits, 0);
}

TEST(LexiconTables, AddsEachNameOnceInOrderOfFirstUse) {
  Lexicon lexicon;
  // Indices are positions in `sublexicons`; a repeated name returns its first index without
  // growing the table.
  EXPECT_EQ(add_sublexicon("Noun", lexicon), 0);
  EXPECT_EQ(add_sublexicon("Verb", lexicon), 1);
  EXPECT_EQ(add_sublexicon("Noun", lexicon), 0);
  EXPECT_EQ(lexicon.sublexicons.size(), 2u);
  EXPECT_EQ(find_sublexicon("Verb", lexicon), 1);
  EXPECT_EQ(find_sublexicon("verb", lexicon), kNone);  // names are case-sensitive
  bool added = false;
  // `added` reports whether the name was new, and the index is the same either way.
  EXPECT_EQ(add_alternation("Stem", lexicon, added), 0);
  EXPECT_TRUE(added);
  EXPECT_EQ(add_alternation("Stem", lexicon, added), 0);
  EXPECT_FALSE(added);
  EXPECT_EQ(find_alternation("Stem", lexicon), 0);
  EXPECT_EQ(find_alternation("Noun", lexicon), kNone);
}

TEST(LexiconTables, FreeingLeavesNoLexiconAndIsSafeWithoutOne) {
  Language language;
  EXPECT_FALSE(lexicon_loaded(language));
  // Freeing when there is no lexicon leaves the language unloaded.
  free_lexicon(language);
  EXPECT_FALSE(lexicon_loaded(language));
  language.lexicon = std::make_shared<Lexicon>();
  // A lexicon whose INITIAL sublexicon is set counts as loaded.
  language.lexicon->initial = add_sublexicon("INITIAL", *language.lexicon);
  EXPECT_TRUE(lexicon_loaded(language));
  free_lexicon(language);
  EXPECT_FALSE(lexicon_loaded(language));
  // Freeing resets the shared pointer itself, not just its contents.
  EXPECT_EQ(language.lexicon, nullptr);
}

}  // namespace
}  // namespace veldarin
