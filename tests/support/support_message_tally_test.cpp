// Messages taken as values: a sink installed on a thread receives what the
// screen would show, a tally keeps each distinct message once with its
// count, and the screen gets the messages again once the sink is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "support/messages.h"
#include "tests/harness/stderr_capture.h"

namespace veldarin {
namespace {

TEST(MessageTally, KeepsEachDistinctMessageOnceWithItsCountInTheOrderFirstGiven) {
  auto capture = std::make_unique<testing::StderrCapture>();
  MessageTally tally;
  const long errors_before = errors_reported();
  {
    const MessageSinkScope scope(tally);
    for (int i = 0; i < 5; ++i) {
      report_message(801, no_place(), 1, "a", "b");
      if (i == 1) report_message(805, no_place(), "ab");
    }
    report_message(801, no_place(), 2, "a", "b");
    report_message(205, at_line(12, "greek.rul"), "a");
  }
  // Nothing reached the screen; every ERROR still counts.
  EXPECT_EQ(capture->take(), "");
  EXPECT_EQ(errors_reported() - errors_before, 6);
  ASSERT_EQ(tally.entries().size(), 4u);
  EXPECT_EQ(tally.entries()[0].code, 801);
  EXPECT_EQ(tally.entries()[0].kind, MessageKind::Error);
  EXPECT_EQ(tally.entries()[0].text, "\nERROR 801:\n    RULE 1 is invalid - input a:b is not specified by any column");
  EXPECT_EQ(tally.entries()[0].count, 5);
  EXPECT_EQ(tally.entries()[1].code, 805);
  EXPECT_EQ(tally.entries()[1].count, 1);
  EXPECT_EQ(tally.entries()[2].count, 1);  // another rule: another message
  EXPECT_EQ(tally.entries()[3].text, "\nWARNING 205 on line 12 of greek.rul:\n    Character is already in the alphabet: a");

  capture.reset();
  capture = std::make_unique<testing::StderrCapture>();
  tally.write_and_clear();
  EXPECT_EQ(capture->take(),
            "\nERROR 801:\n    RULE 1 is invalid - input a:b is not specified by any column\n    (5 times)\n\n"
            "\nWARNING 805:\n    Search for [ ab ] repeats a loop that consumes no input; repeated loops are not "
            "followed\n"
            "\nERROR 801:\n    RULE 2 is invalid - input a:b is not specified by any column\n\n"
            "\nWARNING 205 on line 12 of greek.rul:\n    Character is already in the alphabet: a\n");
  EXPECT_TRUE(tally.entries().empty());
  // The scope is gone: the screen has the messages again.
  capture.reset();
  capture = std::make_unique<testing::StderrCapture>();
  report_message(102, no_place(), "xyz");
  EXPECT_EQ(capture->take(), "\nERROR 102:\n    Invalid command: xyz\n\n");
}

TEST(MessageTally, ASinkServesTheThreadThatInstalledItAlone) {
  testing::StderrCapture capture;
  MessageTally outer;
  MessageTally inner;
  const MessageSinkScope outer_scope(outer);
  {
    const MessageSinkScope inner_scope(inner);
    report_message(102, no_place(), "inner");
  }
  report_message(102, no_place(), "outer");
  std::thread([] { report_message(102, no_place(), "other thread"); }).join();
  ASSERT_EQ(inner.entries().size(), 1u);
  EXPECT_EQ(inner.entries()[0].text, "\nERROR 102:\n    Invalid command: inner");
  ASSERT_EQ(outer.entries().size(), 1u);
  EXPECT_EQ(outer.entries()[0].text, "\nERROR 102:\n    Invalid command: outer");
  EXPECT_EQ(capture.take(), "\nERROR 102:\n    Invalid command: other thread\n\n");
}

}  // namespace
}  // namespace veldarin
