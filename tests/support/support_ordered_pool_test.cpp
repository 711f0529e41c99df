// The ordered worker pool and the per-thread capture of screen output.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <stdexcept>
#include <thread>

#include "support/messages.h"
#include "support/ordered_pool.h"
#include "support/output.h"
#include "tests/harness/transcript.h"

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

// The address space this process has mapped, from /proc, or 0.
std::size_t mapped_bytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmSize:") {
      std::size_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes << 10;
    }
  }
  return 0;
}

// The child's status when it could not limit its address space.
constexpr int kNoLimit = 4;

// A task that keeps the thread it ran on.
class ThreadTask : public PoolTask {
 public:
  void run() override { ran_on = std::this_thread::get_id(); }
  std::thread::id ran_on;
};

// In a fresh process whose address space has no room left for a thread's
// stack (a process that ran threads before keeps their stacks for reuse):
// exits 0 when every task ran on this thread after WARNING 126.
[[noreturn]] void run_pool_without_room_for_threads() {
  const std::size_t room = mapped_bytes() + (std::size_t{2} << 20);
  const rlimit limit{room, room};
  if (mapped_bytes() == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(kNoLimit);
  ScreenCapture capture;
  OrderedPool pool(4);
  for (int i = 0; i < 3; ++i) pool.submit(std::make_unique<ThreadTask>());
  bool here = pool.workers() == 0;
  while (std::unique_ptr<PoolTask> task = pool.take_oldest()) {
    here = here && static_cast<ThreadTask&>(*task).ran_on == std::this_thread::get_id();
  }
  const bool warned =
      capture.take().starts_with("\nWARNING 126:\n    Only 0 of 4 threads could be started: ");
  _exit((here ? 0 : 1) + (warned ? 0 : 2));
}

constexpr const char* kChildVariable = "VELDARIN_POOL_WITHOUT_THREADS";

TEST(OrderedPool, WithoutAnyThreadTheTasksRunOnTheThreadThatTakesThemBack) {
  if (std::getenv(kChildVariable) != nullptr) run_pool_without_room_for_threads();
  if (!testing::address_space_can_be_limited()) GTEST_SKIP() << testing::kNoAddressSpaceLimit;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(kChildVariable, "1", 1);
    execl("/proc/self/exe", "support_tests",
          "--gtest_filter=OrderedPool.WithoutAnyThreadTheTasksRunOnTheThreadThatTakesThemBack",
          static_cast<char*>(nullptr));
    _exit(kNoLimit);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoLimit) GTEST_SKIP() << "the address space could not be limited";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a task ran on a worker, 2: no WARNING 126, 3: both";
}

}  // namespace
}  // namespace veldarin
