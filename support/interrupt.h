// Keyboard interrupts. The signal handler only raises a flag; long-running
// work polls it with check_interrupt(), which throws Interrupted so that the
// command loop can unwind the command, report the return and carry on.
#pragma once

namespace veldarin {

// Thrown by check_interrupt(); caught only by the command loop.
struct Interrupted {};

// Installs the handler that raises the flag on Ctrl-C.
void install_interrupt_handler();

// Makes Ctrl-C do nothing (while a console line is typed).
void ignore_interrupts();

// True when Ctrl-C was pressed since the flag was last cleared.
bool interrupt_pending();
void clear_interrupt();

// Raises the flag as the handler does; safe in a signal handler. The pipeline
// mode raises it for SIGTERM too, and again after a search stopped on it, so
// that every search under way stops.
void raise_interrupt();

// Throws Interrupted when an interrupt is pending (and clears the flag).
// Cheap enough to call once per search step.
void check_interrupt();

}  // namespace veldarin
