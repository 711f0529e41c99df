// Keyboard interrupt flag and handler.
#include "support/interrupt.h"

#include <atomic>
#include <csignal>

namespace veldarin {
namespace {

// Atomic, since the worker threads of a FILE command test it and clear it
// while other threads do; lock-free, so the signal handler may set it.
std::atomic<int> interrupt_flag{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_interrupt(int) { interrupt_flag.store(1, std::memory_order_relaxed); }

}  // namespace

void install_interrupt_handler() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

void ignore_interrupts() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool interrupt_pending() { return interrupt_flag.load(std::memory_order_relaxed) != 0; }
void clear_interrupt() { interrupt_flag.store(0, std::memory_order_relaxed); }
void raise_interrupt() { interrupt_flag.store(1, std::memory_order_relaxed); }

void check_interrupt() {
  if (interrupt_flag.load(std::memory_order_relaxed) != 0) {
    interrupt_flag.store(0, std::memory_order_relaxed);
    throw Interrupted{};
  }
}

}  // namespace veldarin
