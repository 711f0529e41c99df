// The command loop.
#include "shell/command_loop.h"

#include <cstdio>

#include "commands/commands.h"
#include "commands/settings.h"
#include "support/interrupt.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Runs one turn; an interrupt found before it or thrown out of it is
// recovered from here. Returns what the turn returned, 1 after a recovery.
int guarded_turn(int (*turn)()) {
  try {
    // An interrupt that came after the last check of the previous command is
    // acted on now, before the next command can start.
    check_interrupt();
    return turn();
  } catch (const Interrupted&) {
    recover_from_interrupt();
    return 1;
  }
}

}  // namespace

void recover_from_interrupt() {
  Settings& current = settings();
  if (current.file_output != nullptr) {
    FILE* output = current.file_output;
    current.file_output = nullptr;
    close_stream(output);  // whatever it holds is abandoned with the command
  }
  write_screen("\nRETURNING TO VELDARIN COMMAND PROCESSING\n");
}

void run_command_loop(int (*turn)()) {
  for (;;) {
    const int go_on = guarded_turn(turn);
    flush_output();
    check_log_file();
    if (go_on == 0) return;
  }
}

}  // namespace veldarin
