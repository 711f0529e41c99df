// Command files: the stack of up to three open files that commands are read
// from instead of the console, and the TAKE command that opens them.
#pragma once

#include <array>
#include <cstdio>
#include <memory>

#include "support/file_handle.h"

namespace veldarin {

class CommandFileStack {
 public:
  static constexpr int kMaxDepth = 3;  // files open at once

  bool empty() const { return depth_ == 0; }
  int depth() const { return depth_; }

  // Opens `name` for reading as the new innermost file. Returns false, with
  // nothing pushed, when the file cannot be opened or kMaxDepth are open.
  bool open(const char* name);

  // Closes and drops, innermost first, every file that has ended or can no
  // longer be read.
  void close_finished();

  // Returns the next non-comment line of the innermost file (see read_line),
  // or nullptr when it has ended; it is then closed by close_finished().
  char* next_line(char comment_char);

  // Closes and drops the innermost file, skipping its remaining lines.
  void drop_innermost();

  // Closes every file.
  void clear();

 private:
  struct Entry {
    FileHandle file;
    long line_counter = 0;  // kept by read_line
    bool ended = false;     // read_line has met the end
  };

  bool innermost_finished() const;

  std::array<Entry, kMaxDepth> entries_;
  int depth_ = 0;  // number of open files; entries_[depth_ - 1] is innermost
};

// The one stack of the program.
CommandFileStack& command_files();

// TAKE [file]: opens a command file (default veldarin.tak, type .tak), or
// writes the usage line when `word` is "?". Reports ERROR 112 when three
// files are open and ERROR 109 when the file cannot be opened.
void take_command(const char* word);

}  // namespace veldarin
