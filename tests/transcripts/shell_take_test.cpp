// Command files: TAKE, nesting up to three deep, invalid commands that
// abandon a file, comments and blank lines, the -t option, and files that are
// not plain text lines.
#include <gtest/gtest.h>

#include <random>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

using namespace std::string_literals;

// The usage text that TAKE prints for "?", with no echo of its own.
const std::string kTakeUsage = "TAKE [<file>] (default name is veldarin.tak, default type is .tak)\n";

std::string cannot_open(const std::string& name) {
  // The file name in this message is the one left after the default name and type have been
  // applied.
  return error_text(109, "Cannot open input file " + name + " in TAKE command");
}

// The invalid command word that ends a command file, as it appears in ERROR 113.
std::string aborted(const std::string& word) {
  return error_text(113, "TAKE file aborted due to invalid command: " + word);
}

const std::string kTooDeep = error_text(112, "TAKE files nested too deeply");

// a takes b, b takes c, and c takes d; opening d would be a fourth level, so it is refused with
// ERROR 112. Each file then finishes its own line as control comes back out: first c, then e, then
// lo.
TEST(ShellTake, FourthLevelIsRefusedAndEachLevelFinishesItsLines) {
  Sandbox box;
  box.write("a.tak", "take b\nlo\n");
  box.write("b.tak", "take c\ne\n");
  box.write("c.tak", "take d\nc\n");
  box.write("d.tak", "s\n");
  const Transcript t = box.run({}, "take a\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("take b") + echo("take c") + echo("take d") +
                       kTooDeep + echo("c") + ambiguous("c") + echo("e") + ambiguous("e") +
                       echo("lo") + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTake, AFileTakingItselfRunsThreeDeep) {
  Sandbox box;
  box.write("self.tak", "take self\nlo\n");
  const Transcript t = box.run({}, "take self\nquit\n");
  // The third "take self" is refused, and then each of the three open copies runs its "lo" line.
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("take self") + echo("take self") +
                       echo("take self") + kTooDeep + echo("lo") + ambiguous("lo") + echo("lo") +
                       ambiguous("lo") + echo("lo") + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTake, InvalidCommandAbandonsOnlyTheInnermostFile) {
  Sandbox box;
  box.write("outer.tak", "take bad\nlo\n");
  box.write("bad.tak", "e\nFROBnicate now\nc\n");
  const Transcript t = box.run({}, "take outer\nquit\n");
  // The bad word is reported in lower case. Only bad.tak is closed, before its "c" line, and
  // outer.tak goes on with "lo".
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("take bad") + echo("e") + ambiguous("e") +
                       echo("FROBnicate now") + aborted("frobnicate") + echo("lo") +
                       ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTake, InvalidCommandInTheOnlyFileReturnsToTheConsole) {
  Sandbox box;
  box.write("bad.tak", "lo\ne\nxyz\nc\n");
  const Transcript t = box.run({}, "take bad\ns\nquit\n");
  // Lines typed at the console are not echoed. "s" is still run after the abandoned file, while
  // "c" from bad.tak never runs.
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("lo") + ambiguous("lo") + echo("e") +
                       ambiguous("e") + echo("xyz") + aborted("xyz") + kConsolePrompt +
                       ambiguous("s") + kConsolePrompt);
}

TEST(ShellTake, CommentLinesAreSkippedAndBlankLinesShowTheBarePrompt) {
  Sandbox box;
  box.write("notes.tak", "; a remark\n\nlo   ; trailing remark\n   ; indented remark\n  \ne");
  const Transcript t = box.run({}, "take notes\nquit\n");
  // Comment lines give no echo at all, while blank or space-only lines echo as an empty command. A
  // trailing remark and the spaces before it are cut from the echo. The last line, "e", runs even
  // without a final newline.
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("") + echo("lo") + ambiguous("lo") + echo("") +
                       echo("e") + ambiguous("e") + kConsolePrompt);
}

