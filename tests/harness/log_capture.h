// Unit tests of code that copies its output to the log: opens a temporary
// log file while it lives and hands back what was written to it.
#pragma once

#include <cstdio>
#include <string>

#include "support/output.h"

namespace veldarin::testing {

class LogCapture {
 public:
  LogCapture() : file_(std::tmpfile()) { set_log_file(file_); }
  ~LogCapture() {
    set_log_file(nullptr);
    std::fclose(file_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Returns everything written to the log so far.
  std::string text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string content;
    for (int c; (c = std::fgetc(file_)) != EOF;) content += static_cast<char>(c);
    return content;
  }

 private:
  FILE* file_;
};

}  // namespace veldarin::testing
