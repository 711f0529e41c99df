// Output that cannot be written is never lost without a word: a FILE output,
// the log and COMPARE's printout in the log report the system's reason, and
// a screen that goes away (a closed pipe) ends the program with status 4
// after the log is closed whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

const std::string kReturning = "\nRETURNING TO VELDARIN COMMAND PROCESSING\n";
const std::string kNoSpace = "No space left on device";

// The tiny language loaded at start-up, as the screen shows it.
std::string preamble() { return batch::tiny_preamble(); }

// `count` lines of the form "a+b".
std::string many_forms(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "a+b\n";
  return text;
}

TEST(WriteErrors, AFileOutputFailingAtItsCloseIsReported) {
  Sandbox box;
  batch::write_tiny_language(box);
  box.write("forms.txt", "a\nc\n");
  const Transcript t = box.run(batch::tiny_options(), "file generate forms.txt /dev/full\nquit\n");
  EXPECT_EQ(t.err, preamble() + kConsolePrompt + "..\n" +
                       error_text(117, "Cannot write output file /dev/full in FILE GENERATE command: " +
                                           kNoSpace) +
                       kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(WriteErrors, AFileOutputFailingMidwayAbandonsTheCommandAsAnInterruptDoes) {
  Sandbox box;
  batch::write_tiny_language(box);
  box.write("forms.txt", many_forms(3000));
  const Transcript t =
      box.run(batch::tiny_options(), "file recognize forms.txt /dev/full\nrecognize a\nquit\n");
  const std::string report =
      error_text(117, "Cannot write output file /dev/full in FILE RECOGNIZE command: " + kNoSpace);
  const std::size_t at = t.err.find(report);
  ASSERT_NE(at, std::string::npos) << t.err;
  // Stopped long before the last form, and the loop went on.
  EXPECT_LT(t.err.substr(0, at).size(), preamble().size() + 3000);
  EXPECT_EQ(t.err.substr(at), report + kReturning + kConsolePrompt + "  a     A+0\n\n" + kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

TEST(WriteErrors, ALogThatCannotBeWrittenIsReportedAndClosed) {
  Sandbox box;
  batch::write_tiny_language(box);
  const Transcript t = box.run(batch::tiny_options(), "log /dev/full\ngenerate a\nstatus\nclose\nquit\n");
  EXPECT_EQ(t.err, preamble() + kConsolePrompt + kConsolePrompt + "  a     \n\n" +
                       error_text(118, "Cannot write log file /dev/full: " + kNoSpace) +
                       kConsolePrompt +
                       status_text({.rules = "tiny.rul", .lexicon = "tiny.lex"}) + kConsolePrompt +
                       error_text(114, "No log file was open") + kConsolePrompt);
}

TEST(WriteErrors, CompareStopsWritingToAFailedLogAndGoesOn) {
  Sandbox box;
  batch::write_tiny_language(box);
  std::string groups;
  for (int i = 0; i < 2000; ++i) groups += "c\nb\n\n";  // each disagrees: printed in full
  box.write("data.gen", groups);
  const Transcript t = box.run(batch::tiny_options(), "log /dev/full\ncompare generate\nquit\n");
  const std::string report = error_text(118, "Cannot write log file /dev/full: " + kNoSpace);
  EXPECT_EQ(t.err.find(report), t.err.rfind(report));
  const std::size_t at = t.err.find(report);
  ASSERT_NE(at, std::string::npos);
  // Reported while the comparison ran, which then went on to its end.
  EXPECT_LT(at, t.err.size() / 2);
  EXPECT_TRUE(t.err.ends_with("\n" + kConsolePrompt)) << t.err.substr(t.err.size() - 200);
  EXPECT_EQ(t.status, 0);
}

// Runs the program through the shell with standard error a pipe whose reader
// stops after 100,000 bytes; returns the program's exit status as the shell
// saw it.
int run_with_screen_cut_short(const Sandbox& box, const std::string& input) {
  box.write("input.txt", input);
  const std::string command = "cd '" + box.dir() + "' && ( '" VELDARIN_BINARY
                              "' -r tiny.rul -l tiny.lex < input.txt 2>&1 >/dev/null; "
                              "echo $? > status.txt ) | head -c 100000 > /dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  return std::atoi(box.read("status.txt").c_str());
}

TEST(WriteErrors, AScreenThatGoesAwayEndsWithStatusFourAndTheLogClosedWhole) {
  Sandbox box;
  batch::write_tiny_language(box);
  box.write("forms.txt", many_forms(40000));
  box.write("full.tak", "log full.log\nfile recognize forms.txt\nclose\n");
  ASSERT_EQ(box.run(batch::tiny_options(), "take full\nquit\n").status, 0);
  const std::string whole_log = box.read("full.log");
  EXPECT_EQ(run_with_screen_cut_short(box, "log cut.log\nfile recognize forms.txt\nquit\n"), 4);
  const std::string cut_log = box.read("cut.log");
  // Everything written before the screen was lost, up to a whole piece: the
  // screen took at least 100,000 bytes, and the log gets the same pieces first.
  EXPECT_GT(cut_log.size(), 90000u);
  EXPECT_LT(cut_log.size(), whole_log.size());
  EXPECT_TRUE(whole_log.starts_with(cut_log));
  EXPECT_TRUE(cut_log.ends_with("\n"));
}

}  // namespace
}  // namespace veldarin::testing
