// LIST LEXICON and SHOW LEXICON: the lexicon halves of LIST and SHOW.
#pragma once

namespace veldarin {

// The sublexicon names in table order; nothing without a lexicon.
void list_lexicon();

// The entries of sublexicon `name` (nullptr: ERROR 104) in letter-tree
// preorder; ERROR 107 when there is no such sublexicon.
void show_lexicon(const char* name);

}  // namespace veldarin
