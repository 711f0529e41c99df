// COMPARE GENERATE and COMPARE RECOGNIZE: groups of an input form and its
// expected results, dots for agreeing groups, the full printout with its
// numbering and 40-column messages for the others; and the command's words.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"

namespace veldarin::testing::batch {
namespace {

// Line 1-3 agree; 4-7 expect b (made), d (not made) and miss c; 8-10 expect
// "a" with a gloss, which generation never gives; 11-12 expect nothing but
// get two forms; 13-14 give nothing at all; 15-16 agree.
constexpr const char* kGenerateData =
    "a\n"
    "a\n"
    "\n"
    "c\n"
    "b\n"
    "d\n"
    "\n"
    "a\n"
    "a   with a gloss\n"
    "\n"
    "a+c\n"
    "\n"
    "d\n"
    "\n"
    "a+b\n"
    "ab\n";

// The first group agrees and gives one dot; every later group except the last prints in full.
// Unmatched results take the number of the group's closing line, which is then printed alone. The
// error for "d" comes before its group, which shows *** NONE ***. The agreeing last group puts its
// dot on a new line.
std::string generate_printout() {
  return dots(1) +
         "\n  4. c" +
         with_message("\n  5.", "   b", ":OK") +
         with_message("\n  6.", "   d", ":Not in result list") +
         with_message("\n  7.", "   c", ":In result list but not in file") +
         "\n  7."
         "\n  8. a" +
         with_message("\n  9.", "   a   with a gloss", ":Not in result list") +
         with_message("\n 10.", "   a", ":In result list but not in file") +
         "\n 10."
         "\n 11. a+c" +
         with_message("\n 12.", "   ac", ":In result list but not in file") +
         with_message("\n 12.", "   ab", ":In result list but not in file") +
         "\n 12." +
         error_message(800, "Form [ d ] contains character not in alphabet: d") +
         "\n 13. d"
         "\n 14.   *** NONE ***"
         "\n 14."
         "\n." +
         "\n";
}

// A separate name, so that these tests run under their own suite while keeping TinySession's box_
// and expect_screen.
class CompareGroups : public TinySession {};

TEST_F(CompareGroups, GenerateShowsDotsForAgreementAndPrintsDisagreementsInFull) {
  box_.write("test.gen", kGenerateData);
  expect_screen({"compare generate test.gen"}, {generate_printout()});
}

TEST_F(CompareGroups, TheMessageColumnIsExactlyFortyAfterTheNumber) {
  // Spelled out once without the helper: a four-character body gets 36
  // spaces, a body of 40 characters or more gets a single space.
  box_.write("layout.gen",
             "a\n"
             "b\n"
             "abababababababababababababababababababab\n");
  // The file has no closing blank line, so the end of the file takes the next number, 4, both for
  // the unmatched result and for the closing line.
  expect_screen({"compare generate layout.gen"},
                {"\n  1. a"
                 "\n  2.   b                                     :Not in result list"
                 "\n  3.   abababababababababababababababababababab :Not in result list"
                 "\n  4.   a                                     :In result list but not in file"
                 "\n  4."
                 "\n"});
}

TEST_F(CompareGroups, VerbosePrintsEveryGroupAndNoDots) {
  box_.write("test.gen", "a\na\n\na+b\nab\n");
  // The first answer is the empty reply to SET VERBOSE; agreeing groups then print in full, with
  // OK on each matched line and their closing lines.
  expect_screen({"set verbose on", "compare generate test"},
                {"",
                 "\n  1. a" + with_message("\n  2.", "   a", ":OK") + "\n  3." +
                     "\n  4. a+b" + with_message("\n  5.", "   ab", ":OK") + "\n  6." + "\n"});
}

TEST_F(CompareGroups, CommentLinesInsideAGroupNeitherEndItNorKeepTheNumbering) {
  // The printout numbers lines one after the other from the input line, so a
  // comment line inside a group shifts the numbers against the file.
  box_.write("test.gen",
             "; remarks are counted as lines\n"
             "c\n"
             "; but skipped inside a group\n"
             "c\n");
  expect_screen({"compare generate test"},
                {"\n  2. c" + with_message("\n  3.", "   c", ":OK") +
                 with_message("\n  4.", "   b", ":In result list but not in file") + "\n  4." +
                 "\n"});
}

TEST_F(CompareGroups, RecognizeComparesFormsWithTheirGlosses) {
  box_.write("test.rec",
             "ab\n"
             "a+b   A+B\n"
             "ab    AB\n"
             "\n"
             "a\n"
             "a     A+0\n"
             "a     A+1\n"
             "\n"
             "ab\n"
             "ab    AB\n"
             "ab    AB\n");
  // Forms are compared together with their glosses. The first group agrees whatever the order of
  // its lines. In the last group the repeated "ab AB" is OK both times, yet a+b A+B is still
  // reported as missing from the file.
  expect_screen({"compare recognize test.rec"},
                {dots(1) +
                 "\n  5. a" + with_message("\n  6.", "   a   A+0", ":OK") +
                 with_message("\n  7.", "   a   A+1", ":Not in result list") + "\n  8." +
                 "\n  9. ab" + with_message("\n 10.", "   ab   AB", ":OK") +
                 with_message("\n 11.", "   ab   AB", ":OK") +
                 with_message("\n 12.", "   a+b   A+B", ":In result list but not in file") +
                 "\n 12." + "\n"});
}

TEST_F(CompareGroups, WithTheLimitOnlyTheFirstResultCanAgree) {
  box_.write("test.gen", "c\nc\nb\n");
  // With the limit on, only the first result, c, is compared: b becomes "Not in result list"
  // rather than a second match.
  expect_screen({"set limit on", "compare generate test"},
                {"", "\n  1. c" + with_message("\n  2.", "   c", ":OK") +
                         with_message("\n  3.", "   b", ":Not in result list") + "\n  4." +
                         "\n"});
}

TEST_F(CompareGroups, DotsWrapAfterSeventyEightAndAfterAFullPrintout) {
  std::string data;
  for (int i = 0; i < 80; ++i) data += "a\na\n\n";
  box_.write("many.gen", data);
  box_.write("broken.gen", "a\na\n\nc\nc\n\na\na\n");
  // 80 agreeing groups give a line of 78 dots and then a line of 2; in the second file, the dot
  // after a full printout starts a new line.
  expect_screen({"compare generate many", "compare generate broken"},
                {dots(78) + "\n" + dots(2) + "\n",
                 dots(1) + "\n  4. c" + with_message("\n  5.", "   c", ":OK") +
                     with_message("\n  6.", "   b", ":In result list but not in file") +
                     "\n  6." + "\n." + "\n"});
}

TEST_F(CompareGroups, CopiesEveryFullPrintoutToTheLogButNoDots) {
  box_.write("test.gen", kGenerateData);
  expect_screen({"log compare.log", "compare generate test", "close"},
                {"", generate_printout(), ""});
  std::string logged = generate_printout();
  // Dots, the final newline and the engine's error report stay off the log.
  logged = logged.substr(1, logged.size() - 1 - 3);
  const std::string error = error_message(800, "Form [ d ] contains character not in alphabet: d");
  logged.replace(logged.find(error), error.size(),
                 "Form [ d ] contains character not in alphabet: d\n");
  EXPECT_EQ(box_.read("compare.log"), logged);
}

TEST_F(CompareGroups, ReportsOneElapsedTimeAfterTheRun) {
  box_.write("test.gen", "a\na\n\na+b\nab\n");
  const Transcript t =
      box_.run(tiny_options(), commands_input({"set timing on", "compare generate test"}));
  // The expected start is the preamble, the empty answer to SET TIMING and the two dots; what
  // follows must be exactly one elapsed-time line with two decimals, then the next prompt.
  const std::string head = session_screen(tiny_preamble(), {""}) + dots(2) + "\n";
  ASSERT_EQ(t.err.substr(0, head.size()), head);
  EXPECT_TRUE(std::regex_match(t.err.substr(head.size()),
                               std::regex("  Elapsed time = [0-9]+\\.[0-9][0-9] seconds\n" +
                                          std::string(kPrompt))))
      << t.err;
}

// With no name the default data.<type> is used. A name without a dot gets the type, a name with
// any dot in its last part keeps it (even a trailing dot), and a dot in a directory part does not
// count with either separator. The missing file's error shows the completed name.
TEST(CompareCommand, CompletesFileNamesWithTheDefaultNameAndType) {
  const struct {
    const char* command;
    const char* opened;
    const char* mode;
  } cases[] = {
      {"compare generate", "data.gen", "GENERATE"},
      {"compare recognize", "data.rec", "RECOGNIZE"},
      {"compare pairs", "data.pai", "PAIRS"},
      {"compare gen tests", "tests.gen", "GENERATE"},
      {"compare rec tests", "tests.rec", "RECOGNIZE"},
      {"compare pa tests", "tests.pai", "PAIRS"},
      {"compare gen tests.txt", "tests.txt", "GENERATE"},
      {"compare gen tests.", "tests.", "GENERATE"},
      {"compare gen lang.d/tests", "lang.d/tests.gen", "GENERATE"},
      {"compare gen lang.d\\tests", "lang.d\\tests.gen", "GENERATE"},
      {"file compare gen tests", "tests.gen", "GENERATE"},
  };
  Sandbox box;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Transcript t = box.run({}, commands_input({c.command}));
    EXPECT_EQ(t.err, session_screen(kBanner, {error_message(109, std::string("Cannot open input file ") +
                                                                     c.opened + " in [FILE] COMPARE " +
                                                                     c.mode + " command")}));
  }
}

TEST(CompareCommand, GivesUsageLinesAndReportsKeywordProblems) {
  // Pads each keyword with blanks to 19 columns, the width of one entry in the keyword listing.
  auto column = [](const std::string& word) { return word + std::string(19 - word.size(), ' '); };
  Sandbox box;
  const Transcript t = box.run(
      {}, commands_input({"compare generate ?", "compare recognize ?", "compare pairs ?", "compare",
                          "compare frobnicate", "compare ?", "file compare"}));
  EXPECT_EQ(t.err,
            session_screen(
                kBanner,
                {"COMPARE GENERATE [<file>] (default name is data.gen, default type is .gen)\n",
                 "COMPARE RECOGNIZE [<file>] (default name is data.rec, default type is .rec)\n",
                 "COMPARE PAIRS [<file>] (default name is data.pai, default type is .pai)\n",
                 error_message(103, "Missing keyword in [FILE] COMPARE command"),
                 error_message(106, "Invalid keyword in [FILE] COMPARE command: frobnicate"),
                 "One of the following:\n " + column("generate") + column("pairs") +
                     column("recognize") + "\nType HELP [FILE] COMPARE for more help\n",
                 error_message(103, "Missing keyword in [FILE] COMPARE command")}));
  // None of these usage or keyword errors changes the exit status.
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing::batch