TEST(ShellTake, ExclamationFormInAFileRunsTheRestAndKeepsTheFile) {
  Sandbox box;
  // Lines of a file start at their first non-blank character.
  box.write("bang.tak", "   !touch ran\n!touch ?\nlo\n");
  const Transcript t = box.run({}, "take bang\nquit\n");
  // The leading blanks are dropped from the echo. "?" after "!" is passed on rather than showing
  // help, and the file carries on to "lo".
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("!touch ran") + echo("!touch ?") + echo("lo") +
                       ambiguous("lo") + kConsolePrompt);
  EXPECT_TRUE(box.exists("ran"));
  EXPECT_TRUE(box.exists("?"));
}

TEST(ShellTake, QuestionMarkShowsTheUsageAndOpensNothing) {
  Sandbox box;
  box.write("veldarin.tak", "lo\n");
  const Transcript t = box.run({}, "take ?\nTAKE ? more\nquit\n");
  // The words after "?" are ignored, and veldarin.tak is not run, since no "lo" output appears.
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + kTakeUsage + kConsolePrompt + kTakeUsage +
                       kConsolePrompt);
}

TEST(ShellTake, FileNamesGetTheDefaultNameAndType) {
  Sandbox box;
  box.write("veldarin.tak", "lo\n");
  box.write("setup.tak", "e\n");
  box.write("setup.cmd", "c\n");
  box.write("dir.d/inner.tak", "s\n");
  // A bare "take" opens veldarin.tak. A name without a type gets ".tak", a given type is kept, "t"
  // is accepted for TAKE, and a folder path gets the default type too.
  const Transcript t = box.run({}, "take\ntake setup\nt setup.cmd\ntake dir.d/inner\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("lo") + ambiguous("lo") + kConsolePrompt +
                       echo("e") + ambiguous("e") + kConsolePrompt + echo("c") + ambiguous("c") +
                       kConsolePrompt + echo("s") + ambiguous("s") + kConsolePrompt);
}

TEST(ShellTake, MissingFileIsReportedWithItsFullName) {
  Sandbox box;
  const Transcript t = box.run({}, "take\ntake setup\ntake setup.cmd\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + cannot_open("veldarin.tak") + kConsolePrompt +
                       cannot_open("setup.tak") + kConsolePrompt + cannot_open("setup.cmd") +
                       kConsolePrompt);
}

TEST(ShellTake, MissingFileInAFileDoesNotAbandonIt) {
  Sandbox box;
  box.write("a.tak", "take nothing\nlo\n");
  const Transcript t = box.run({}, "take a\nquit\n");
  // A file that cannot be opened gives ERROR 109, and the file that asked for it goes on with its
  // next line.
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("take nothing") + cannot_open("nothing.tak") +
                       echo("lo") + ambiguous("lo") + kConsolePrompt);
}

