// A real keyboard interrupt (SIGINT) while a long command file runs: the loop
// reports the return and carries on from the next line of the same file with
// everything set before still in force.
#include <gtest/gtest.h>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++n;
  }
  return n;
}

TEST(ShellInterrupt, ReturnsToTheLoopAndKeepsTheStateAndTheCommandFile) {
  constexpr int kBlankLines = 200000;
  std::string commands = "lo\n";
  for (int i = 0; i < kBlankLines; ++i) commands += "\n";
  // With the comment character from -c still "#", this is no command.
  commands += "# remark\nstatus\nc\n";
  Sandbox box;
  box.write("long.tak", commands);
  const std::string returning = "\nRETURNING TO VELDARIN COMMAND PROCESSING\n";
  const Transcript t = box.run_interrupted({"-c", "#"}, "set limit on\ntake long\nquit\n",
                                           "Ambiguous command: lo");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(count(t.err, returning), 1u);
  // Reported between two commands of the file, and no line of it was lost.
  const std::size_t at = t.err.find(returning);
  ASSERT_NE(at, std::string::npos);
  const std::string before = t.err.substr(0, at);
  EXPECT_TRUE(before.ends_with(echo("")) || before.ends_with(ambiguous("lo")))
      << before.substr(before.size() - 60);
  EXPECT_EQ(t.err.compare(at + returning.size(), echo("").size(), echo("")), 0);
  // Every blank line of the file, and the three console lines.
  EXPECT_EQ(count(t.err, echo("")), static_cast<std::size_t>(kBlankLines) + 3);
  EXPECT_EQ(t.err.find("ERROR 113"), std::string::npos);
  const std::string ending = echo("status") + status_text({.comment = "#", .limit = "ON"}) +
                             echo("c") + ambiguous("c") + kConsolePrompt;
  ASSERT_GE(t.err.size(), ending.size());
  EXPECT_EQ(t.err.substr(t.err.size() - ending.size()), ending);
}

}  // namespace
}  // namespace veldarin::testing
