// RECOGNIZE at the prompt: result lists, LIMIT, the engine's messages, the
// loop warning, and the trace copied into the log.
#include <gtest/gtest.h>

#include "tests/transcripts/lexicon_transcript.h"

namespace veldarin::testing::lexicon_session {
namespace {

// The suffix language is loaded through both command-line options, so each typed line's output
// follows the startup text kSuffixStartup. "moving" is listed under the form "moveing" rather than
// the typed word, and "foxs" has no analysis. With SET LIMIT ON only the first analysis of "minds"
// is listed. After SET LIMIT OFF, both readings of "go" come back.
TEST(RecognizeSession, ListsAnalysesAndHonoursTheLimit) {
  Sandbox box;
  write_suffix_language(box);
  expect_session(box, {"-r", "suffix", "-l", "suffix"}, kSuffixStartup,
                 {{"recognize minds", "  minds     mind(N)+PL\n  minds     mind(V)+3SG\n\n"},
                  {"recognize moving", "  moveing     move(V)+PROG\n\n"},
                  {"recognize foxs", "  *** NONE ***\n\n"},
                  {"set limit on", ""},
                  {"recognize minds", "  minds     mind(N)+PL\n\n"},
                  {"set limit off", ""},
                  {"recognize go", "  go     go(V)\n  go     go(ADV)\n\n"}});
}

TEST(RecognizeSession, ReportsAnEmptySublexiconEachTimeItIsEntered) {
  Sandbox box;
  write_suffix_language(box);
  // Error 803 appears twice before the single NONE for one RECOGNIZE, so the message is given once
  // each time the search enters the empty section Void, not once per search.
  const std::string empty = error_message("803", "Lexicon section Void is empty");
  expect_session(box, {"-r", "suffix", "-l", "suffix"}, kSuffixStartup,
                 {{"recognize test", empty + empty + "  *** NONE ***\n\n"}});
}

TEST(RecognizeSession, WarnsOfACutLoopBeforeTheResults) {
  Sandbox box;
  // One rule of five columns whose only state goes back to state 1 on every pair, e:0 included, so
  // the rule accepts any sequence of these pairs and never blocks a search.
  box.write("free.rul",
            "ALPHABET a c e\nNULL 0\nANY @\nBOUNDARY #\n"
            "RULE \"Free\" 1 5\n  a c e e #\n  a c e 0 #\n1: 1 1 1 1 1\n");
  // The alternation Again leads back to INITIAL. Both the null entry 0 and the entry e, whose e
  // may surface as 0 through the pair e:0, return to INITIAL without consuming input.
  box.write("loop.lex",
            "ALTERNATION Again INITIAL\n"
            "LEXICON INITIAL\n"
            "0  Again \"x\"\n"
            "e  Again \"E\"\n"
            "a  #     \"a\"\n");
  // Warning 805 comes before the results in both searches. "a" still finds its entry. "c", which
  // no entry spells, ends with NONE.
  expect_session(box, {"-r", "free", "-l", "loop"},
                 "VELDARIN>LOAD RULES free.rul\nRules being loaded from free.rul\n"
                 "VELDARIN>LOAD LEXICON loop.lex\nLexicon being loaded from loop.lex\n",
                 {{"recognize a",
                   warning_message("805", "Search for [ a ] repeats a loop that consumes no input; "
                                          "repeated loops are not followed") +
                       "  a     a\n\n"},
                  {"recognize c",
                   warning_message("805", "Search for [ c ] repeats a loop that consumes no input; "
                                          "repeated loops are not followed") +
                       "  *** NONE ***\n\n"}});
}

// The session checks tracing level 2 on "mov" and level 1 on "go", each written both to the screen
// and to trace.log.
TEST(RecognizeSession, WritesTheTraceToTheLogFirstAndTheScreenAlike) {
  Sandbox box;
  write_suffix_language(box);
  // Level 2 prints one line per step. The search reaches "move" through e:0, enters Tense and
  // accepts its null entry. It then fails at end of input on rule 2, Elision, and backs up one
  // position at a time to 0 with no result.
  const std::string trace =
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
      " 0<      1  1  1    \n";
  // Level 1 keeps only the lexicon entries, the back-ups and each RESULT line, with no per-step
  // lines.
  const std::string level_one =
      "        ENTERING LEXICON INITIAL\n"
      "        ENTERING LEXICON Tense\n"
      "\n    RESULT = go   go(V)\n\n"
      "        BACKING UP FROM LEXICON Tense TO LEXICON INITIAL\n"
      "\n    RESULT = go   go(ADV)\n\n";
  // LOG comes before the first SET TRACING so that both traces reach the file, and CLOSE ends the
  // log before it is read.
  expect_session(box, {"-r", "suffix", "-l", "suffix"}, kSuffixStartup,
                 {{"log trace.log", ""},
                  {"set tracing 2", ""},
                  {"recognize mov", trace + "  *** NONE ***\n\n"},
                  {"set tracing 1", ""},
                  {"recognize go", level_one + "  go     go(V)\n  go     go(ADV)\n\n"},
                  {"close", ""}});
  // The log starts each search with the typed form on its own line ("mov", then "go"), followed by
  // exactly what the screen showed. Neither the SET commands nor the LOG line leave anything in
  // it.
  EXPECT_EQ(box.read("trace.log"), "mov\n" + trace + "  *** NONE ***\n\n" + "go\n" + level_one +
                                       "  go     go(V)\n  go     go(ADV)\n\n");
}

}  // namespace
}  // namespace veldarin::testing::lexicon_session
