// Timing of the processing commands.
#include "commands/timing.h"

#include <chrono>
#include <cstdio>

#include "support/output.h"

namespace veldarin {
namespace {

TimeStamp start_time;
TimeStamp stop_time;

// Reads a clock that never steps back: a wall-clock adjustment between start
// and stop must not turn into a negative or inflated elapsed time.
TimeStamp now() {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
  return {static_cast<long>(since_epoch.count() / 1000), static_cast<int>(since_epoch.count() % 1000)};
}

}  // namespace

void start_timer() { start_time = now(); }
void stop_timer() { stop_time = now(); }

void format_elapsed_time(TimeStamp start, TimeStamp stop, char* text, int size) {
  long seconds = stop.seconds - start.seconds;
  int milliseconds = stop.milliseconds - start.milliseconds;
  if (milliseconds < 0) {
    milliseconds += 1000;
    seconds -= 1;
  }
  int hundredths = (milliseconds + 5) / 10;
  if (hundredths == 100) {
    hundredths = 0;
    seconds += 1;
  }
  std::snprintf(text, static_cast<std::size_t>(size), "  Elapsed time = %ld.%02d seconds\n", seconds,
                hundredths);
}

void print_elapsed_time() {
  char text[64];
  format_elapsed_time(start_time, stop_time, text, sizeof text);
  write_screen(text);
}

}  // namespace veldarin
