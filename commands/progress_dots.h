// Progress dots on the screen for the batch commands (FILE and COMPARE): one
// dot per item, 78 to a row. Dots go to the screen only, never to the log.
#pragma once

#include "support/output.h"

namespace veldarin {

class ProgressDots {
 public:
  static constexpr int kRowWidth = 78;

  // Writes one dot, opening a new row when the current one is full.
  void dot() {
    if (room_ > 0) {
      --room_;
      write_screen(".");
    } else {
      write_screen("\n.");
      room_ = kRowWidth - 1;
    }
    show_progress();
  }

  // Makes the next dot open a new row (after text was printed in full).
  void break_row() { room_ = 0; }

  // Returns true once anything changed the row since the start.
  bool touched() const { return room_ != kRowWidth; }

 private:
  int room_ = kRowWidth;  // dots still allowed on the current row
};

}  // namespace veldarin
