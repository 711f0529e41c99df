// Numbered messages kept as values on one thread (the library's calls),
// instead of written to the screen.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/messages.h"
#include "tests/harness/stderr_capture.h"

namespace veldarin {
namespace {

// While a MessageCapture lives, report_message() on this thread stores each message instead of
// writing it. Codes 205 (a warning), 102 and 301 (errors) are used here. The argument is appended
// to the code's text as it stands, so "%s%n%d" comes back verbatim. take() empties the store.
TEST(MessageCapture, KeepsThePartsAndWritesNothing) {
  testing::StderrCapture screen;
  const long errors_before = errors_reported();
  std::vector<CapturedMessage> kept;
  {
    MessageCapture capture;
    report_message(205, at_line(12, "greek.rul"), "a");
    report_message(102, no_place(), "%s%n%d");
    report_message(301, in_file("greek.lex"), "greek.lex");
    kept = capture.take();
    EXPECT_TRUE(capture.take().empty()) << "take forgets what it gave";
  }
  EXPECT_EQ(screen.take(), "");
  EXPECT_EQ(errors_reported() - errors_before, 2) << "errors count as when written";
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].code, 205);
  EXPECT_EQ(kept[0].kind, MessageKind::Warning);
  EXPECT_EQ(kept[0].line, 12);
  EXPECT_EQ(kept[0].file, "greek.rul");
  EXPECT_EQ(kept[0].text, "Character is already in the alphabet: a");
  EXPECT_EQ(kept[1].kind, MessageKind::Error);
  EXPECT_EQ(kept[1].text, "Invalid command: %s%n%d");
  EXPECT_FALSE(kept[1].line.has_value());
  EXPECT_EQ(kept[1].file, "");
  EXPECT_FALSE(kept[2].line.has_value());
  EXPECT_EQ(kept[2].file, "greek.lex");
}

// With captures nested, only the innermost one keeps messages. Once it ends, the outer capture
// receives them again, and nothing reaches the screen.
TEST(MessageCapture, TheInnermostKeepsAndTheScreenReturnsAfterwards) {
  testing::StderrCapture screen;
  MessageCapture outer;
  {
    MessageCapture inner;
    report_message(114, no_place());
    EXPECT_EQ(inner.take().size(), 1u);
  }
  report_message(111, no_place());
  const std::vector<CapturedMessage> kept = outer.take();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].code, 111);
  EXPECT_EQ(screen.take(), "");
}

// A message reported on another thread bypasses this thread's capture and is written to stderr in
// the usual error layout.
TEST(MessageCapture, BelongsToItsThreadAlone) {
  testing::StderrCapture screen;
  MessageCapture capture;
  std::thread([] { report_message(114, no_place()); }).join();
  EXPECT_TRUE(capture.take().empty());
  EXPECT_EQ(screen.take(), "\nERROR 114:\n    No log file was open\n\n");
}

}  // namespace
}  // namespace veldarin
