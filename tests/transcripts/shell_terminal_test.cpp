// The prompt at a real terminal: the terminal's own echo ends a typed line,
// so the program adds no empty line after it; a line ended by Ctrl-D instead
// is not ended by the echo, so the program ends it. Ctrl-C is ignored while
// a line is typed.
#include <gtest/gtest.h>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

TEST(ShellTerminal, TypedLinesAreEndedByTheEchoAlone) {
  Sandbox box;
  const Transcript t = box.run_on_terminal({}, {"lo\n", "\n", "quit\n"});
  EXPECT_EQ(t.err, kBanner + kPrompt + "lo\n" + ambiguous("lo") + kPrompt + "\n" + kPrompt +
                       "quit\n");
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTerminal, EndOfInputLeavesTheCursorOnAFreshLine) {
  Sandbox box;
  const Transcript t = box.run_on_terminal({}, {"\x04"});
  EXPECT_EQ(t.err, kBanner + kPrompt + "\n");
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTerminal, ALineEndedByEndOfInputIsRunOnALineOfItsOwn) {
  Sandbox box;
  // The first Ctrl-D hands over "lo" without a newline, the second ends the
  // input: the line is run, then the program ends at the next prompt.
  const Transcript t = box.run_on_terminal({}, {"lo\x04\x04"});
  EXPECT_EQ(t.err, kBanner + kPrompt + "lo\n" + ambiguous("lo") + kPrompt + "\n");
  EXPECT_EQ(t.status, 0);
}

TEST(ShellTerminal, CtrlCWhileALineIsTypedIsIgnored) {
  Sandbox box;
  // The terminal shows ^C and sends the interrupt; the program goes on
  // reading the line, with no return to the command loop reported.
  const Transcript t = box.run_on_terminal({}, {"\x03status\n", "quit\n"});
  EXPECT_EQ(t.err, kBanner + kPrompt + "^Cstatus\n" + status_text() + kPrompt + "quit\n");
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
