// The command loop's recovery from a keyboard interrupt.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "commands/settings.h"
#include "shell/command_loop.h"
#include "support/interrupt.h"
#include "tests/harness/stderr_capture.h"

namespace veldarin {
namespace {

int turns = 0;

// Abandons its first turn as an interrupted command would, then ends the loop.
int interrupted_then_quit() {
  if (++turns == 1) throw Interrupted{};
  return 0;
}

// Finishes its first command just as Ctrl-C arrives, after its last check.
int interrupt_after_last_check_then_quit() {
  if (++turns == 1) {
    std::raise(SIGINT);
    return 1;
  }
  return 0;
}

int quit_at_once() {
  ++turns;
  return 0;
}

class CommandLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    turns = 0;
    clear_interrupt();
  }
  void TearDown() override {
    std::signal(SIGINT, SIG_DFL);
    clear_interrupt();
    settings().file_output = nullptr;
  }
};

TEST_F(CommandLoop, ReportsAnAbandonedCommandAndGoesOn) {
  testing::StderrCapture capture;
  run_command_loop(interrupted_then_quit);
  EXPECT_EQ(capture.take(), "\nRETURNING TO VELDARIN COMMAND PROCESSING\n");
  EXPECT_EQ(turns, 2);
}

TEST_F(CommandLoop, ClosesTheOutputFileOfAnAbandonedFileCommand) {
  settings().file_output = std::tmpfile();
  ASSERT_NE(settings().file_output, nullptr);
  testing::StderrCapture capture;
  run_command_loop(interrupted_then_quit);
  capture.take();
  EXPECT_EQ(settings().file_output, nullptr);
}

TEST_F(CommandLoop, ActsOnAnInterruptThatArrivedBetweenCommands) {
  install_interrupt_handler();
  testing::StderrCapture capture;
  run_command_loop(interrupt_after_last_check_then_quit);
  EXPECT_EQ(capture.take(), "\nRETURNING TO VELDARIN COMMAND PROCESSING\n");
  // The report took the place of one turn; the pending interrupt is spent.
  EXPECT_EQ(turns, 2);
  EXPECT_FALSE(interrupt_pending());
}

TEST_F(CommandLoop, EndsWhenATurnReturnsZero) {
  testing::StderrCapture capture;
  run_command_loop(quit_at_once);
  EXPECT_EQ(capture.take(), "");
  EXPECT_EQ(turns, 1);
}

}  // namespace
}  // namespace veldarin
