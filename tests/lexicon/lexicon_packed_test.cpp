// Frozen letter trees: freezing keeps every letter, entry and order the built
// trees had, the packed look-ups agree with the letters, and a load hands
// over a frozen lexicon.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "tests/harness/stderr_capture.h"
#include "tests/lexicon/lexicon_test_language.h"

namespace veldarin {
namespace {

// Files `forms` in order into the tree of sublexicon `name`, each as its own
// entry glossed with its number.
void file_forms(Lexicon& lexicon, const std::string& name, const std::vector<std::string>& forms) {
  // The index is looked up by name on every call, and the tree root is re-fetched after each entry
  // is added. The second file_forms call with "Stems" adds into that same sublexicon only if
  // add_sublexicon returns the existing index for a repeated name.
  const SublexiconIndex sublexicon = add_sublexicon(name, lexicon);
  for (const std::string& form : forms) {
    // The gloss is "g" followed by the entry's number, taken before the push. For example, the
    // first form filed into an empty lexicon becomes entry 0 with gloss "g0".
    std::string gloss = "g";
    gloss += std::to_string(lexicon.entries.size());
    lexicon.entries.push_back(LexicalEntry{form, kNone, gloss, kNone});
    const auto entry = static_cast<EntryIndex>(lexicon.entries.size() - 1);
    Sublexicon& target = lexicon.sublexicons[static_cast<std::size_t>(sublexicon)];
    // insert_form returns the tree's root, which is stored back. This is how the first form filed
    // into an empty tree (root kNone) gives the sublexicon a root.
    target.root = insert_form(lexicon, target.root, form, entry, append_entry, kMaxTreeDepth);
  }
}

// Every node of the tree at `root` in preorder: its letters, then its
// entries by number. Reads the trees only through node views.
std::string describe(const Lexicon& lexicon, NodeIndex root) {
  // An empty tree still gets a description, so "before" and "after" stay comparable entry for
  // entry.
  if (root == kNone) return "(none)";
  std::string text;
  std::vector<NodeIndex> stack{root};
  while (!stack.empty()) {
    const NodeView view = lexicon.node(stack.back());
    stack.pop_back();
    text += '[';
    text += view.letters;
    text += ']';
    // Walks the node's entry chain through next. The chain's last entry must be the one the view
    // reports as last_entry, so a wrong last_entry fails here and not only in the text.
    for (EntryIndex e = view.first_entry; e != kNone; e = lexicon.entry(e).next) {
      text += ' ';
      text += std::to_string(e);
      if (lexicon.entry(e).next == kNone) {
        EXPECT_EQ(e, view.last_entry);
      }
    }
    text += "\n";
    // Counts k down from size-1 to 0. For letters "ab", child(1) is pushed and then child(0), so
    // child 0 is popped next and the output stays in preorder.
    for (std::size_t k = view.letters.size(); k-- > 0;) stack.push_back(view.child(k));
  }
  return text;
}

// One description per sublexicon, in sublexicon order. Comparing the vectors checks each tree
// against itself.
std::vector<std::string> descriptions(const Lexicon& lexicon) {
  std::vector<std::string> trees;
  for (const Sublexicon& sublexicon : lexicon.sublexicons) {
    trees.push_back(describe(lexicon, sublexicon.root));
  }
  return trees;
}

// Flattens the chains that walk_entries hands over, in the order it hands them, so the walk order
// can be compared before and after freezing.
std::vector<EntryIndex> walked(const Lexicon& lexicon, NodeIndex root) {
  std::vector<EntryIndex> order;
  walk_entries(lexicon, root, [&](EntryIndex first) {
    for (EntryIndex e = first; e != kNone; e = lexicon.entry(e).next) order.push_back(e);
  });
  return order;
}

// Makes 255 two-byte forms, from byte 255 down to byte 1, each followed by "x". The root gets one
// child per byte, added in descending order. Byte 0 is left out.
std::vector<std::string> all_bytes_then_x() {
  std::vector<std::string> forms;
  for (int c = 255; c >= 1; --c) forms.push_back(std::string(1, static_cast<char>(c)) + "x");
  return forms;
}

// One parameter per instantiated test. name also becomes the test's suffix in the name generator
// of INSTANTIATE_TEST_SUITE_P.
struct FreezeCase {
  const char* name;
  std::vector<std::vector<std::string>> trees;  // forms of one sublexicon each
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }

// The second tree of "SeveralTreesAndAnEmptyOne" gets no forms, so its root stays kNone and it is
// described as "(none)".
const FreezeCase kFreezeCases[] = {
    {"PrefixesAndRepeatedForms", {{"cat", "ca", "dog", "cab", "ca", "c", "dog"}}},
    // Two nodes gaining children by turns make their child blocks move.
    {"ChildrenAddedByTurns",
     {{"ab", "cb", "ad", "cd", "ae", "ce", "af", "cf", "ag", "cg", "ah", "ch", "ai", "ci", "aj",
       "cj", "ak", "ck", "a", "c"}}},
    {"EveryByteBelowTheRoot", {all_bytes_then_x()}},
    {"SeveralTreesAndAnEmptyOne",
     {{"zebra", "zoo", "zany"}, {}, {"s", "es", "ing", "ed", "e"}, {"zoo", "z"}}},
    {"DeepAndWide", {{"abcdefghijklmnop", "abcdefghij", "abcdefgh", "abcx", "abcy", "abcz",
                      "abcw", "abcv", "abcu", "abct", "abcs", "abc"}}},
};

class FreezeKeepsTheTrees : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(FreezeKeepsTheTrees, KeepsLettersEntriesAndWalkOrder) {
  Lexicon lexicon;
  int number = 0;
  for (const auto& forms : GetParam().trees) {
    // Sublexicons are named "A", "B", "C" and so on, one per list in the case.
    file_forms(lexicon, std::string(1, static_cast<char>('A' + number++)), forms);
  }
  const std::vector<std::string> before = descriptions(lexicon);
  std::vector<std::vector<EntryIndex>> walks_before;
  for (const Sublexicon& s : lexicon.sublexicons) walks_before.push_back(walked(lexicon, s.root));

