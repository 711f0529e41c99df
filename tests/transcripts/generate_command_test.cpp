// GENERATE and RECOGNIZE at the prompt: result lists, the sub-prompt, the limit,
// the trace at each level, the log copy, timing, refused forms, uncovered
// pairs, long lines, endless insertion loops and the keyboard interrupt.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/harness/transcript.h"

namespace veldarin::testing {
namespace {

// Rule 1 declares the feasible pairs: identities, the deletion +:0, the
// insertion 0:y, the change a:b and the word boundary. Rule 2 allows one y
// inserted right after x; rule 3 forbids c at the end of a word; rule 4 lets
// a become b only right before +, leaving a nonfinal state otherwise.
const char* const kSampleRules =
    "; A small language for the generator.\n"
    "ALPHABET a b c x y +\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Pairs\" 1 9\n"
    "     a b c x y + 0 a #\n"
    "     a b c x y 0 y b #\n"
    "  1: 1 1 1 1 1 1 1 1 1\n"
    "RULE \"Insertion\" 2 3\n"
    "     x 0 @\n"
    "     x y @\n"
    "  1: 2 0 1\n"
    "  2: 2 1 1\n"
    "RULE \"No final c\" 2 3\n"
    "     c # @\n"
    "     c # @\n"
    "  1: 2 1 1\n"
    "  2: 2 0 1\n"
    "RULE \"a:b before +\" 2 4\n"
    "     a + # @\n"
    "     b 0 # @\n"
    "  1: 2 1 1 1\n"
    "  2. 0 1 2 0\n"
    "END\n";

// Lines typed at the console are not echoed, so the prompt is followed by a bare newline. Lines
// read from a command file or given by a startup option appear after the prompt instead, as in
// kLoaded.
const std::string kPrompt = "VELDARIN>\n";
// GENERATE with no form prints this, and prints it again after each form it reads, until a blank
// line or the end of input.
const std::string kSubPrompt = "generator>>\n";

// The -r option that run_sample passes shows up after the banner as an echoed LOAD RULES command.
const std::string kLoaded = std::string(kBanner) +
                            "VELDARIN>LOAD RULES sample.rul\n"
                            "Rules being loaded from sample.rul\n";

// Each result is indented two spaces and followed by five, and a blank line closes the list. For
// x+, rule 1 deletes + by +:0 and rule 2 lets one y follow x, so the search gives xy before x. The
// trace prints these as xy0 and x0, but the null is left out here.
const std::string kResultsXPlus = "  xy     \n  x     \n\n";
// This is printed in place of an empty list, with the same closing blank line.
const std::string kNone = "  *** NONE ***\n\n";

// Level 1 prints only one RESULT line for each success, and keeps the 0 of each deletion.
const std::string kTraceOne =
    "\n    RESULT = xy0   \n\n"
    "\n    RESULT = x0   \n\n";

// Each line gives the input position, the pair tried, the state of the four rules and the surface
// so far. A minus marks a refused pair and names the rule that refused it; a less-than sign marks
// a return to that position. Rule 2 is in state 2 after x:x, so the first 0:y is taken there and
// moves rule 2 back to state 1; the next 0:y, tried from state 1, is blocked. A line with no pair
// shows the states at the end of the form, before its RESULT.
const std::string kTraceTwo =
    " 0  #:#  1  1  1  1    \n"
    " 0  0:y  1  1  1  1    \n"
    " 0-     BLOCKED BY RULE 2:  Insertion\n"
    " 0  x:x  1  1  1  1    \n"
    " 1  0:y  1  2  1  1    x\n"
    " 2  0:y  1  1  1  1    xy\n"
    " 2-     BLOCKED BY RULE 2:  Insertion\n"
    " 2  +:0  1  1  1  1    xy\n"
    " 3  0:y  1  1  1  1    xy0\n"
    " 3-     BLOCKED BY RULE 2:  Insertion\n"
    " 3  #:#  1  1  1  1    xy0\n"
    " 3       1  1  1  1    xy0\n"
    "\n    RESULT = xy0   \n\n"
    " 2<      1  1  1  1    xy\n"
    " 1<      1  2  1  1    x\n"
    " 1  +:0  1  2  1  1    x\n"
    " 2  0:y  1  1  1  1    x0\n"
    " 2-     BLOCKED BY RULE 2:  Insertion\n"
    " 2  #:#  1  1  1  1    x0\n"
    " 2       1  1  1  1    x0\n"
    "\n    RESULT = x0   \n\n"
    " 1<      1  2  1  1    x\n"
    " 0<      1  1  1  1    \n";

// Level 3 differs from level 2 only on refused pairs. It prints the states reached, with 0 for the
// refusing rule and ? for the rules after it, and puts the rule's name on a line of its own.
const std::string kTraceThree =
    " 0  #:#  1  1  1  1    \n"
    " 0  0:y  1  1  1  1    \n"
    " 0-      1  0  ?  ?    \n"
    "        BLOCKED BY RULE 2:  Insertion\n"
    " 0  x:x  1  1  1  1    \n"
    " 1  0:y  1  2  1  1    x\n"
    " 2  0:y  1  1  1  1    xy\n"
    " 2-      1  0  ?  ?    xy\n"
    "        BLOCKED BY RULE 2:  Insertion\n"
    " 2  +:0  1  1  1  1    xy\n"
    " 3  0:y  1  1  1  1    xy0\n"
    " 3-      1  0  ?  ?    xy0\n"
    "        BLOCKED BY RULE 2:  Insertion\n"
    " 3  #:#  1  1  1  1    xy0\n"
    " 3       1  1  1  1    xy0\n"
    "\n    RESULT = xy0   \n\n"
    " 2<      1  1  1  1    xy\n"
    " 1<      1  2  1  1    x\n"
    " 1  +:0  1  2  1  1    x\n"
    " 2  0:y  1  1  1  1    x0\n"
    " 2-      1  0  ?  ?    x0\n"
    "        BLOCKED BY RULE 2:  Insertion\n"
    " 2  #:#  1  1  1  1    x0\n"
    " 2       1  1  1  1    x0\n"
    "\n    RESULT = x0   \n\n"
    " 1<      1  2  1  1    x\n"
    " 0<      1  1  1  1    \n";

// Runs the program on the sample rules with `input` typed at the console.
Transcript run_sample(const Sandbox& box, const std::string& input) {
  box.write("sample.rul", kSampleRules);
  // The -r option echoes a LOAD RULES command, which kLoaded expects.
  return box.run({"-r", "sample.rul"}, input);
}

// Replaces the measured value of every elapsed-time line by "T".
std::string without_times(const std::string& screen) {
  // Only a time with exactly two decimals, such as 0.03, matches; an elapsed-time line in any
  // other shape is left as printed.
  static const std::regex elapsed("  Elapsed time = [0-9]+\\.[0-9][0-9] seconds\n");
  return std::regex_replace(screen, elapsed, "  Elapsed time = T seconds\n");
}

TEST(GenerateCommand, ListsEveryResultWithFiveTrailingSpacesOrNone) {
  Sandbox box;
  // GEN is accepted for GENERATE, and only the first word after the command is a form, so the last
  // line lists a+ alone. ac gives none, since rule 3 forbids c at the end of a word. a+ gives a
  // and b, because a may become b right before +.
  const Transcript t = run_sample(box, "generate x+\nGEN a+\ngenerate ac\ngenerate a+ x+ ignored\nquit\n");
  EXPECT_EQ(t.err, kLoaded + kPrompt + kResultsXPlus + kPrompt + "  a     \n  b     \n\n" + kPrompt + kNone +
                       kPrompt + "  a     \n  b     \n\n" + kPrompt);
  // Prompts, results and messages all go to the error stream, and standard output stays empty.
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
}

TEST(GenerateCommand, SubPromptTakesFirstWordsUntilABlankLine) {
  Sandbox box;
  // Each sub-prompt line gives its first word after any leading blanks, so "  a+ x+" generates a+
  // only. The line holding only a space and a tab counts as blank and returns to the main prompt.
  // The second GENERATE gets an empty line at once, so it prints the sub-prompt and returns with
  // no results.
  const Transcript t = run_sample(box, "generate\nx+\n  a+ x+\nac\n \t \ngenerate\n\ngenerate x\nquit\n");
  EXPECT_EQ(t.err, kLoaded + kPrompt + kSubPrompt + kResultsXPlus + kSubPrompt + "  a     \n  b     \n\n" +
                       kSubPrompt + kNone + kSubPrompt + kPrompt + kSubPrompt + kPrompt + kResultsXPlus +
                       kPrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(GenerateCommand, SubPromptEndsAtTheEndOfInput) {
  Sandbox box;
  // With no blank line and no quit, the end of input closes the sub-prompt, prints the main prompt
  // once more and ends the run with status 0.
  const Transcript t = run_sample(box, "generate\nx+\n");
  EXPECT_EQ(t.err, kLoaded + kPrompt + kSubPrompt + kResultsXPlus + kSubPrompt + kPrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(GenerateCommand, SubPromptReadsTheConsoleWhenGivenInACommandFile) {
  Sandbox box;
  box.write("forms.tak", "generate\ngenerate a+\n");
  // take forms reads forms.tak, whose commands are echoed after the prompt. The sub-prompt opened
  // from the file still reads x+ and the blank line from the console, and then the file's next
  // command runs. The first kPrompt is the console prompt for TAKE itself.
  const Transcript t = run_sample(box, "take forms\nx+\n\nquit\n");
  EXPECT_EQ(t.err, kLoaded + kPrompt + "VELDARIN>generate\n" + kSubPrompt + kResultsXPlus + kSubPrompt +
                       "VELDARIN>generate a+\n" + "  a     \n  b     \n\n" + kPrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(GenerateCommand, LimitKeepsOnlyTheFirstResult) {
  Sandbox box;
  // SET LIMIT prints nothing and keeps the first result in search order. For x+ that is xy,
  // because the inserted y is tried before +:0; for a+ it is a, because a:a is tried before a:b.
  const Transcript t = run_sample(box, "set limit on\ngenerate x+\ngenerate a+\ngenerate ac\nquit\n");
  EXPECT_EQ(t.err, kLoaded + kPrompt + kPrompt + "  xy     \n\n" + kPrompt + "  a     \n\n" + kPrompt + kNone +
                       kPrompt);
}

TEST(GenerateCommand, TracesAtEachLevelBeforeTheResultList) {
  Sandbox box;
  // SET prints nothing, so two prompts come before each trace, and the trace comes before the
  // result list. Level 0 gives the list alone.
  const Transcript t = run_sample(box,
                                  "set tracing 1\ngenerate x+\nset tracing 2\ngenerate x+\n"
                                  "set tracing 3\ngenerate x+\nset tracing 0\ngenerate x+\nquit\n");
  EXPECT_EQ(t.err, kLoaded + kPrompt + kPrompt + kTraceOne + kResultsXPlus + kPrompt + kPrompt + kTraceTwo +
                       kResultsXPlus + kPrompt + kPrompt + kTraceThree + kResultsXPlus + kPrompt + kPrompt +
                       kResultsXPlus + kPrompt);
}

TEST(GenerateCommand, TraceShowsBoundaryRejectionAndEndFailure) {
  Sandbox box;
  // The branch through a:a ends in the result a. On the branch through a:b, rule 4 goes to state 2
  // and stays there on #:#. It fails at the end because state 2 is nonfinal, marked with a period
  // in kSampleRules, so only a is listed.
  const Transcript t = run_sample(box, "set tracing 2\ngenerate a\nquit\n");
  EXPECT_EQ(t.err, kLoaded + kPrompt + kPrompt +
                       " 0  #:#  1  1  1  1    \n"
                       " 0  0:y  1  1  1  1    \n"
                       " 0-     BLOCKED BY RULE 2:  Insertion\n"
                       " 0  a:a  1  1  1  1    \n"
                       " 1  0:y  1  1  1  1    a\n"
                       " 1-     BLOCKED BY RULE 2:  Insertion\n"
                       " 1  #:#  1  1  1  1    a\n"
                       " 1       1  1  1  1    a\n"
                       "\n    RESULT = a   \n\n"
                       " 0<      1  1  1  1    \n"
                       " 0  a:b  1  1  1  1    \n"
                       " 1  0:y  1  1  1  2    b\n"
                       " 1-     BLOCKED BY RULE 2:  Insertion\n"
                       " 1  #:#  1  1  1  2    b\n"
                       " 1       1  1  1  2    b\n"
                       " 1-     END OF INPUT, FAILED RULE 4:  a:b before +\n"
                       " 0<      1  1  1  1    \n"
                       "  a     \n\n" +
                       kPrompt);
}

TEST(GenerateCommand, LogReceivesFormsTraceResultsAndRefusalsButNoTimes) {
  Sandbox box;
  // LOG starts the copy and CLOSE stops it, so the last GENERATE reaches only the screen.
  const Transcript t = run_sample(box,
                                  "log gen.log\nset tracing 2\ngenerate x+\nset tracing 0\nset timing on\n"
                                  "generate xz\ngenerate\nac\n\nclose\ngenerate a+\nquit\n");
  // z is outside the alphabet, so the form is refused with ERROR 800. The search still prints NONE
  // and, with timing on, its time.
  const std::string refusal = "Form [ xz ] contains character not in alphabet: z\n";
  // The log holds each form, including the one read at the sub-prompt, then its trace, refusal and
  // results. It holds no prompts, no error header and no elapsed time.
  EXPECT_EQ(box.read("gen.log"), "x+\n" + kTraceTwo + kResultsXPlus + "xz\n" + refusal + kNone + "ac\n" + kNone);
  EXPECT_EQ(without_times(t.err), kLoaded + kPrompt + kPrompt + kPrompt + kTraceTwo + kResultsXPlus + kPrompt +
                                      kPrompt + kPrompt + "\nERROR 800:\n    " + refusal + "\n" + kNone +
                                      "  Elapsed time = T seconds\n" + kPrompt + kSubPrompt + kNone +
                                      "  Elapsed time = T seconds\n" + kSubPrompt + kPrompt + kPrompt +
                                      "  a     \n  b     \n\n  Elapsed time = T seconds\n" + kPrompt);
}

TEST(GenerateCommand, TimingLineFollowsEachResultListOnlyWhileOn) {
  Sandbox box;
  // The elapsed-time line follows the result list only while SET TIMING is on.
  const Transcript t = run_sample(box, "set timing on\ngenerate x+\nset timing off\ngenerate x+\nquit\n");
  EXPECT_EQ(without_times(t.err), kLoaded + kPrompt + kPrompt + kResultsXPlus + "  Elapsed time = T seconds\n" +
                                      kPrompt + kPrompt + kResultsXPlus + kPrompt);
}

TEST(GenerateCommand, ReportsAPairThatARuleDoesNotCover) {
  Sandbox box;
  // Rule 2 has no column for a:b, a pair that rule 1 declares feasible. This file also ends
  // without END and still loads.
  box.write("partial.rul",
            "ALPHABET a b\nNULL 0\nANY @\nBOUNDARY #\n"
            "RULE \"Pairs\" 1 2\n a a\n a b\n 1: 1 1\n"
            "RULE \"Partial\" 1 1\n a\n a\n 1: 1\n");
  const Transcript t = box.run({"-r", "partial.rul"}, "generate aa\nquit\n");
  // At load the gap gives WARNING 242; during GENERATE aa it is reported as ERROR 801, twice here,
  // and the search still lists aa.
  const std::string uncovered =
      "\nERROR 801:\n    RULE 2 is invalid - input a:b is not specified by any column\n\n";
  EXPECT_EQ(t.err, std::string(kBanner) +
                       "VELDARIN>LOAD RULES partial.rul\n"
                       "Rules being loaded from partial.rul\n"
                       "\nWARNING 242:\n    RULE 2 (Partial) - a:b not specified by any column\n" +
                       kPrompt + uncovered + uncovered + "  aa     \n\n" + kPrompt);
}

TEST(GenerateCommand, RefusesFormsBeforeRulesAreLoaded) {
  Sandbox box;
  // With no rules loaded, every character of a form is outside the alphabet, so any form is
  // refused. No load lines follow the banner.
  const Transcript t = box.run({}, "generate a\nquit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + kPrompt +
                       "\nERROR 800:\n    Form [ a ] contains character not in alphabet: a\n\n" + kNone + kPrompt);
}

TEST(GenerateCommand, SubPromptKeepsTheFirst251CharactersOfALongLine) {
  Sandbox box;
  // Three hundred a's typed at the sub-prompt give a single result of 251 a's. a becomes b only
  // before +, which never comes here, so no second result appears.
  const Transcript t = run_sample(box, "generate\n" + std::string(300, 'a') + "\n\nquit\n");
  EXPECT_EQ(t.err, kLoaded + kPrompt + kSubPrompt + "  " + std::string(251, 'a') + "     \n\n" + kSubPrompt +
                       kPrompt);
}

TEST(GenerateCommand, WarnsOnceAndListsLoopFreeResultsForEndlessInsertions) {
  Sandbox box;
  // 0:y toggles the second rule between two final states without end.
  box.write("loop.rul",
            "ALPHABET a y\nNULL 0\nANY @\nBOUNDARY #\n"
            "RULE \"Pairs\" 1 3\n a 0 #\n a y #\n 1: 1 1 1\n"
            "RULE \"Toggle\" 2 2\n 0 @\n y @\n 1: 2 1\n 2: 1 1\nEND\n");
  const Transcript t = box.run({"-r", "loop.rul"}, "generate a\nquit\n");
  // WARNING 805 appears once for the whole search, before the list. The results are the ones
  // reached without repeating the loop: at most one y on each side of a.
  EXPECT_EQ(t.err, std::string(kBanner) +
                       "VELDARIN>LOAD RULES loop.rul\n"
                       "Rules being loaded from loop.rul\n" +
                       kPrompt +
                       "\nWARNING 805:\n    Search for [ a ] repeats a loop that consumes no input; "
                       "repeated loops are not followed\n"
                       "  yay     \n  ya     \n  ay     \n  a     \n\n" +
                       kPrompt);
  EXPECT_EQ(t.status, 0);
}

// RECOGNIZE shares the command side: the sub-prompt, the list with glosses
// and the log copy.
TEST(RecognizeCommand, ListsFormsWithGlossesAtThePromptAndInTheLog) {
  Sandbox box;
  box.write("sample.rul", kSampleRules);
  // Through the alternation Ending, the stem a goes on to ENDINGS. Its 0 entry adds nothing to the
  // lexical form, and its + entry adds a plus; the glosses are +SG and +PL.
  box.write("sample.lex",
            "ALTERNATION Ending ENDINGS\n"
            "LEXICON INITIAL\n"
            "a  Ending  \"a\"\n"
            "LEXICON ENDINGS\n"
            "0  #  \"+SG\"\n"
            "+  #  \"+PL\"\n"
            "END\n");
  const Transcript t =
      box.run({"-r", "sample.rul", "-l", "sample.lex"}, "log rec.log\nrecognize\nb\nc\n\nrecognize b c\nquit\n");
  // Surface b is analysed as lexical a+, since a may become b only before + and +:0 deletes the
  // plus. The gloss joins the stem's a with +PL. c has no analysis.
  const std::string analysis = "  a+     a+PL\n\n";
  EXPECT_EQ(t.err, kLoaded +
                       "VELDARIN>LOAD LEXICON sample.lex\n"
                       "Lexicon being loaded from sample.lex\n" +
                       kPrompt + kPrompt + "recognizer>>\n" + analysis + "recognizer>>\n" + kNone +
                       "recognizer>>\n" + kPrompt + analysis + kPrompt);
  // As with GENERATE, the log receives each word followed by its list, whether it came from the
  // sub-prompt or the command line.
  EXPECT_EQ(box.read("rec.log"), "b\n" + analysis + "c\n" + kNone + "b\n" + analysis);
}

TEST(GenerateCommand, InterruptAbandonsALongSearchAndTheSessionGoesOn) {
  Sandbox box;
  box.write("sample.rul", kSampleRules);
  // Every x may be followed by an inserted y: 2^40 results in all.
  const Transcript t = box.run_interrupted(
      {"-r", "sample.rul"}, "set tracing 1\ngenerate " + std::string(40, 'x') + "\nset tracing 0\ngenerate x+\nquit\n",
      "RESULT = ");
  // Only what follows this message is compared: the prompts for SET TRACING and GENERATE, the
  // untraced list for x+, and the prompt for quit.
  const std::string returning = "\nRETURNING TO VELDARIN COMMAND PROCESSING\n";
  const std::size_t at = t.err.find(returning);
  // The substr below needs the message to be present, so the test stops here if it is not.
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(t.err.substr(at + returning.size()), kPrompt + kPrompt + kResultsXPlus + kPrompt);
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
