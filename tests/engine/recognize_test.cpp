// The recognizer on hand-built rules and real lexicon files: results and
// their order, LIMIT, the engine's errors, the loop guard, very long input,
// interrupts, and the trace at every level.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/automaton.h"
#include "engine/recognizer.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "support/interrupt.h"
#include "tests/harness/stderr_capture.h"
#include "tests/lexicon/lexicon_test_language.h"

namespace veldarin {
namespace {

using testing::StderrCapture;
using Analyses = std::vector<std::pair<std::string, std::string>>;

Analyses analyses_of(const ResultList& results) {
  Analyses out;
  for (const Result& r : results) out.emplace_back(r.form, r.gloss);
  return out;
}

class RecognizeTest : public ::testing::Test {
 protected:
  // Loads `lexicon_text` into `language`; fails the test when it does not load.
  void load(Language& language, const std::string& lexicon_text) {
    const std::string path = folder_.write("test.lex", lexicon_text);
    StderrCapture capture;
    const int status = load_lexicon(path.c_str(), language, ';');
    const std::string screen = capture.take();
    ASSERT_EQ(status, 0) << screen;
  }

  // Recognizes `form` and keeps what reached the screen.
  Analyses run(const Language& language, const std::string& form, bool limit = false,
               int level = 0) {
    StderrCapture capture;
    const ResultList results = recognize(form, language, limit, level);
    screen_ = capture.take();
    return analyses_of(results);
  }

