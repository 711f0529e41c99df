// Keyboard interrupt flag and handler.
#include "support/interrupt.h"

#include <csignal>

namespace veldarin {
namespace {

volatile std::sig_atomic_t interrupt_flag = 0;

extern "C" void on_interrupt(int) { interrupt_flag = 1; }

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

bool interrupt_pending() { return interrupt_flag != 0; }
void clear_interrupt() { interrupt_flag = 0; }

void check_interrupt() {
  if (interrupt_flag != 0) {
    interrupt_flag = 0;
    throw Interrupted{};
  }
}

}  // namespace veldarin
