// The ordered worker pool.
#include "support/ordered_pool.h"

#include <algorithm>

namespace veldarin {

OrderedPool::OrderedPool(int threads) {
  const int count = std::max(threads, 1);
  workers_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

OrderedPool::~OrderedPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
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

OrderedPool::Slot* OrderedPool::next_unstarted() {
  for (const std::shared_ptr<Slot>& slot : slots_) {
    if (!slot->started) return slot.get();
  }
  return nullptr;
}

void OrderedPool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Slot* slot = nullptr;
    work_ready_.wait(lock, [&] { return (slot = next_unstarted()) != nullptr || stopping_; });
    if (slot == nullptr) return;
    slot->started = true;
    // The slot stays alive: only take_oldest removes it, and only once done.
    lock.unlock();
    try {
      slot->task->run();
    } catch (...) {
      slot->failure = std::current_exception();
    }
    lock.lock();
    slot->done = true;
    task_done_.notify_all();
  }
}

std::unique_ptr<PoolTask> OrderedPool::take_oldest() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (slots_.empty()) return nullptr;
  std::shared_ptr<Slot> oldest = slots_.front();
  task_done_.wait(lock, [&] { return oldest->done; });
  slots_.pop_front();
  lock.unlock();
  if (oldest->failure) std::rethrow_exception(oldest->failure);
  return std::move(oldest->task);
}

}  // namespace veldarin
