// The command loop and its recovery from a keyboard interrupt: an interrupt
// abandons the running command, and the loop reports the return and goes on
// with the next command.
#pragma once

namespace veldarin {

// Calls `turn` until it returns 0, flushing the output and checking that the
// log could be written after each call. An Interrupted thrown by `turn`, or
// an interrupt still pending when a turn begins, is reported by
// recover_from_interrupt() and the loop goes on.
void run_command_loop(int (*turn)());

// Closes the output file of an abandoned FILE command, if one is open, and
// writes the line that tells the user the command was abandoned.
void recover_from_interrupt();

}  // namespace veldarin
