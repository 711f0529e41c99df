// STATUS, LOG and CLOSE at the prompt.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/cmds_session.h"

namespace veldarin::testing {
namespace {

// "(none)" is what STATUS shows as the log name while no log is open; every other field is left at
// its default.
std::string status_screen(const std::string& log_name = "(none)") {
  return status_text({.log = log_name});
}

// The keyword is matched without regard to case, and any words after it produce neither an error
// nor a different screen.
TEST(StatusCommand, ShowsTheDefaultsAtStartAndIgnoresFurtherWords) {
  Sandbox sandbox;
  expect_session(sandbox, {{"status", status_screen()}, {"STATUS of everything", status_screen()}});
}

// The earlier contents are discarded, and the file is still empty after the STATUS step, so STATUS
// output is not copied into the log.
TEST(LogCommand, WithoutANameOpensVeldarinLogAndEmptiesIt) {
  Sandbox sandbox;
  sandbox.write("veldarin.log", "earlier contents\n");
  expect_session(sandbox, {{"log", ""}, {"status", status_screen("veldarin.log")}});
  EXPECT_EQ(sandbox.read("veldarin.log"), "");
}

// Neither a ".log" type nor a change of case is applied to a given name.
TEST(LogCommand, UsesTheNameExactlyAsTyped) {
  Sandbox sandbox;
  expect_session(sandbox, {{"LOG Session", ""}, {"status", status_screen("Session")}});
  EXPECT_TRUE(sandbox.exists("Session"));
  EXPECT_FALSE(sandbox.exists("Session.log"));
  EXPECT_FALSE(sandbox.exists("veldarin.log"));
}

// The warning names the log being closed; a bare LOG after that reopens the default name, and both
// earlier files stay on disk.
TEST(LogCommand, ANewLogClosesTheEarlierOneWithAWarning) {
  Sandbox sandbox;
  expect_session(sandbox, {{"log first.log", ""},
                           {"log second.log", warning_text(115, "Closing the existing log file first.log")},
                           {"status", status_screen("second.log")},
                           {"log", warning_text(115, "Closing the existing log file second.log")},
                           {"status", status_screen("veldarin.log")}});
  EXPECT_TRUE(sandbox.exists("first.log"));
  EXPECT_TRUE(sandbox.exists("second.log"));
}

// Each log receives the input form and the results of the GENERATE done while it was open; the
// warning printed when the second log opens appears only on the screen and in neither file.
TEST(LogCommand, TheEarlierLogKeepsWhatWasWrittenToIt) {
  Sandbox sandbox;
  sandbox.write("ab.rul",
                "ALPHABET a b\nNULL 0\nANY @\nBOUNDARY #\n"
                "RULE \"Identity\" 1 3\n  a b #\n  a b #\n  1: 1 1 1\nEND\n");
  const Transcript t = sandbox.run(
      {"-r", "ab"}, "log first.log\ngenerate ab\nlog second.log\ngenerate ba\nclose\nexit\n");
  EXPECT_EQ(t.err, std::string(kBanner) +
                       "VELDARIN>LOAD RULES ab.rul\nRules being loaded from ab.rul\n"
                       "VELDARIN>\n"
                       "VELDARIN>\n  ab     \n\n"
                       "VELDARIN>\n" + warning_text(115, "Closing the existing log file first.log") +
                       "VELDARIN>\n  ba     \n\n"
                       "VELDARIN>\n"
                       "VELDARIN>\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(sandbox.read("first.log"), "ab\n  ab     \n\n");
  EXPECT_EQ(sandbox.read("second.log"), "ba\n  ba     \n\n");
}

// The earlier log is closed, with its warning, before the new open fails; after that STATUS shows
// no log, and CLOSE reports error 114.
TEST(LogCommand, AFileThatCannotBeOpenedLeavesNoLogOpen) {
  Sandbox sandbox;
  expect_session(sandbox,
                 {{"log first.log", ""},
                  {"log no/such/folder.log",
                   warning_text(115, "Closing the existing log file first.log") +
                       error_text(110, "Cannot open output file no/such/folder.log in LOG command")},
                  {"status", status_screen()},
                  {"close", error_text(114, "No log file was open")}});
}

// "?" prints the usage line without closing the open log, so no warning 115 appears and STATUS
// still names kept.log.
TEST(LogCommand, QuestionMarkShowsUsageAndKeepsTheLogOpen) {
  Sandbox sandbox;
  expect_session(sandbox, {{"log kept.log", ""},
                           {"log ?", "LOG [<file>] (default is veldarin.log)\n"},
                           {"status", status_screen("kept.log")},
                           {"close", ""},
                           {"status", status_screen()}});
}

// Words after CLOSE are ignored, so the fourth line meets the same error as the third.
TEST(CloseCommand, ASecondCloseFindsNoLog) {
  Sandbox sandbox;
  expect_session(sandbox, {{"log", ""},
                           {"close", ""},
                           {"close", error_text(114, "No log file was open")},
                           {"close now please", error_text(114, "No log file was open")}});
}

TEST(CloseCommand, WithNoLogEverOpenedReportsTheError) {
  Sandbox sandbox;
  expect_session(sandbox, {{"close", error_text(114, "No log file was open")}});
}

}  // namespace
}  // namespace veldarin::testing
