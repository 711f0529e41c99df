// Command words and keywords: the sorted tables, their codes, the lookup by
// unique prefix and the listing of choices for a word holding "?".
#pragma once

#include <cstdint>
#include <span>

namespace veldarin {

// One numbering of all keywords of all tables, in alphabetical order.
enum KeywordCode : std::int16_t {
  KW_CLOSE = 2, KW_COMMENT = 3, KW_COMPARE = 4, KW_EDIT = 5, KW_FILE = 6,
  KW_GENERATE = 7, KW_HELP = 8, KW_LEXICON = 9, KW_LIMIT = 10, KW_LIST = 11,
  KW_LOAD = 12, KW_LOG = 13, KW_MAXIMUM = 14, KW_NEW = 15, KW_OFF = 16,
  KW_ON = 17, KW_PAIRS = 18, KW_QUIT = 19, KW_RECOGNIZE = 20, KW_RULES = 21,
  KW_SET = 22, KW_SHOW = 23, KW_STATUS = 24, KW_SYSTEM = 25, KW_TAKE = 26,
  KW_TIMING = 27, KW_TRACING = 28, KW_VERBOSE = 29,
  // Words added later are numbered on, so that no earlier code changes.
  KW_INFLECT = 30, KW_PAIR = 31, KW_WHY = 32, KW_DOT = 33,
  KW_LAST = KW_DOT,
};

// Results of lookup_keyword below zero.
inline constexpr int LOOKUP_MISSING = -4;    // no word, empty word, or empty table
inline constexpr int LOOKUP_AMBIGUOUS = -3;  // a prefix of several entries, equal to none
inline constexpr int LOOKUP_INVALID = -2;    // no entry matches
inline constexpr int LOOKUP_LISTED = -1;     // the word held "?"; choices were listed

struct KeywordEntry {
  const char* word;     // small letters
  std::int16_t code;    // KeywordCode
  std::uint16_t hidden; // bit 0: left out of the listing of choices
};

// Entries in strictly ascending byte order of their words.
using KeywordTable = std::span<const KeywordEntry>;

extern const KeywordTable command_table;
extern const KeywordTable load_table;
extern const KeywordTable file_table;
extern const KeywordTable set_table;
extern const KeywordTable list_table;
extern const KeywordTable show_table;
extern const KeywordTable compare_table;
extern const KeywordTable on_off_table;

// Folds A..Z to a..z in place and returns the length of the text.
std::size_t fold_to_lower(char* text);

// Finds `word` (folded to small letters in place) in `table` by exact match
// or unique prefix. A word holding "?" lists the visible entries under a
// heading made from `title` ("" for the plain heading, nullptr for no listing
// at all) and gives LOOKUP_LISTED. Returns a code or a LOOKUP_ result.
int lookup_keyword(char* word, KeywordTable table, const char* title);

// Writes the words of `table` in columns of 19, four to a line.
void list_keywords(KeywordTable table);

}  // namespace veldarin
