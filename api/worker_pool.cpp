// The library's kept threads.
#include "api/worker_pool.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace veldarin {
namespace {

class WorkerPool {
 public:
  // Returns false, doing nothing, when another call is using the pool.
  bool try_run(unsigned helpers, const std::function<void()>& work) {
    std::unique_lock<std::mutex> in_use(in_use_, std::try_to_lock);
    if (!in_use.owns_lock()) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (threads_.size() < helpers) threads_.emplace_back([this] { serve(); });
      work_ = &work;
      wanted_ = helpers;
      started_ = 0;
      finished_ = 0;
      ++batch_;
    }
    wake_.notify_all();
    work();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return finished_ == wanted_; });
    work_ = nullptr;
    return true;
  }

 private:
  void serve() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return batch_ != seen && started_ < wanted_; });
      seen = batch_;
      ++started_;
      const std::function<void()>* work = work_;
      lock.unlock();
      (*work)();
      lock.lock();
      if (++finished_ == wanted_) done_.notify_one();
    }
  }

  std::mutex in_use_;  // held for the length of a call
  std::mutex mutex_;   // guards what follows
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;  // never joined: they wait for work until the process ends
  const std::function<void()>* work_ = nullptr;
  unsigned wanted_ = 0;    // helpers the call asked for
  unsigned started_ = 0;   // helpers that took the work
  unsigned finished_ = 0;  // helpers that returned from it
  std::uint64_t batch_ = 0;
};

// The pool is never destroyed, since its threads may be waiting when the
// process ends. A child made by fork() has none of them (and perhaps a
// mutex left locked), so it starts a pool of its own.
WorkerPool* the_pool = nullptr;
std::once_flag pool_made;

WorkerPool& pool() {
  std::call_once(pool_made, [] {
    the_pool = new WorkerPool;
    pthread_atfork(nullptr, nullptr, [] { the_pool = new WorkerPool; });
  });
  return *the_pool;
}

}  // namespace

void run_on_threads(unsigned helpers, const std::function<void()>& work) {
  if (helpers == 0) {
    work();
    return;
  }
  if (pool().try_run(helpers, work)) return;
  std::vector<std::jthread> threads;
  threads.reserve(helpers);
  for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
}

}  // namespace veldarin
