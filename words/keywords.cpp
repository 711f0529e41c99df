// Keyword tables and their lookup.
#include "words/keywords.h"

#include <cstring>
#include <string>

#include "support/output.h"

namespace veldarin {
namespace {

// Entries with bit 0 of hidden set are found by lookup but left out of the listing. The lone "l"
// entry makes "l" mean LOAD by exact match, even though list, load and log all begin with it.
constexpr KeywordEntry kCommands[] = {
    {"close", KW_CLOSE, 0},   {"compare", KW_COMPARE, 0},     {"edit", KW_EDIT, 0},
    {"exit", KW_QUIT, 0},     {"file", KW_FILE, 0},           {"generate", KW_GENERATE, 0},
    {"help", KW_HELP, 0},     {"inflect", KW_INFLECT, 1},     {"l", KW_LOAD, 1},              {"list", KW_LIST, 0},
    {"load", KW_LOAD, 0},     {"log", KW_LOG, 0},             {"new", KW_NEW, 0},
    {"pair", KW_PAIR, 1},     {"quit", KW_QUIT, 0},     {"recognize", KW_RECOGNIZE, 0}, {"set", KW_SET, 0},
    {"show", KW_SHOW, 0},     {"status", KW_STATUS, 0},       {"system", KW_SYSTEM, 0},
    {"take", KW_TAKE, 0},     {"why", KW_WHY, 1},
};
constexpr KeywordEntry kLoad[] = {{"lexicon", KW_LEXICON, 0}, {"rules", KW_RULES, 0}};
constexpr KeywordEntry kFile[] = {
    {"compare", KW_COMPARE, 0}, {"generate", KW_GENERATE, 0}, {"inflect", KW_INFLECT, 1},
    {"recognize", KW_RECOGNIZE, 0}};
constexpr KeywordEntry kSet[] = {
    // MAXIMUM is left out of the listing of choices, which stays as it was.
    {"comment", KW_COMMENT, 0}, {"limit", KW_LIMIT, 0},     {"maximum", KW_MAXIMUM, 1},
    {"rules", KW_RULES, 0},
    {"timing", KW_TIMING, 0},   {"tracing", KW_TRACING, 0}, {"verbose", KW_VERBOSE, 0}};
constexpr KeywordEntry kList[] = {
    {"lexicon", KW_LEXICON, 0}, {"pairs", KW_PAIRS, 0}, {"rules", KW_RULES, 0}};
constexpr KeywordEntry kShow[] = {
    {"lexicon", KW_LEXICON, 0}, {"rule", KW_RULES, 0}, {"status", KW_STATUS, 0}};
constexpr KeywordEntry kCompare[] = {
    {"generate", KW_GENERATE, 0}, {"pairs", KW_PAIRS, 0}, {"recognize", KW_RECOGNIZE, 0}};
constexpr KeywordEntry kOnOff[] = {{"off", KW_OFF, 0}, {"on", KW_ON, 0}};

constexpr std::size_t kLineWidth = 78;
constexpr std::size_t kColumnWidth = 19;
// Integer division: 78 / 19 is 4, so four columns of 19 fill 76 characters of the line.
constexpr std::size_t kWordsPerLine = kLineWidth / kColumnWidth;

// Only the first `length` bytes are compared, so an entry shorter than the word fails at the
// entry's zero byte: "rule" does not begin with "rules".
bool begins_with(const char* entry, const char* word, std::size_t length) {
  return std::strncmp(entry, word, length) == 0;
}

}  // namespace

const KeywordTable command_table{kCommands};
const KeywordTable load_table{kLoad};
const KeywordTable file_table{kFile};
const KeywordTable set_table{kSet};
const KeywordTable list_table{kList};
const KeywordTable show_table{kShow};
const KeywordTable compare_table{kCompare};
const KeywordTable on_off_table{kOnOff};

// Only ASCII capitals change; every other byte, high bytes included, is left alone. The count it
// returns is the text's length.
std::size_t fold_to_lower(char* text) {
  std::size_t n = 0;
  for (; text[n] != '\0'; ++n) {
    if (text[n] >= 'A' && text[n] <= 'Z') text[n] = static_cast<char>(text[n] - 'A' + 'a');
  }
  return n;
}

// Columns are filled in table order. A line is written after its fourth word, and whatever
// remains, even nothing, is written by the final call.
void list_keywords(KeywordTable table) {
  std::string line;
  std::size_t words = 0;
  for (const KeywordEntry& entry : table) {
    if (entry.hidden & 1u) continue;
    std::string column(entry.word);
    if (column.size() > kColumnWidth) {
      column.resize(kColumnWidth);
      column.back() = '+';
    }
    line += column;
    ++words;
    if (column.size() < kColumnWidth && words == kWordsPerLine) {
      print_screen(" %s\n", line.c_str());
      line.clear();
      words = 0;
    } else {
      line.append(kColumnWidth - column.size(), ' ');
    }
  }
  print_screen(" %s\n", line.c_str());
}

int lookup_keyword(char* word, KeywordTable table, const char* title) {
  if (word == nullptr) return LOOKUP_MISSING;
  const std::size_t length = fold_to_lower(word);
  // Folding comes first, so even a lookup that fails on an empty table leaves the caller's word in
  // small letters.
  if (length == 0 || table.empty()) return LOOKUP_MISSING;
  if (std::strchr(word, '?') != nullptr) {
    if (title == nullptr) return LOOKUP_LISTED;
    if (*title == '\0') {
      write_screen("One of the following:\n");
    } else {
      print_screen("%s, one of the following:\n", title);
    }
    list_keywords(table);
    return LOOKUP_LISTED;
  }
  // Sorting puts entries that share a prefix next to each other, and an exact word before any
  // longer entry it begins, so the first prefix match decides. "lo" hits load with log next and is
  // ambiguous; "li" hits list with load next and gives KW_LIST.
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    if (std::strcmp(table[i].word, word) == 0) return table[i].code;
    if (begins_with(table[i].word, word, length)) {
      if (begins_with(table[i + 1].word, word, length)) return LOOKUP_AMBIGUOUS;
      return table[i].code;
    }
  }
  // The loop stops short of the last entry because it peeks at the next one. The last entry is
  // matched here by prefix, which also covers an exact match, as with "on" in on_off_table.
  if (begins_with(table.back().word, word, length)) return table.back().code;
  return LOOKUP_INVALID;
}

}  // namespace veldarin
