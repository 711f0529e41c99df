// The ordered worker pool.
#include "support/ordered_pool.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>

#include "support/messages.h"

namespace veldarin {

// Each worker is given its index before it is added, so the index always equals its position in
// workers_. keep_workers depends on this when it joins from the back. A thread the system refuses
// throws system_error and is never added, so count may exceed workers().
OrderedPool::OrderedPool(int threads) {
  const int count = std::max(threads, 1);
  workers_.reserve(static_cast<std::size_t>(count));
  try {
    for (int i = 0; i < count; ++i) {
      const std::size_t index = workers_.size();
      workers_.emplace_back([this, index] { work(index); });
    }
  } catch (const std::system_error& refused) {
    // The threads that did start took what the limit allowed, stacks and
    // all, and their searches need memory too: half of them are kept.
    keep_workers(workers_.size() / 2);
    // Arguments fill %d, %d, %s: the workers kept after halving, the number asked for, and the
    // system's reason.
    report_message(126, no_place(), workers(), count, std::strerror(refused.code().value()));
  }
}

// Workers whose index is at least `kept` see the new limit when woken and return, and they are
// exactly the ones at the back. With kept 0 (say, one worker started and halved), workers_ ends
// empty and take_oldest runs tasks itself.
void OrderedPool::keep_workers(std::size_t kept) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    kept_workers_ = kept;
  }
  work_ready_.notify_all();
  while (workers_.size() > kept) {
    workers_.back().join();
    workers_.pop_back();
  }
}

OrderedPool::~OrderedPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Setting stopping_ does not end a worker while any slot is unstarted, since its wait then
    // finds a slot, so the queue drains before the joins.
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void OrderedPool::submit(std::unique_ptr<PoolTask> task) {
  auto slot = std::make_shared<Slot>();
  slot->task = std::move(task);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_.push_back(std::move(slot));
  }
  work_ready_.notify_one();
}

// Called with mutex_ held; scanning from the front starts tasks roughly in submission order.
OrderedPool::Slot* OrderedPool::next_unstarted() {
  for (const std::shared_ptr<Slot>& slot : slots_) {
    if (!slot->started) return slot.get();
  }
  return nullptr;
}

void OrderedPool::work(std::size_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Slot* slot = nullptr;
    work_ready_.wait(lock, [&] {
      // The assignment to slot is a side effect of the predicate. When the index is cut, the short
      // circuit leaves slot nullptr.
      return index >= kept_workers_ || (slot = next_unstarted()) != nullptr || stopping_;
    });
    if (slot == nullptr || index >= kept_workers_) return;
    slot->started = true;
    // The slot stays alive: only take_oldest removes it, and only once done.
    lock.unlock();
    // Runs without the lock so other workers can start slots and take_oldest can wait meanwhile.
    run_task(*slot);
    lock.lock();
    slot->done = true;
    task_done_.notify_all();
  }
}

// A thrown exception is stored rather than left to end the worker thread; take_oldest throws it
// again.
void OrderedPool::run_task(Slot& slot) {
  try {
    slot.task->run();
  } catch (...) {
    slot.failure = std::current_exception();
  }
}

bool OrderedPool::oldest_done() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !slots_.empty() && slots_.front()->done;
}

std::unique_ptr<PoolTask> OrderedPool::take_oldest() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (slots_.empty()) return nullptr;
  std::shared_ptr<Slot> oldest = slots_.front();
  if (workers_.empty()) {
    // No worker could be started: the task runs here, on the caller's thread.
    oldest->started = true;
    lock.unlock();
    run_task(*oldest);
    lock.lock();
    oldest->done = true;
  }
  task_done_.wait(lock, [&] { return oldest->done; });
  // The slot is removed only once done, so a worker's raw Slot* never dangles; `oldest` keeps it
  // alive past the pop.
  slots_.pop_front();
  lock.unlock();
  if (oldest->failure) std::rethrow_exception(oldest->failure);
  return std::move(oldest->task);
}

}  // namespace veldarin
