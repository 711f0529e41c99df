// The command prompt: empty lines, the listing of commands, unknown and
// ambiguous words, the ways to end, and the console's line limit.
#include <gtest/gtest.h>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

// There are four prompts: one each for the empty line, the spaces, and the tab with a carriage
// return, and one for the quit line, which adds nothing after it.
TEST(ShellPrompt, EmptyAndBlankLinesOnlyPromptAgain) {
  Sandbox box;
  const Transcript t = box.run({}, "\n   \n\t \r\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + kConsolePrompt + kConsolePrompt + kConsolePrompt);
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
}

// "lo?" followed by other words gives the same full listing as "?" alone. The prefix does not
// narrow the list, and the trailing words are ignored.
TEST(ShellPrompt, QuestionMarkListsTheCommandsWithTheHint) {
  Sandbox box;
  const std::string listing =
      "Command, one of the following:\n"
      " close              compare            edit               exit\n"
      " file               generate           help               list\n"
      " load               log                new                quit\n"
      " recognize          set                show               status\n"
      " system             take               \n"
      "Type HELP for more help\n";
  const Transcript t = box.run({}, "?\nlo? whatever\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + listing + kConsolePrompt + listing + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

// Only the first word is judged, and it is shown in lower case: "XYZ extra words" reports plain
// "xyz". "loadx" is longer than load, so it is not a prefix of any command.
TEST(ShellPrompt, UnknownWordIsShownInSmallLettersAndTheLoopGoesOn) {
  Sandbox box;
  const Transcript t = box.run({}, "xyz\nXYZ extra words\nloadx\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + error_text(102, "Invalid command: xyz") +
                       kConsolePrompt + error_text(102, "Invalid command: xyz") + kConsolePrompt +
                       error_text(102, "Invalid command: loadx") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

// The reported word is trimmed and lower-cased: "S" shows as "s", and "  e  " shows as "e". Each
// is a prefix shared by more than one listed command.
TEST(ShellPrompt, AmbiguousPrefixIsReported) {
  Sandbox box;
  const Transcript t = box.run({}, "lo\nS\n  e  \nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + ambiguous("lo") + kConsolePrompt + ambiguous("s") +
                       kConsolePrompt + ambiguous("e") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

// A fresh sandbox is used for each word. "q" and "ex" are enough to pick one command, and "Exit
// now" shows that trailing words don't matter. Only the banner and one prompt appear, so the xyz
// line never reaches error 102.
TEST(ShellPrompt, ExitAndQuitInAnyFormEndWithStatusZero) {
  for (const char* word : {"quit", "QUIT", "q", "exit", "ex", "Exit now"}) {
    Sandbox box;
    // Nothing after the ending command is read.
    const Transcript t = box.run({}, std::string(word) + "\nxyz\n");
    EXPECT_EQ(t.err, kBanner + kConsolePrompt) << word;
    EXPECT_EQ(t.out, "") << word;
    EXPECT_EQ(t.status, 0) << word;
  }
}

// The same sandbox runs twice. Empty input gives one prompt and ends with status 0. "lo" without a
// newline still draws the ambiguity error, followed by the prompt at which the input ends.
TEST(ShellPrompt, EndOfInputEndsWithStatusZero) {
  Sandbox box;
  const Transcript none = box.run({}, "");
  EXPECT_EQ(none.err, kBanner + kConsolePrompt);
  EXPECT_EQ(none.status, 0);
  // A last line without its newline is still run.
  const Transcript unfinished = box.run({}, "lo");
  EXPECT_EQ(unfinished.err, kBanner + kConsolePrompt + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(unfinished.status, 0);
}

// "take" plus 246 blanks is 250 characters, making "?" the 251st. With 247 blanks it is the 252nd,
// past the limit.
TEST(ShellPrompt, ConsoleKeepsTheFirst251CharactersOfALine) {
  Sandbox box;
  // The "?" is the 251st character: kept, so TAKE shows its usage.
  const std::string kept = "take" + std::string(246, ' ') + "?";
  // The "?" is the 252nd character: dropped, so TAKE looks for its default
  // file; the dropped rest is not run as a command of its own either.
  const std::string cut = "take" + std::string(247, ' ') + "?";
  const Transcript t = box.run({}, kept + "\n" + cut + "\nquit\n");
  EXPECT_EQ(t.err,
            kBanner + kConsolePrompt +
                "TAKE [<file>] (default name is veldarin.tak, default type is .tak)\n" +
                kConsolePrompt +
                error_text(109, "Cannot open input file veldarin.tak in TAKE command") +
                kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

// "lo" plus 100000 blanks puts "xyz" far past the 251-character limit. Only the ambiguity of "lo"
// is reported, and quit follows directly.
TEST(ShellPrompt, VeryLongLineNeitherOverflowsNorSpillsIntoTheNextCommand) {
  Sandbox box;
  const Transcript t = box.run({}, "lo" + std::string(100000, ' ') + "xyz\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

// With blanks in front, "!touch" is read as a command word and rejected. The missing file "ran"
// shows that no shell command ran.
TEST(ShellPrompt, BlanksBeforeTheExclamationMarkMakeAnInvalidCommand) {
  Sandbox box;
  const Transcript t = box.run({}, "  !touch ran\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + error_text(102, "Invalid command: !touch") +
                       kConsolePrompt);
  EXPECT_FALSE(box.exists("ran"));
}

// A "?" after SYSTEM shows only its usage line; the "touch ran" after it is never run, as the
// missing file confirms.
TEST(ShellPrompt, SystemQuestionMarkShowsUsageAndRunsNothing) {
  Sandbox box;
  const Transcript t = box.run({}, "system ? touch ran\nquit\n");
  EXPECT_EQ(t.err,
            kBanner + kConsolePrompt +
                "SYSTEM [<command>] (default is DOS shell, type EXIT to return to VELDARIN)\n" +
                kConsolePrompt);
  EXPECT_FALSE(box.exists("ran"));
}

// The conversion signs appear verbatim in error 102 and in the echoed TAKE line. Error 113 ends
// the TAKE file, and the next prompt is the console's.
TEST(ShellPrompt, UserTextIsNeverTakenAsAFormat) {
  Sandbox box;
  box.write("fmt.tak", "%s%n%d\n");
  const Transcript t = box.run({}, "%s%n%x\ntake fmt\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + error_text(102, "Invalid command: %s%n%x") +
                       kConsolePrompt + echo("%s%n%d") +
                       error_text(113, "TAKE file aborted due to invalid command: %s%n%d") +
                       kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
