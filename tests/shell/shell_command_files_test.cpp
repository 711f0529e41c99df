// The stack of open command files.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/command_files.h"
#include "support/interrupt.h"
#include "tests/harness/transcript.h"

namespace veldarin {
namespace {

// Each test gets a fresh Sandbox and an empty CommandFileStack. Files are written into the sandbox
// and opened by their full path.
class CommandFiles : public ::testing::Test {
 protected:
  // Writes the file and returns its full sandbox path, so open() does not depend on the current
  // folder.
  std::string file(const std::string& name, const std::string& content) {
    sandbox_.write(name, content);
    return sandbox_.path(name);
  }

  testing::Sandbox sandbox_;
  CommandFileStack stack_;
};

// After "first", the opened inner file takes over. Its leading spaces and the text from ';' on are
// stripped, and a line holding only a remark yields nothing, so the inner file gives "inner" and
// then nullptr. Only then does close_finished() pop it, and "second" comes from the outer file.
TEST_F(CommandFiles, ReadsTheInnermostFileUntilItEndsThenTheEnclosingOne) {
  ASSERT_TRUE(stack_.open(file("outer", "first\nsecond\n").c_str()));
  EXPECT_STREQ(stack_.next_line(';'), "first");
  ASSERT_TRUE(stack_.open(file("inner", "  inner ; remark\n;only a remark\n").c_str()));
  EXPECT_EQ(stack_.depth(), 2);
  EXPECT_STREQ(stack_.next_line(';'), "inner");
  // next_line() has not yet returned nullptr for the inner file, so close_finished() leaves it
  // open.
  stack_.close_finished();
  EXPECT_EQ(stack_.depth(), 2);  // not known to have ended yet
  EXPECT_EQ(stack_.next_line(';'), nullptr);
  stack_.close_finished();
  EXPECT_EQ(stack_.depth(), 1);
  EXPECT_STREQ(stack_.next_line(';'), "second");
}

// Both empty files have reported their end, and a single close_finished() pops both, leaving the
// stack empty.
TEST_F(CommandFiles, ClosesEveryEndedFileInnermostFirst) {
  ASSERT_TRUE(stack_.open(file("a", "").c_str()));
  EXPECT_EQ(stack_.next_line(';'), nullptr);
  ASSERT_TRUE(stack_.open(file("b", "").c_str()));
  EXPECT_EQ(stack_.next_line(';'), nullptr);
  stack_.close_finished();
  EXPECT_TRUE(stack_.empty());
}

// Opening the same file kMaxDepth times succeeds; the next open is refused and the depth stays at
// 3.
TEST_F(CommandFiles, HoldsAtMostThreeFiles) {
  const std::string name = file("a", "x\n");
  for (int i = 0; i < CommandFileStack::kMaxDepth; ++i) ASSERT_TRUE(stack_.open(name.c_str()));
  EXPECT_FALSE(stack_.open(name.c_str()));
  EXPECT_EQ(stack_.depth(), 3);
}

// A failed open pushes nothing.
TEST_F(CommandFiles, RefusesAMissingFile) {
  EXPECT_FALSE(stack_.open(sandbox_.path("missing").c_str()));
  EXPECT_TRUE(stack_.empty());
}

// drop_innermost() discards the inner file with its unread "skipped" line, and reading resumes in
// the outer file at its first line.
TEST_F(CommandFiles, DropsTheInnermostFileWithItsRemainingLines) {
  ASSERT_TRUE(stack_.open(file("outer", "outer\n").c_str()));
  ASSERT_TRUE(stack_.open(file("inner", "bad\nskipped\n").c_str()));
  EXPECT_STREQ(stack_.next_line(';'), "bad");
  stack_.drop_innermost();
  EXPECT_STREQ(stack_.next_line(';'), "outer");
}

TEST_F(CommandFiles, KeepsOneLineCounterPerFile) {
  // A counter shared between files would make the outer file lose its place.
  ASSERT_TRUE(stack_.open(file("outer", "1\n2\n").c_str()));
  EXPECT_STREQ(stack_.next_line(';'), "1");
  ASSERT_TRUE(stack_.open(file("inner", "a\n").c_str()));
  EXPECT_STREQ(stack_.next_line(';'), "a");
  EXPECT_EQ(stack_.next_line(';'), nullptr);
  stack_.close_finished();
  EXPECT_STREQ(stack_.next_line(';'), "2");
}

TEST_F(CommandFiles, AFolderIsNotOpened) {
  // A folder would open for reading here and read as an empty file.
  std::filesystem::create_directory(sandbox_.path("folder"));
  EXPECT_FALSE(stack_.open(sandbox_.path("folder").c_str()));
  EXPECT_TRUE(stack_.empty());
}

// /dev/zero yields one line that never ends. The SIGINT raised after the handler is installed
// makes next_line() throw Interrupted instead of reading forever. The file then counts as
// finished, so close_finished() empties the stack. SIG_DFL is restored before that, so later tests
// run with the default handler.
TEST_F(CommandFiles, AnInterruptWhileAnEndlessLineIsReadGivesUpTheFile) {
  std::filesystem::create_symlink("/dev/zero", sandbox_.path("zeros.tak"));
  ASSERT_TRUE(stack_.open(sandbox_.path("zeros.tak").c_str()));
  install_interrupt_handler();
  std::raise(SIGINT);
  EXPECT_THROW(stack_.next_line(';'), Interrupted);
  std::signal(SIGINT, SIG_DFL);
  stack_.close_finished();
  EXPECT_TRUE(stack_.empty());
}

}  // namespace
}  // namespace veldarin
