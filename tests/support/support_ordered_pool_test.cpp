// The ordered worker pool and the per-thread capture of screen output.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/messages.h"
#include "support/ordered_pool.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Sleeps longer for earlier tasks, so that they finish out of order.
class NumberTask : public PoolTask {
 public:
  NumberTask(int number, std::atomic<int>& running_at_once, std::atomic<int>& most)
      : number_(number), running_(running_at_once), most_(most) {}
  void run() override {
    const int now = ++running_;
    int seen = most_.load();
    while (now > seen && !most_.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 - number_ % 20));
    --running_;
    if (number_ == 13) throw std::runtime_error("thirteen");
  }
  int number() const { return number_; }

 private:
  int number_;
  std::atomic<int>& running_;
  std::atomic<int>& most_;
};

TEST(OrderedPool, ReturnsTasksInSubmissionOrderAndPassesOnTheirFailures) {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  OrderedPool pool(4);
  for (int i = 0; i < 20; ++i) pool.submit(std::make_unique<NumberTask>(i, running, most));
  EXPECT_EQ(pool.pending(), 20u);
  for (int i = 0; i < 20; ++i) {
    if (i == 13) {
      EXPECT_THROW(pool.take_oldest(), std::runtime_error);
      continue;
    }
    const std::unique_ptr<PoolTask> task = pool.take_oldest();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(static_cast<NumberTask&>(*task).number(), i);
  }
  EXPECT_EQ(pool.take_oldest(), nullptr);
  EXPECT_GT(most.load(), 1);  // the work did run side by side
  EXPECT_LE(most.load(), 4);
}

TEST(ScreenCapture, KeepsThisThreadsScreenOutputAndMessagesApart) {
  std::string other_thread;
  ScreenCapture capture;
  write_screen("one ");
  std::thread([&] {
    ScreenCapture own;
    report_message(800, no_place(), "Ab", "A");
    other_thread = own.take();
  }).join();
  report_message(115, no_place(), "x.log");
  EXPECT_EQ(capture.take(), "one \nWARNING 115:\n    Closing the existing log file x.log\n");
  EXPECT_EQ(other_thread, "\nERROR 800:\n    Form [ Ab ] contains character not in alphabet: A\n\n");
  write_screen("two");
  EXPECT_EQ(capture.take(), "two");
}

TEST(ErrorCount, CountsTheErrorsOfThisThreadOnly) {
  ScreenCapture capture;
  const long before = errors_reported();
  report_message(115, no_place(), "x.log");  // a warning
  EXPECT_EQ(errors_reported(), before);
  report_message(114, no_place());
  EXPECT_EQ(errors_reported(), before + 1);
  long other = -1;
  std::thread([&] { other = errors_reported(); }).join();
  EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace veldarin
