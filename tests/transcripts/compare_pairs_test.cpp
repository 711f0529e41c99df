// COMPARE PAIRS: each lexical form generated and each surface form
// recognized, verdicts for the pairs that fail, WARNING 400 for a lexical
// form without its surface form, and the summary on the screen and the log.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"

namespace veldarin::testing::batch {
namespace {

std::string screen_summary(long forms, long recognizer_errors, long recognizer_ok,
                           long generator_errors, long generator_ok) {
  char text[256];
  std::snprintf(text, sizeof text,
                "\nSummary of results for %ld forms:\n"
                "   Recognizer: %3ld errors  %3ld ok\n"
                "   Generator:  %3ld errors  %3ld ok\n",
                forms, recognizer_errors, recognizer_ok, generator_errors, generator_ok);
  return text;
}

// Lines 1-2 and 4-5 agree; 7-8: c is generated (among two forms) but not
// recognized; 9-10 are blank lines after a failed pair; 11-12 fail both
// ways; 14 has a blank line where its surface form should be; 16-17 agree;
// 19 is a lexical form at the end of the file.
constexpr const char* kPairs =
    "a\n"
    "a\n"
    "\n"
    "a+b\n"
    "ab\n"
    "\n"
    "c\n"
    "c\n"
    "\n"
    "\n"
    "ab\n"
    "ba\n"
    "\n"
    "a\n"
    "\n"
    "a\n"
    "a\n"
    "\n"
    "a\n";

std::string missing_surface(long line) {
  return warning_message(400, "Surface form not found in pairs comparison file", line, "test.pai");
}

// What the screen shows of kPairs before the summary, VERBOSE off.
std::string pairs_printout() {
  return dots(2) +
         with_message("\n  7.", "   c", ":Not recognized from surface form") +
         with_message("\n  8.", "   c", ":OK (matches 1 of 2 generated)") +
         "\n  9."
         "\n 10." +
         with_message("\n 11.", "   ab", ":Not recognized from surface form") +
         with_message("\n 12.", "   ba", ":Not generated from lexical form") +
         "\n 13." +
         missing_surface(15) +
         "\n." +
         missing_surface(20);
}

class ComparePairs : public TinySession {};

TEST_F(ComparePairs, PrintsFailedPairsWarnsOfMissingSurfaceFormsAndSumsUp) {
  box_.write("test.pai", kPairs);
  expect_screen({"compare pairs test"}, {pairs_printout() + screen_summary(5, 2, 3, 1, 4)});
}

TEST_F(ComparePairs, VerbosePrintsEveryPairAndEveryBlankLine) {
  box_.write("test.pai", "a\na\n\na+b\nab\n");
  expect_screen({"set verbose on", "compare pairs test"},
                {"", with_message("\n  1.", "   a", ":OK") + with_message("\n  2.", "   a", ":OK") +
                         "\n  3." +
                         with_message("\n  4.", "   a+b", ":OK (matches 1 of 2 recognized)") +
                         with_message("\n  5.", "   ab", ":OK") + screen_summary(2, 0, 2, 0, 2)});
}

TEST_F(ComparePairs, WritesTheFullLinesAndTheSummaryInItsOwnFormToTheLog) {
  box_.write("test.pai", kPairs);
  expect_screen({"log pairs.log", "compare pairs test", "close"},
                {"", pairs_printout() + screen_summary(5, 2, 3, 1, 4), ""});
  EXPECT_EQ(box_.read("pairs.log"),
            with_message("\n  7.", "   c", ":Not recognized from surface form") +
                with_message("\n  8.", "   c", ":OK (matches 1 of 2 generated)") +
                "\n  9."
                "\n 10." +
                with_message("\n 11.", "   ab", ":Not recognized from surface form") +
                with_message("\n 12.", "   ba", ":Not generated from lexical form") +
                "\n 13."
                "\nSummary of results for 5 forms:"
                "\n   Recognizer:   2 errors    3 ok"
                "\n   Generator:    1 errors    4 ok");
}

TEST_F(ComparePairs, AFileEndingAfterALexicalFormWarnsWithTheLineAfterTheLast) {
  // The lexical form on line 2 ends the file without a newline; the line
  // after the last one is line 3.
  box_.write("test.pai", "; nothing but a lexical form\na");
  expect_screen({"compare pairs test.pai"},
                {missing_surface(3) + screen_summary(0, 0, 0, 0, 0)});
}

TEST_F(ComparePairs, DotsWrapAfterSeventyEight) {
  std::string data;
  for (int i = 0; i < 79; ++i) data += "a\na\n";
  box_.write("test.pai", data);
  expect_screen({"compare pairs test"}, {dots(78) + "\n" + dots(1) + screen_summary(79, 0, 79, 0, 79)});
}

// stop+s is recognized from stops twice, as a noun and as a verb: both
// results are the expected lexical form, so neither verdict is a plain OK.
TEST(ComparePairsVerdicts, CountsEveryRecognizedResultWithTheLexicalForm) {
  Sandbox box;
  box.copy_from_source("examples/english.rul", "english.rul");
  box.copy_from_source("examples/english.lex", "english.lex");
  box.write("test.pai", "stop+s\nstops\n\nstop\nstop\n");
  const Transcript t = box.run({"-r", "english", "-l", "english"},
                               commands_input({"set verbose on", "compare pairs test"}));
  EXPECT_EQ(t.err, session_screen(std::string(kBanner) +
                                      "VELDARIN>LOAD RULES english.rul\n"
                                      "Rules being loaded from english.rul\n"
                                      "VELDARIN>LOAD LEXICON english.lex\n"
                                      "Lexicon being loaded from english.lex\n",
                                  {"",
                                   with_message("\n  1.", "   stop+s", ":OK (matches 2 of 2 recognized)") +
                                       with_message("\n  2.", "   stops", ":OK") + "\n  3." +
                                       with_message("\n  4.", "   stop", ":OK (matches 2 of 2 recognized)") +
                                       with_message("\n  5.", "   stop", ":OK") +
                                       screen_summary(2, 0, 2, 0, 2)}));
  EXPECT_EQ(t.out, "");
}

// The totals are not held in 16 bits: 100,000 pairs, 40,000 of them failing.
TEST_F(ComparePairs, CountsBeyondSixteenBitsAreSummedCorrectly) {
  constexpr int kAgreeing = 60000;
  constexpr int kFailing = 40000;
  std::string data;
  data.reserve(4 * (kAgreeing + kFailing));
  for (int i = 0; i < kAgreeing; ++i) data += "a\na\n";
  for (int i = 0; i < kFailing; ++i) data += "c\nc\n";
  box_.write("big.pai", data);
  const Transcript t = box_.run(tiny_options(), commands_input({"compare pairs big"}));
  EXPECT_EQ(t.status, 0);
  const std::string ending =
      screen_summary(kAgreeing + kFailing, kFailing, kAgreeing, 0, kAgreeing + kFailing) + kPrompt;
  ASSERT_GE(t.err.size(), ending.size());
  EXPECT_EQ(t.err.substr(t.err.size() - ending.size()), ending);
  // The last failing pair keeps the file's own line numbers.
  const std::string last = with_message("\n199999.", "   c", ":Not recognized from surface form") +
                           with_message("\n200000.", "   c", ":OK (matches 1 of 2 generated)");
  EXPECT_NE(t.err.find(last + screen_summary(kAgreeing + kFailing, kFailing, kAgreeing, 0,
                                             kAgreeing + kFailing)),
            std::string::npos);
}

}  // namespace
}  // namespace veldarin::testing::batch