  testing::LexiconFolder folder_;
  std::string screen_;
};

class SuffixLanguageTest : public RecognizeTest {
 protected:
  void SetUp() override { load(language_, testing::kSuffixLexicon); }
  Language language_ = testing::suffix_language();
};

struct RecognizeCase {
  const char* name;
  const char* form;
  Analyses expected;
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const RecognizeCase& c, std::ostream* os) { *os << c.name; }

const RecognizeCase kRecognizeCases[] = {
    {"NullMorphemeSingular", "fox", {{"fox", "fox(N)+SG"}}},
    {"InsertedEBeforeSuffix", "foxes", {{"foxs", "fox(N)+PL"}}},
    {"InsertionIsRequiredAfterX", "foxs", {}},
    {"StemAndSuffixGlossesJoin", "cats", {{"cats", "cat(N)+PL"}}},
    {"DeletedEBeforeSuffix", "moving", {{"moveing", "move(V)+PROG"}}},
    {"NullSuffixWithEmptyGloss", "move", {{"move", "move(V)"}}},
    {"SameFormContinuingAndEnding", "go", {{"go", "go(V)"}, {"go", "go(ADV)"}}},
    {"SameFormTwiceInFileOrder", "mind", {{"mind", "mind(N)+SG"}, {"mind", "mind(V)"}}},
    {"SameFormWithSuffixes", "minds", {{"minds", "mind(N)+PL"}, {"minds", "mind(V)+3SG"}}},
    {"TypedNullConsumedByDeletion", "mov0ing", {{"moveing", "move(V)+PROG"}}},
    // The inserted e is tried at the start of Number and again after its
    // null entry, where the node has no NULL branch and nothing went on.
    {"InsertionWithoutSuffix", "foxe", {{"fox", "fox(N)+SG"}, {"fox", "fox(N)+SG"}}},
    {"NotInTheLexicon", "dog", {}},
    {"FormEndingInsideAStem", "mo", {}},
    {"EmptyForm", "", {}},
};

class RecognizeResults : public SuffixLanguageTest,
                         public ::testing::WithParamInterface<RecognizeCase> {};

TEST_P(RecognizeResults, FindsEveryAnalysisInSearchOrder) {
  const RecognizeCase& c = GetParam();
  EXPECT_EQ(run(language_, c.form), c.expected);
  EXPECT_EQ(screen_, "");
}

INSTANTIATE_TEST_SUITE_P(SuffixLanguage, RecognizeResults, ::testing::ValuesIn(kRecognizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuffixLanguageTest, LimitStopsAtTheFirstResult) {
  EXPECT_EQ(run(language_, "go", true), (Analyses{{"go", "go(V)"}}));
  EXPECT_EQ(run(language_, "minds", true), (Analyses{{"minds", "mind(N)+PL"}}));
  EXPECT_EQ(run(language_, "dog", true), Analyses{});
}

TEST_F(SuffixLanguageTest, ReportsAnEmptySublexiconEachTimeItIsEntered) {
  EXPECT_EQ(run(language_, "test"), Analyses{});
  const std::string empty = "\nERROR 803:\n    Lexicon section Void is empty\n\n";
  EXPECT_EQ(screen_, empty + empty);
}

TEST_F(SuffixLanguageTest, RefusesAFormOutsideTheAlphabet) {
  EXPECT_EQ(run(language_, "cAts"), Analyses{});
  EXPECT_EQ(screen_, "\nERROR 800:\n    Form [ cAts ] contains character not in alphabet: A\n\n");
  EXPECT_EQ(run(language_, "cat#"), Analyses{});
  EXPECT_EQ(screen_, "\nERROR 800:\n    Form [ cat# ] contains character not in alphabet: #\n\n");
}

TEST_F(RecognizeTest, RefusesEveryFormWithoutALexicon) {
  const Language language = testing::suffix_language();
  EXPECT_EQ(run(language, "cats"), Analyses{});
  EXPECT_EQ(screen_, "\nERROR 804:\n    Cannot recognize forms without a lexicon\n\n");
  EXPECT_EQ(run(language, "c#A"), Analyses{});
  EXPECT_EQ(screen_, "\nERROR 804:\n    Cannot recognize forms without a lexicon\n\n");
}

TEST_F(RecognizeTest, WithoutFeasiblePairsOnlyNullAndBoundaryEntriesSucceed) {
  Language language = testing::hand_language("ab", '0', '@', '#', {});
  load(language,
       "ALTERNATION Rest Tail\nLEXICON INITIAL\n0 Rest \"none\"\nab # \"ab\"\n"
       "LEXICON Tail\n0 # \"+tail\"\n");
  EXPECT_EQ(run(language, ""), (Analyses{{"", "none+tail"}}));
  EXPECT_EQ(run(language, "ab"), Analyses{});
  EXPECT_EQ(screen_, "");
}

TEST_F(RecognizeTest, WithoutANullSymbolAZeroInAFormIsAnOrdinaryLetter) {
  // No NULL symbol is declared and 0 is a letter: the entry "0" is no null
  // morpheme, so it must be matched by a 0 in the surface form.
  Language language = testing::hand_language(
      "ab0", '\0', '@', '#', {{"Pairs", "a:a b:b 0:0 #:#", {"1: 1 1 1 1"}}});
  load(language,
       "ALTERNATION Rest Tail\nLEXICON INITIAL\na Rest \"A\"\nLEXICON Tail\n0 # \"+Z\"\n");
  EXPECT_EQ(run(language, "a"), Analyses{});
  EXPECT_EQ(run(language, "a0"), (Analyses{{"a0", "A+Z"}}));
  EXPECT_EQ(screen_, "");
}

// A language in which e may be deleted anywhere and a lexicon where paths
// come back to where they started without consuming input.
Language free_language() {
  return testing::hand_language("ace", '0', '@', '#',
                                {{"Free", "a:a c:c e:e e:0 #:#", {"1: 1 1 1 1 1"}}});
}

TEST_F(RecognizeTest, CutsANullEntryLoopAndWarnsOncePerForm) {
  Language language = free_language();
  load(language,
       "ALTERNATION Again INITIAL\n"
       "LEXICON INITIAL\n"
       "0  Again \"x\"\n"
       "a  #     \"a\"\n"
       "ca Again \"ca\"\n");
  EXPECT_EQ(run(language, "a"), (Analyses{{"a", "a"}}));
  const std::string warning =
      "\nWARNING 805:\n"
      "    Search for [ a ] repeats a loop that consumes no input; repeated loops are not followed\n";
  EXPECT_EQ(screen_, warning);
  // Coming back to the start of INITIAL after consuming "ca" is no loop; the
  // null entry's loops, at two places in this search, give one warning.
  EXPECT_EQ(run(language, "caa"), (Analyses{{"caa", "caa"}}));
  EXPECT_EQ(screen_, "\nWARNING 805:\n"
                     "    Search for [ caa ] repeats a loop that consumes no input; repeated loops "
                     "are not followed\n");
}

TEST_F(RecognizeTest, CutsADeletionLoopAndKeepsTheLoopFreeResults) {
  Language language = free_language();
  load(language,
       "ALTERNATION Again INITIAL\n"
       "LEXICON INITIAL\n"
       "e  Again \"E\"\n"
       "c  #     \"c\"\n");
  EXPECT_EQ(run(language, "c"), (Analyses{{"c", "c"}}));
  EXPECT_EQ(screen_, "\nWARNING 805:\n"
                     "    Search for [ c ] repeats a loop that consumes no input; repeated loops "
                     "are not followed\n");
  EXPECT_EQ(run(language, "ec"), (Analyses{{"ec", "Ec"}}));
}

// `count` sublexicons that all go on into each other through a NULL entry
// and a deleted e, so that the ways through them without a repeat grow
// with the factorial of `count`; a consumes a character and stays, and only
// c ends a word.
std::string joined_loops_lexicon(int count) {
  std::string all = "ALTERNATION All";
  std::string sections;
  for (int k = 0; k < count; ++k) {
    const std::string name = "L" + std::to_string(k);
    all += " " + name;
    sections += "LEXICON " + name + "\n0 All \"n\"\ne All \"e\"\na All \"a\"\nc # \"c\"\n";
  }
  return all + "\nLEXICON INITIAL\n0 All \"\"\n" + sections;
}

std::string loop_warning(const std::string& form) {
  return "\nWARNING 805:\n    Search for [ " + form +
         " ] repeats a loop that consumes no input; repeated loops are not followed\n";
}

// Restores the default step bound when a test ends.
class StepBound {
 public:
  explicit StepBound(long bound) { set_step_bound(bound); }
  ~StepBound() { set_step_bound(kDefaultStepBound); }
};

TEST_F(RecognizeTest, AFormWithoutResultsWalksJoinedLoopsOncePerPosition) {
  // Every position after the first is met again at the end of each way
  // through the loops before it: once its loops are known to give nothing,
  // they are not walked again. Without that, four characters take billions
  // of steps.
  Language language = free_language();
  load(language, joined_loops_lexicon(4));
  const StepBound bound(100000);
  EXPECT_EQ(run(language, "aaaa"), Analyses{});
  EXPECT_EQ(screen_, loop_warning("aaaa"));
  EXPECT_EQ(run(language, "aaaaaaaaaaaa"), Analyses{});
  EXPECT_EQ(screen_, loop_warning("aaaaaaaaaaaa"));
}

TEST_F(RecognizeTest, JoinedLoopsGiveWhatTheSearchWithoutDeadSetGives) {
  // A traced search files nothing as dead: the same results in the same
  // order, and the same warning, on every form of up to three characters,
  // those with results among them.
  for (const int count : {2, 3}) {
    Language language = free_language();
    load(language, joined_loops_lexicon(count));
    std::vector<std::string> forms{""};
    for (std::size_t begin = 0; forms.back().size() < static_cast<std::size_t>(5 - count);) {
      const std::size_t end = forms.size();
      for (std::size_t i = begin; i < end; ++i) {
        for (const char c : std::string("ace")) forms.push_back(forms[i] + c);
      }
      begin = end;
    }
    for (const std::string& form : forms) {
      SCOPED_TRACE(std::to_string(count) + " " + form);
      const Analyses untraced = run(language, form);
      const std::string warnings = screen_;
      EXPECT_EQ(warnings, loop_warning(form));
      EXPECT_EQ(run(language, form, false, 1), untraced);
      EXPECT_TRUE(screen_.ends_with(warnings));
    }
  }
}

TEST_F(RecognizeTest, StopsAtTheStepBoundWithAWarningAndGoesOnAfterIt) {
  // Eight sublexicons joined both ways: the ways through them at one
  // position alone are too many to walk.
  Language language = free_language();
  load(language, joined_loops_lexicon(8));
  const StepBound bound(20000);
  EXPECT_EQ(run(language, "aa"), Analyses{});
  EXPECT_EQ(screen_, loop_warning("aa") +
                         "\nWARNING 807:\n    Search for [ aa ] stopped after 20000 steps; results may be missing\n");
  // Each search counts its own steps; the results found before the bound
  // stay, in the order found.
  const Analyses found = run(language, "c");
  ASSERT_FALSE(found.empty());
  for (const auto& [lexical, gloss] : found) {
    EXPECT_EQ(lexical.find_first_not_of('e'), lexical.size() - 1) << lexical;
    EXPECT_EQ(lexical.back(), 'c');
  }
  EXPECT_EQ(screen_, loop_warning("c") +
                         "\nWARNING 807:\n    Search for [ c ] stopped after 20000 steps; results may be missing\n");
}

TEST_F(RecognizeTest, InsertionIsSkippedOnlyWhereAContinuedEntryFoundSomething) {
  Language language = testing::hand_language(
      "abce", '0', '@', '#', {{"Free", "a:a b:b c:c e:e 0:e #:#", {"1: 1 1 1 1 1 1"}}});
  load(language,
       "ALTERNATION Next Tail\n"
       "LEXICON INITIAL\n"
       "a  Next \"A\"\n"
       "ab #    \"X\"\n"
       "LEXICON Tail\n"
       "c  #    \"C\"\n");
  // Tail finds "ac" itself, so the e is not inserted once more at a.
  EXPECT_EQ(run(language, "aec"), (Analyses{{"ac", "AC"}}));
  // Tail finds nothing, so the e is inserted at a, which leads on to ab.
  EXPECT_EQ(run(language, "aeb"), (Analyses{{"ab", "X"}}));
}

TEST_F(RecognizeTest, HandlesASurfaceFormOfAHundredThousandCharacters) {
  Language language = testing::hand_language("ab", '0', '@', '#',
                                             {{"Pairs", "a:a b:b #:#", {"1: 1 1 1"}}});
  load(language, "ALTERNATION More INITIAL\nLEXICON INITIAL\na More \"\"\na # \"+\"\n");
  const std::string form(100000, 'a');
  const Analyses found = run(language, form);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].first, form);
  EXPECT_EQ(found[0].second, "+");
  EXPECT_EQ(run(language, form + "b"), Analyses{});
  EXPECT_EQ(screen_, "");
}

TEST_F(SuffixLanguageTest, InterruptEndsTheSearch) {
  install_interrupt_handler();
  std::raise(SIGINT);
  StderrCapture capture;
  EXPECT_THROW(recognize("minds", language_, false, 0), Interrupted);
  capture.take();
  clear_interrupt();
  EXPECT_EQ(run(language_, "minds").size(), 2u);
}

TEST_F(RecognizeTest, ARuleWithoutAColumnForAPairReportsAndBlocksIt) {
  // Strict has no column for b:b: the pair is reported and blocked where it
  // is tried, and the search goes on with the other paths.
  Language language = testing::hand_language(
      "ab", '0', '@', '#',
      {{"Pairs", "a:a b:b #:#", {"1: 1 1 1"}}, {"Strict", "a:a #:#", {"1: 1 1"}}});
  load(language, "LEXICON INITIAL\nab # \"AB\"\nab # \"again\"\na # \"A\"\n");
  EXPECT_EQ(run(language, "ab", false, 2), Analyses{});
  EXPECT_EQ(screen_,
            " 0  #:#  1  1 \n"
            "        ENTERING LEXICON INITIAL\n"
            " 0  a:a  1  1    \n"
            " 1  b:b  1  1    a\n"
            "\nERROR 801:\n    RULE 2 is invalid - input b:b is not specified by any column\n\n"
            " 1-     BLOCKED BY RULE 2: Strict\n"
            " 1-     BLOCKED IN LEXICON INITIAL: INPUT = b\n"
            " 0<      1  1    \n");
  EXPECT_EQ(run(language, "a"), (Analyses{{"a", "A"}}));
  EXPECT_EQ(screen_, "");
  // Switched off, the rule neither judges the pair nor changes its state.
  language.rules[1].active = false;
  EXPECT_EQ(run(language, "ab", false, 1), (Analyses{{"ab", "AB"}, {"ab", "again"}}));
  EXPECT_EQ(screen_,
            "        ENTERING LEXICON INITIAL\n"
            "\n    RESULT = ab   AB\n\n"
            "\n    RESULT = ab   again\n\n");
}

TEST_F(RecognizeTest, BoundaryRejectedAtTheStartEndsTheSearch) {
  Language language = testing::hand_language(
      "ab", '0', '@', '#', {{"Open", "a:a #:#", {"1: 1 2", "2: 2 0"}}, {"Shut", "a:a #:#", {"1: 1 0"}}});
  load(language, "LEXICON INITIAL\na # \"a\"\n");
  EXPECT_EQ(run(language, "a", false, 2), Analyses{});
  EXPECT_EQ(screen_,
            " 0  #:#  1  1 \n"
            " 0-     BLOCKED BY RULE 2: Shut\n");
  EXPECT_EQ(run(language, "a", false, 3), Analyses{});
  EXPECT_EQ(screen_,
            " 0  #:#  1  1 \n"
            " 0-      2  0 \n"
            "        BLOCKED BY RULE 2: Shut\n");
}

TEST_F(SuffixLanguageTest, TraceAtLevelOneShowsSublexiconsAndResults) {
  run(language_, "go", false, 1);
  EXPECT_EQ(screen_,
            "        ENTERING LEXICON INITIAL\n"
            "        ENTERING LEXICON Tense\n"
            "\n    RESULT = go   go(V)\n\n"
            "        BACKING UP FROM LEXICON Tense TO LEXICON INITIAL\n"
            "\n    RESULT = go   go(ADV)\n\n");
}

TEST_F(SuffixLanguageTest, TraceAtLevelTwoShowsPairsStatesAndForms) {
  run(language_, "go", false, 2);
  EXPECT_EQ(screen_,
            " 0  #:#  1  1  1 \n"
            "        ENTERING LEXICON INITIAL\n"
            " 0  g:g  1  1  1    \n"
            " 1  o:o  1  1  1    g\n"
            "        ENTERING LEXICON Tense\n"
            "        ACCEPTING NULL ENTRY IN LEXICON Tense\n"
            " 2  #:#  1  1  1    go   go(V)\n"
            " 2       1  1  1    go   go(V)\n"
            "\n    RESULT = go   go(V)\n\n"
            " 2<      1  1  1    go   go(V)\n"
            "        BACKING UP FROM LEXICON Tense TO LEXICON INITIAL\n"
            " 2  #:#  1  1  1    go\n"
            " 2       1  1  1    go\n"
            "\n    RESULT = go   go(ADV)\n\n"
            " 1<      1  1  1    g\n"
            " 0<      1  1  1    \n");
}

TEST_F(SuffixLanguageTest, TraceAtLevelThreeAddsUnmatchedCharacters) {
  run(language_, "go", false, 3);
  EXPECT_EQ(screen_,
            " 0  #:#  1  1  1 \n"
            "        ENTERING LEXICON INITIAL\n"
            " 0- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON INITIAL\n"
            " 0  g:g  1  1  1    \n"
            " 1- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON INITIAL\n"
            " 1  o:o  1  1  1    g\n"
            "        ENTERING LEXICON Tense\n"
            " 2- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON Tense\n"
            "        ACCEPTING NULL ENTRY IN LEXICON Tense\n"
            " 2  #:#  1  1  1    go   go(V)\n"
            " 2       1  1  1    go   go(V)\n"
            "\n    RESULT = go   go(V)\n\n"
            " 2- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON Tense\n"
            " 2<      1  1  1    go   go(V)\n"
            "        BACKING UP FROM LEXICON Tense TO LEXICON INITIAL\n"
            " 2  #:#  1  1  1    go\n"
            " 2       1  1  1    go\n"
            "\n    RESULT = go   go(ADV)\n\n"
            " 2- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON INITIAL\n"
            " 1<      1  1  1    g\n"
            " 0<      1  1  1    \n");
}

TEST_F(SuffixLanguageTest, TraceAtLevelTwoShowsAnInsertedCharacterAsTheNullSymbol) {
  // The inserted e stays at the node it was read at, so the s of Number
  // follows it; the RESULT line keeps the NULL symbol that the result drops.
  // After the null entry of Number nothing has gone on at its node, so the e
  // is inserted there once more, where no s follows.
  EXPECT_EQ(run(language_, "foxes", false, 2), (Analyses{{"foxs", "fox(N)+PL"}}));
  EXPECT_EQ(screen_,
            " 0  #:#  1  1  1 \n"
            "        ENTERING LEXICON INITIAL\n"
            " 0  f:f  1  1  1    \n"
            " 1  o:o  1  1  1    f\n"
            " 2  x:x  1  1  1    fo\n"
            "        ENTERING LEXICON Number\n"
            " 3  0:e  2  1  1    fox   fox(N)\n"
            " 4  s:s  1  1  1    fox0   fox(N)\n"
            " 5  #:#  1  1  1    fox0s   fox(N)\n"
            " 5       1  1  1    fox0s   fox(N)\n"
            "\n    RESULT = fox0s   fox(N)+PL\n\n"
            " 4<      1  1  1    fox0   fox(N)\n"
            "        ACCEPTING NULL ENTRY IN LEXICON Number\n"
            " 4<      1  1  1    fox0   fox(N)\n"
            " 3<      2  1  1    fox   fox(N)\n"
            "        ACCEPTING NULL ENTRY IN LEXICON Number\n"
            " 3  0:e  2  1  1    fox   fox(N)\n"
            " 4-     BLOCKED IN LEXICON Number: INPUT = s\n"
            " 3<      2  1  1    fox   fox(N)\n"
            " 3<      2  1  1    fox   fox(N)\n"
            "        BACKING UP FROM LEXICON Number TO LEXICON INITIAL\n"
            " 2<      1  1  1    fo\n"
            " 1<      1  1  1    f\n"
            " 0<      1  1  1    \n");
}

TEST_F(SuffixLanguageTest, TraceAtLevelTwoShowsDeletionAndTheFailedEndTest) {
  // "mov": the e of move deleted at the end of the word leaves Elision in
  // its nonfinal state 2.
  EXPECT_EQ(run(language_, "mov", false, 2), Analyses{});
  EXPECT_EQ(screen_,
            " 0  #:#  1  1  1 \n"
            "        ENTERING LEXICON INITIAL\n"
            " 0  m:m  1  1  1    \n"
            " 1  o:o  1  1  1    m\n"
            " 2  v:v  1  1  1    mo\n"
            " 3  e:0  1  1  1    mov\n"
            "        ENTERING LEXICON Tense\n"
            "        ACCEPTING NULL ENTRY IN LEXICON Tense\n"
            " 4  #:#  1  2  1    move   move(V)\n"
            " 4       1  2  1    move   move(V)\n"
            " 4       1  2  1    move   move(V)\n"
            "        END OF INPUT, FAILED RULE 2:  Elision\n"
            " 4<      1  2  1    move   move(V)\n"
            "        BACKING UP FROM LEXICON Tense TO LEXICON INITIAL\n"
            " 4-     BLOCKED IN LEXICON INITIAL: INPUT = \n"
            " 3<      1  1  1    mov\n"
            " 3-     BLOCKED IN LEXICON INITIAL: INPUT = \n"
            " 2<      1  1  1    mo\n"
            " 2-     BLOCKED IN LEXICON INITIAL: INPUT = v\n"
            " 1<      1  1  1    m\n"
            " 1-     BLOCKED IN LEXICON INITIAL: INPUT = ov\n"
            " 0<      1  1  1    \n");
}

TEST_F(SuffixLanguageTest, TraceAtLevelThreeShowsUnmatchedCharactersAndBlockingStates) {
  // "foxs": after x the rules demand an inserted e before s.
  EXPECT_EQ(run(language_, "foxs", false, 3), Analyses{});
  EXPECT_EQ(screen_,
            " 0  #:#  1  1  1 \n"
            "        ENTERING LEXICON INITIAL\n"
            " 0- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON INITIAL\n"
            " 0  f:f  1  1  1    \n"
            " 1- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON INITIAL\n"
            " 1  o:o  1  1  1    f\n"
            " 2- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON INITIAL\n"
            " 2  x:x  1  1  1    fo\n"
            "        ENTERING LEXICON Number\n"
            " 3- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON Number\n"
            " 3  s:s  2  1  1    fox   fox(N)\n"
            " 3-      0  ?  ?    fox   fox(N)\n"
            "        BLOCKED BY RULE 1: Epenthesis\n"
            "        ACCEPTING NULL ENTRY IN LEXICON Number\n"
            " 3- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON Number\n"
            " 3- s:s LEXICAL CHARACTER NOT MATCHED IN LEXICON Number\n"
            " 3<      2  1  1    fox   fox(N)\n"
            "        BACKING UP FROM LEXICON Number TO LEXICON INITIAL\n"
            " 3- e:0 LEXICAL CHARACTER NOT MATCHED IN LEXICON INITIAL\n"
            " 3- s:s LEXICAL CHARACTER NOT MATCHED IN LEXICON INITIAL\n"
            " 3-     BLOCKED IN LEXICON INITIAL: INPUT = s\n"
            " 2<      1  1  1    fo\n"
            " 2-     BLOCKED IN LEXICON INITIAL: INPUT = xs\n"
            " 1<      1  1  1    f\n"
            " 1-     BLOCKED IN LEXICON INITIAL: INPUT = oxs\n"
            " 0<      1  1  1    \n");
}

}  // namespace
}  // namespace veldarin
