// Command-word and keyword lookup by unique prefix, and the listing of choices.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/harness/stderr_capture.h"
#include "words/keywords.h"

namespace veldarin {
namespace {

// One table-driven case: `name` labels the test, `word` is copied before the lookup, and
// `expected` is a KeywordCode or a LOOKUP_ result.
struct LookupCase {
  const char* name;
  const KeywordTable* table;
  const char* word;
  int expected;
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// The cases follow the sorted tables. "lo" meets load with log right after it, so it is ambiguous,
// while "li" meets list with load after it and is unique. "l" is an entry of its own and wins by
// exact match. "loadx", and "rules" in show_table, are longer than any entry and fail. "ON" is
// matched only by the final check on the last entry of on_off_table.
const LookupCase kLookupCases[] = {
    {"l_exact_beats_prefix", &command_table, "l", KW_LOAD},
    {"lo_ambiguous", &command_table, "lo", LOOKUP_AMBIGUOUS},
    {"li_list", &command_table, "li", KW_LIST},
    {"loa_load", &command_table, "loa", KW_LOAD},
    {"log_exact", &command_table, "log", KW_LOG},
    {"e_ambiguous", &command_table, "e", LOOKUP_AMBIGUOUS},
    {"c_ambiguous", &command_table, "c", LOOKUP_AMBIGUOUS},
    {"ex_exit", &command_table, "ex", KW_QUIT},
    {"ed_edit", &command_table, "ed", KW_EDIT},
    {"cl_close", &command_table, "cl", KW_CLOSE},
    {"co_compare", &command_table, "co", KW_COMPARE},
    {"s_ambiguous", &command_table, "s", LOOKUP_AMBIGUOUS},
    {"se_set", &command_table, "se", KW_SET},
    {"sh_show", &command_table, "sh", KW_SHOW},
    {"st_status", &command_table, "st", KW_STATUS},
    {"sy_system", &command_table, "sy", KW_SYSTEM},
    {"q_quit", &command_table, "q", KW_QUIT},
    {"r_recognize", &command_table, "r", KW_RECOGNIZE},
    {"t_take", &command_table, "t", KW_TAKE},
    {"n_new", &command_table, "n", KW_NEW},
    {"h_help", &command_table, "h", KW_HELP},
    {"f_file", &command_table, "f", KW_FILE},
    {"g_generate", &command_table, "g", KW_GENERATE},
    {"upper_case", &command_table, "LOAD", KW_LOAD},
    {"mixed_case", &command_table, "Load", KW_LOAD},
    {"longer_than_entry", &command_table, "loadx", LOOKUP_INVALID},
    {"no_such_word", &command_table, "xyz", LOOKUP_INVALID},
    {"after_last_entry", &command_table, "zz", LOOKUP_INVALID},
    {"last_entry_prefix", &command_table, "ta", KW_TAKE},
    {"empty_word", &command_table, "", LOOKUP_MISSING},
    {"set_t_ambiguous", &set_table, "t", LOOKUP_AMBIGUOUS},
    {"set_ti_timing", &set_table, "ti", KW_TIMING},
    {"set_tr_tracing", &set_table, "tr", KW_TRACING},
    {"set_r_rules", &set_table, "r", KW_RULES},
    {"set_c_comment", &set_table, "c", KW_COMMENT},
    {"onoff_o_ambiguous", &on_off_table, "o", LOOKUP_AMBIGUOUS},
    {"onoff_of_off", &on_off_table, "of", KW_OFF},
    {"onoff_ON_on", &on_off_table, "ON", KW_ON},
    {"show_rules_invalid", &show_table, "rules", LOOKUP_INVALID},
    {"show_rule", &show_table, "rule", KW_RULES},
    {"show_ru", &show_table, "ru", KW_RULES},
    {"show_r", &show_table, "r", KW_RULES},
    {"list_rule_prefix", &list_table, "rule", KW_RULES},
};

class KeywordLookup : public ::testing::TestWithParam<LookupCase> {};

// The word is copied into a std::string because lookup_keyword folds it in place and the case
// holds a string literal.
TEST_P(KeywordLookup, FindsTheCodeOrTheFailure) {
  const LookupCase& c = GetParam();
  std::string word = c.word;
  EXPECT_EQ(lookup_keyword(word.data(), *c.table, "Command"), c.expected);
}

// Each instance is named from the case's name field, so names must stay unique and be made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tables, KeywordLookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A null word gives LOOKUP_MISSING before anything is folded or written.
TEST(KeywordLookupEdges, NoWordIsMissing) {
  EXPECT_EQ(lookup_keyword(nullptr, command_table, "Command"), LOOKUP_MISSING);
}

// The table is checked only after the word is folded, and an empty span fails even for a real
// command.
TEST(KeywordLookupEdges, AnEmptyTableIsMissing) {
  char word[] = "load";
  EXPECT_EQ(lookup_keyword(word, KeywordTable{}, "Command"), LOOKUP_MISSING);
}

// Only A..Z are folded, so the byte 0xC4 is kept, and the caller's buffer stays folded after a
// failed lookup.
TEST(KeywordLookupEdges, FoldsTheCallersWordToSmallLetters) {
  char word[] = "XyZ\xc4";
  EXPECT_EQ(lookup_keyword(word, command_table, "Command"), LOOKUP_INVALID);
  EXPECT_STREQ(word, "xyz\xc4");
}

// The "?" need not stand alone, so "lo?" lists too. Each visible word fills a column of 19, so
// "off" is followed by 16 spaces and the last line keeps its padding.
TEST(KeywordLookupEdges, AQuestionMarkAnywhereListsUnderTheTitle) {
  testing::StderrCapture capture;
  char word[] = "lo?";
  EXPECT_EQ(lookup_keyword(word, on_off_table, "Value"), LOOKUP_LISTED);
  EXPECT_EQ(capture.take(),
            "Value, one of the following:\n"
            " off                on                 \n");
}

// A null title returns LOOKUP_LISTED and writes neither a heading nor a list.
TEST(KeywordLookupEdges, AQuestionMarkWithoutTitleListsNothing) {
  testing::StderrCapture capture;
  char word[] = "?";
  EXPECT_EQ(lookup_keyword(word, on_off_table, nullptr), LOOKUP_LISTED);
  EXPECT_EQ(capture.take(), "");
}

// The four hidden entries are skipped, leaving 18 words. 78 / 19 gives four to a line with the
// fourth unpadded, so there are four full lines and a last line of two padded words.
TEST(KeywordListing, CommandTableFillsFourColumnsAndHidesTheAbbreviation) {
  testing::StderrCapture capture;
  char word[] = "?";
  EXPECT_EQ(lookup_keyword(word, command_table, "Command"), LOOKUP_LISTED);
  EXPECT_EQ(capture.take(),
            "Command, one of the following:\n"
            " close              compare            edit               exit\n"
            " file               generate           help               list\n"
            " load               log                new                quit\n"
            " recognize          set                show               status\n"
            " system             take               \n");
}

// An empty title gives the heading with no prefix.
TEST(KeywordListing, OnOffTableUnderThePlainHeading) {
  testing::StderrCapture capture;
  char word[] = "?";
  EXPECT_EQ(lookup_keyword(word, on_off_table, ""), LOOKUP_LISTED);
  EXPECT_EQ(capture.take(),
            "One of the following:\n"
            " off                on                 \n");
}

// The 26-letter word is cut to 19 bytes with its last byte turned to '+'. A full column gets no
// padding, so "b" follows it directly.
TEST(KeywordListing, CutsAnOverlongWordWithAPlus) {
  const KeywordEntry entries[] = {{"abcdefghijklmnopqrstuvwxyz", 2, 0}, {"b", 3, 0}};
  testing::StderrCapture capture;
  list_keywords(KeywordTable{entries});
  EXPECT_EQ(capture.take(), " abcdefghijklmnopqr+b                  \n");
}

// The lookup's ambiguity test relies on each table being strictly sorted.
TEST(KeywordTables, AreStrictlySortedWithCodesInRange) {
  // These are all the tables the module exports. Codes must lie in KW_CLOSE..KW_LAST, and an empty
  // table would make every lookup LOOKUP_MISSING.
  const KeywordTable* tables[] = {&command_table, &load_table,    &file_table,
                                  &set_table,     &list_table,    &show_table,
                                  &compare_table, &on_off_table};
  for (const KeywordTable* table : tables) {
    ASSERT_FALSE(table->empty());
    for (std::size_t i = 0; i < table->size(); ++i) {
      EXPECT_GE((*table)[i].code, KW_CLOSE) << (*table)[i].word;
      EXPECT_LE((*table)[i].code, KW_LAST) << (*table)[i].word;
      if (i > 0) {
        EXPECT_LT(std::string((*table)[i - 1].word), std::string((*table)[i].word));
      }
    }
  }
}

}  // namespace
}  // namespace veldarin
