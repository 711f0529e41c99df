// The one stopwatch of the program and the elapsed-time line.
#pragma once

namespace veldarin {

struct TimeStamp {
  long seconds = 0;      // whole seconds since a fixed epoch
  int milliseconds = 0;  // 0..999 within that second
};

void start_timer();
void stop_timer();

// Writes "  Elapsed time = S.HH seconds" for the last start..stop interval
// to the screen only.
void print_elapsed_time();

// The text print_elapsed_time writes for an interval from `start` to `stop`:
// rounded to the nearest hundredth, a half rounded up.
void format_elapsed_time(TimeStamp start, TimeStamp stop, char* text, int size);

}  // namespace veldarin
