// A pool of worker threads that runs tasks in any order on any thread and
// hands them back finished in the order they were submitted, so that work
// spread over several cores still writes its output in input order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace veldarin {

// A piece of work: run() is called once, on a worker thread.
class PoolTask {
 public:
  virtual ~PoolTask() = default;
  virtual void run() = 0;
};

class OrderedPool {
 public:
  // Starts `threads` workers (at least one is asked for). When the system
  // refuses a thread (a process or memory limit), the pool goes on with half
  // of those that started, leaving their room to the others' work, and says
  // so with WARNING 126; with none at all, each task runs on the thread that
  // takes it back (take_oldest).
  explicit OrderedPool(int threads);
  // Lets the workers finish what is queued and joins them.
  ~OrderedPool();
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  // Queues `task` behind every task submitted before.
  void submit(std::unique_ptr<PoolTask> task);

  // Number of worker threads running.
  int workers() const { return static_cast<int>(workers_.size()); }

  // Number of tasks submitted and not yet taken back.
  std::size_t pending() const { return slots_.size(); }

  // True when the oldest task not yet taken back has finished.
  bool oldest_done();

  // Waits for the oldest task not yet taken back to finish and returns it,
  // or nullptr when none is pending. An exception thrown by its run() is
  // thrown again here.
  std::unique_ptr<PoolTask> take_oldest();

 private:
  struct Slot {
    std::unique_ptr<PoolTask> task;
    bool started = false;
    bool done = false;
    std::exception_ptr failure;
  };

  void work(std::size_t index);
  void keep_workers(std::size_t kept);
  Slot* next_unstarted();
  static void run_task(Slot& slot);

  std::mutex mutex_;
  std::condition_variable work_ready_;  // a task was queued, or stopping
  std::condition_variable task_done_;   // a task finished
  std::deque<std::shared_ptr<Slot>> slots_;  // in submission order
  bool stopping_ = false;
  // Workers from this index on end (while the pool is being cut down).
  std::size_t kept_workers_ = std::numeric_limits<std::size_t>::max();
  std::vector<std::thread> workers_;
};

}  // namespace veldarin