  // After this the node vector is empty, so the descriptions taken below can come only from node
  // views of the packed trees.
  freeze_lexicon(lexicon);

  ASSERT_TRUE(lexicon.frozen);
  EXPECT_TRUE(lexicon.nodes.empty());
  EXPECT_EQ(descriptions(lexicon), before);
  for (std::size_t s = 0; s < lexicon.sublexicons.size(); ++s) {
    EXPECT_EQ(walked(lexicon, lexicon.sublexicons[s].root), walks_before[s]) << s;
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, FreezeKeepsTheTrees, ::testing::ValuesIn(kFreezeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The recognizer's look-ups on the packed trees, checked against the node
// views for every byte at every node.
TEST(PackedTrees, ChildAndEntryLookUpsAgreeWithTheViews) {
  Lexicon lexicon;
  file_forms(lexicon, "Stems", all_bytes_then_x());
  file_forms(lexicon, "Stems", {"ab", "ab", "abc", "abcdefgh", "ba", "a"});
  file_forms(lexicon, "Endings", {"s", "ing", "s"});
  // Gives entry 1 a continuation other than kNone, so the continuation comparison below checks a
  // real value as well as the default.
  lexicon.entries[1].continuation = 0;
  freeze_lexicon(lexicon);
  const PackedTrees& trees = lexicon.packed;
  std::size_t entries_seen = 0;
  for (const Sublexicon& sublexicon : lexicon.sublexicons) {
    std::vector<NodeIndex> stack{sublexicon.root};
    while (!stack.empty()) {
      const NodeIndex node = stack.back();
      stack.pop_back();
      const NodeView view = lexicon.node(node);
      // All 256 byte values are checked, byte 0 included, at every node.
      for (int c = 0; c < 256; ++c) {
        ASSERT_EQ(trees.child(node, static_cast<unsigned char>(c)),
                  child_for(view, static_cast<unsigned char>(c)))
            << "node " << node << " byte " << c;
      }
      // The packed entries are the node's chain, in order, with its fields.
      EntryIndex e = view.first_entry;
      // A node's packed entries sit at positions entries_begin up to, but not including,
      // entries_end. Each position is matched to the next entry of the node's chain.
      for (std::uint32_t p = trees.entries_begin(node); p != trees.entries_end(node); ++p) {
        ASSERT_NE(e, kNone);
        EXPECT_EQ(trees.entry_ids[p], e);
        EXPECT_EQ(trees.entries[p].continuation, lexicon.entry(e).continuation);
        EXPECT_EQ(trees.gloss(p), lexicon.entry(e).gloss);
        e = lexicon.entry(e).next;
        ++entries_seen;
      }
      // The chain must also be used up, so the packed run has no fewer entries than the chain.
      EXPECT_EQ(e, kNone);
      for (std::size_t k = 0; k < view.letters.size(); ++k) stack.push_back(view.child(k));
    }
  }
  // Summed over all nodes, each entry is met exactly once, assuming every entry sits in just one
  // node.
  EXPECT_EQ(entries_seen, lexicon.entries.size());
}

TEST(PackedTrees, NeverFindsTheNulCharacterBeforeOrAfterFreezing) {
  Lexicon lexicon;
  // The first form is three bytes with NUL in the middle. The std::string length constructor keeps
  // the NUL and the "b" after it.
  file_forms(lexicon, "S", {std::string("a\0b", 3), "ab"});
  const NodeIndex a = child_for(lexicon.node(lexicon.sublexicons[0].root), 'a');
  ASSERT_NE(a, kNone);
  // The NUL is stored as a child letter of "a", next to the "b" from "ab", yet the look-ups below
  // never return it.
  EXPECT_EQ(lexicon.node(a).letters, std::string("\0b", 2));
  EXPECT_EQ(child_for(lexicon.node(a), '\0'), kNone);
  freeze_lexicon(lexicon);
  const NodeIndex frozen_a = lexicon.packed.child(lexicon.sublexicons[0].root, 'a');
  ASSERT_NE(frozen_a, kNone);
  EXPECT_EQ(lexicon.packed.child(frozen_a, '\0'), kNone);
  EXPECT_NE(lexicon.packed.child(frozen_a, 'b'), kNone);
}

// The file lists "Empty" only as an alternation member and never gives it a section, so its root
// stays kNone.
TEST(PackedTrees, LoadingHandsOverAFrozenLexicon) {
  testing::LexiconFolder folder;
  Language language = testing::alphabet_only();
  const std::string path = folder.write(
      "frozen.lex",
      "ALTERNATION Ends Ends Empty\nLEXICON INITIAL\nwalk Ends \"walk\"\nwalks # \"walks\"\n"
      "LEXICON Ends\ns # \"+s\"\ning # \"+ing\"\n");
  testing::StderrCapture capture;
  ASSERT_EQ(load_lexicon(path.c_str(), language, ';'), 0) << capture.take();
  // Discards the progress line, so the capture ends empty.
  capture.take();
  const Lexicon& lexicon = *language.lexicon;
  EXPECT_TRUE(lexicon.frozen);
  EXPECT_TRUE(lexicon.nodes.empty());
  EXPECT_EQ(lexicon.sublexicons[find_sublexicon("Empty", lexicon)].root, kNone);
  NodeIndex node = lexicon.sublexicons[lexicon.initial].root;
  for (char c : std::string("walk")) node = lexicon.packed.child(node, static_cast<unsigned char>(c));
  ASSERT_NE(node, kNone);
  // Only "walk" ends at this node; "walks" lies one letter further down.
  ASSERT_EQ(lexicon.packed.entries_end(node) - lexicon.packed.entries_begin(node), 1u);
  EXPECT_EQ(lexicon.packed.gloss(lexicon.packed.entries_begin(node)), "walk");
  // Node views still work on a frozen lexicon. The only letter below "walk" is "s".
  EXPECT_EQ(lexicon.node(node).letters, "s");
}

}  // namespace
}  // namespace veldarin
