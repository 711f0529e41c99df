// The untraced recognizer against the traced one over random small grammars
// and forms from every class a user can type: letters of the alphabet, the
// NULL symbol (which a deletion pair matches on the surface), the BOUNDARY
// symbol and characters outside the alphabet (both refused with ERROR 800),
// the empty form and long forms. Results, their order and repeats, and every
// message (WARNINGs 805 and 806 among them) must be the same, with LIMIT
// and without. The seed and the counts are fixed, so a failure repeats; the
// fuzz driver search_agreement draws the same grammars from its bytes.
#include <gtest/gtest.h>

#include <string>

#include "engine/automaton.h"
#include "engine/recognizer.h"
#include "fuzz/search_agreement.h"
#include "lexicon/lexicon_reader.h"
#include "rules/rules_reader.h"
#include "tests/harness/stderr_capture.h"
#include "tests/harness/transcript.h"

namespace veldarin {
namespace {

using agreement::FormClass;

constexpr int kGrammars = 200;
constexpr int kFormsPerClass = 6;
// Small, so that some searches stop at the bound (WARNING 806).
constexpr std::size_t kResultBound = 30;

class SmallResultBound {
 public:
  SmallResultBound() { set_result_bound(kResultBound); }
  ~SmallResultBound() { set_result_bound(kDefaultResultBound); }
  SmallResultBound(const SmallResultBound&) = delete;
  SmallResultBound& operator=(const SmallResultBound&) = delete;
};

TEST(SearchAgreement, UntracedRecognitionAgreesWithTracedOnEveryInputClass) {
  const SmallResultBound bound;
  agreement::SeededChoices choices(17);
  int loaded = 0, checked = 0, differing = 0;
  std::string first_difference;
  int null_results = 0, refused = 0, loop_warnings = 0, cut_warnings = 0, lexicon_errors = 0;
  for (int g = 0; g < kGrammars; ++g) {
    const agreement::Grammar grammar = agreement::random_grammar(choices);
    testing::Sandbox sandbox;
    sandbox.write("g.rul", grammar.rules);
    sandbox.write("g.lex", grammar.lexicon);
    Language language;
    {
      testing::StderrCapture capture;
      if (load_rules(sandbox.path("g.rul").c_str(), language, ';') != 0 ||
          load_lexicon(sandbox.path("g.lex").c_str(), language, ';') != 0) {
        continue;
      }
    }
    ++loaded;
    for (int k = 0; k < static_cast<int>(FormClass::Count); ++k) {
      const auto kind = static_cast<FormClass>(k);
      for (int n = 0; n < kFormsPerClass; ++n) {
        const std::string form = agreement::random_form(choices, kind);
        // The traced search of a long form keeps no dead set and may take
        // exponential time; the deepest trace only now and then, since it
        // takes no other way than level 2.
        const std::string found = kind == FormClass::Long ? agreement::disagreement(form, language, {1})
                                  : n == 0                ? agreement::disagreement(form, language, {1, 2, 3})
                                                          : agreement::disagreement(form, language, {1, 2});
        ++checked;
        if (found.empty()) continue;
        if (differing++ == 0) first_difference = found + grammar.rules + grammar.lexicon;
      }
    }
    // What the grammars reach, from the untraced search alone.
    for (const std::string form : {"0", "a0", "b0c", "ab0", "a0#", "ax", "#", "", "0a0b0c"}) {
      testing::StderrCapture capture;
      null_results += form.find('0') != std::string::npos && !recognize(form, language, false, 0).empty();
      const std::string screen = capture.take();
      refused += testing::count_occurrences(screen, "ERROR 800") > 0;
      loop_warnings += testing::count_occurrences(screen, "WARNING 805") > 0;
      cut_warnings += testing::count_occurrences(screen, "WARNING 806") > 0;
      lexicon_errors += testing::count_occurrences(screen, "ERROR 803") > 0;
    }
  }
  EXPECT_EQ(differing, 0) << differing << " of " << checked << " forms differ; the first:\n" << first_difference;
  EXPECT_GT(loaded, kGrammars / 2);
  EXPECT_GT(null_results, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(loop_warnings, 0);
  EXPECT_GT(cut_warnings, 0);
  EXPECT_GT(lexicon_errors, 0);
}

// A deletion pair matches a NULL symbol typed in the form: e:0 deletes a
// lexical e before another e, so "pok0ed" is poke+PAST at every tracing
// level, the untraced one included.
TEST(SearchAgreement, ATypedNullSymbolIsMatchedByADeletionAtEveryLevel) {
  testing::Sandbox sandbox;
  sandbox.write("plural.rul",
                "ALPHABET p o k e d\nNULL 0\nANY @\nBOUNDARY #\n"
                "RULE \"Pairs\" 1 7\n    p o k e d e #\n    p o k e d 0 #\n 1: 1 1 1 1 1 1 1\n"
                "RULE \"e deleted before e\" 2 3\n    e e @\n    0 e @\n 1: 2 1 1\n 2. 0 1 0\nEND\n");
  sandbox.write("plural.lex",
                "ALTERNATION Suffix SUFFIX\nLEXICON INITIAL\npoke Suffix \"poke\"\n"
                "LEXICON SUFFIX\ned # \"+PAST\"\nEND\n");
  Language language;
  {
    testing::StderrCapture capture;
    ASSERT_EQ(load_rules(sandbox.path("plural.rul").c_str(), language, ';'), 0) << capture.take();
    ASSERT_EQ(load_lexicon(sandbox.path("plural.lex").c_str(), language, ';'), 0);
  }
  for (int level = 0; level <= 3; ++level) {
    for (const bool limit : {false, true}) {
      testing::StderrCapture capture;
      const ResultList results = recognize("pok0ed", language, limit, level);
      capture.take();
      ASSERT_EQ(results.size(), 1u) << "level " << level << " limit " << limit;
      EXPECT_EQ(results.front().form, "pokeed");
      EXPECT_EQ(results.front().gloss, "poke+PAST");
    }
  }
}

}  // namespace
}  // namespace veldarin