TEST(ShellTake, QuitInAFileEndsTheProgramAtOnce) {
  Sandbox box;
  box.write("outer.tak", "take inner\nlo\n");
  box.write("inner.tak", "e\nquit\nc\n");
  const Transcript t = box.run({}, "take outer\nxyz\n");
  // Nothing follows the echo of "quit": "c" and outer's "lo" are never run, and the console's
  // "xyz" is never read.
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("take inner") + echo("e") + ambiguous("e") +
                       echo("quit"));
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTake, StartupFileRunsBeforeTheConsole) {
  Sandbox box;
  box.write("setup.tak", "lo\ne\n");
  const Transcript t = box.run({"-t", "setup"}, "quit\n");
  // A start-up command file runs before any prompt, without an echoed TAKE line.
  EXPECT_EQ(t.err, std::string(kBanner) + echo("lo") + ambiguous("lo") + echo("e") +
                       ambiguous("e") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTake, MissingStartupFileIsReportedAndTheConsoleTakesOver) {
  Sandbox box;
  const Transcript t = box.run({"-T", "setup"}, "lo\nquit\n");
  // The missing start-up file is reported before the first prompt; this also shows that "-T" is
  // accepted.
  EXPECT_EQ(t.err, kBanner + cannot_open("setup.tak") + kConsolePrompt + ambiguous("lo") +
                       kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTake, CarriageReturnLineEndsAreDropped) {
  Sandbox box;
  box.write("dos.tak", "lo\r\n\r\ntake ?\r\n;remark\r\ne\r\n");
  const Transcript t = box.run({}, "take dos\nquit\n");
  // Each "\r" before a newline is dropped, so "take ?" is still recognized, ";remark" is still a
  // comment, and a "\r\n" line is blank.
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("lo") + ambiguous("lo") + echo("") +
                       echo("take ?") + kTakeUsage + echo("e") + ambiguous("e") + kConsolePrompt);
}

TEST(ShellTake, LongLinesAreReadWhole) {
  Sandbox box;
  const std::string padding(5000, ' ');
  // Each line is over 5000 characters long. Only the first word of the first line forms the
  // command, and the words after it are shown in the echo but ignored.
  box.write("long.tak", "lo" + padding + "ignored\n" + padding + "e\n");
  const Transcript t = box.run({}, "take long\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("lo" + padding + "ignored") + ambiguous("lo") +
                       echo("e") + ambiguous("e") + kConsolePrompt);
}

TEST(ShellTake, ZeroAndHighBytesAreHandledAsText) {
  Sandbox box;
  // A line starting with a zero byte reads as blank; high bytes form a word.
  box.write("binary.tak", "\0\xff\xfe lo\n\x01\x02\x80\x81 c\nlo\n"s);
  const Transcript t = box.run({}, "take binary\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + echo("") + echo("\x01\x02\x80\x81 c") +
                       aborted("\x01\x02\x80\x81") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTake, BinaryGarbageIsSurvived) {
  // Bytes that can form no command word, no "!" and no comment, so the file
  // is abandoned at its first word and the console takes over.
  std::string garbage;
  // A fixed seed makes the same garbage on every run.
  std::mt19937 bytes(20261212);
  // The explicit length of 16 is needed because the first byte is zero, and a construction from
  // the pointer alone would stop there.
  const std::string control = std::string("\0\1\2\3\4\5\6\7\10\t\n\v\f\r\16\37", 16);
  while (garbage.size() < 200000) {
    const unsigned value = bytes() % 160;
    // A value below 32 picks one of the 16 control bytes: 31 gives control[15], which is "\37". A
    // value from 32 to 159 maps to a high byte: 32 gives 0x80, and 159 gives 0xFF.
    garbage += value < 32 ? control[value % control.size()] : static_cast<char>(0x80 + value - 32);
  }
  Sandbox box;
  box.write("garbage.tak", garbage);
  const Transcript t = box.run({}, "take garbage\nlo\nquit\n");
  // rfind from position 0 tests that the output starts with the banner.
  EXPECT_EQ(t.err.rfind(kBanner, 0), 0u);
  EXPECT_NE(t.err.find("\nERROR 113:\n    TAKE file aborted due to invalid command: "),
            std::string::npos);
  EXPECT_EQ(t.err.find("ERROR 102"), std::string::npos);
  const std::string ending = ambiguous("lo") + kConsolePrompt;
  // This stops the substr below from starting before the beginning when the output is shorter than
  // the expected ending.
  ASSERT_GE(t.err.size(), ending.size());
  EXPECT_EQ(t.err.substr(t.err.size() - ending.size()), ending);
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTake, AFolderGivenAsCommandFileCannotBeOpened) {
  Sandbox box;
  // Writing a file inside "folder.tak" creates that name as a folder. The TAKE that follows
  // reports ERROR 109 for it, just as for a missing file.
  box.write("folder.tak/placeholder", "");
  const Transcript t = box.run({}, "take folder.tak\nlo\nquit\n");
  EXPECT_EQ(t.err, kBanner + kConsolePrompt +
                       error_text(109, "Cannot open input file folder.tak in TAKE command") +
                       kConsolePrompt + ambiguous("lo") + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
