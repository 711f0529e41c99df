// The program's one output path. The screen is standard error; the
// processing commands copy what they show into the open log file, always to
// the log first and then to the screen. Standard output is used only by the
// pipeline mode, for its results and reports (write_to(stdout, ...)).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace veldarin {

#if defined(__GNUC__)
#define VELDARIN_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define VELDARIN_PRINTF(fmt_index, first_arg)
#endif

// The open log file, or nullptr when no log is open. LOG and CLOSE change it.
FILE* log_file();
void set_log_file(FILE* file);

// The stream the screen functions write to: standard error, unless a
// ScreenRedirect of this thread sends the screen elsewhere.
FILE* screen_stream();

// Screen only (standard error).
void write_screen(std::string_view text);
void print_screen(const char* format, ...) VELDARIN_PRINTF(1, 2);
void vprint_screen(const char* format, va_list args);

// Log only; does nothing when no log is open (unless a LogCapture of this
// thread keeps the text).
void write_log(std::string_view text);
void print_log(const char* format, ...) VELDARIN_PRINTF(1, 2);

// Log first (when open), then the screen, with identical bytes.
void write_logged(std::string_view text);
void print_logged(const char* format, ...) VELDARIN_PRINTF(1, 2);

// Any other stream, such as the output file of a FILE command.
void write_to(FILE* stream, std::string_view text);
void print_to(FILE* stream, const char* format, ...) VELDARIN_PRINTF(2, 3);

// Thrown, once, when standard error can no longer be written (a closed pipe,
// a full disk); later screen output is dropped. Caught only by the program's
// entry, which closes the log and output files and ends the program.
struct ScreenLost {};

// Returns the system's reason (an errno value) for the first failed write or
// flush of `stream`, a file other than the screen, or 0 when all succeeded.
int write_error(FILE* stream);

// Flushes and closes `stream`. Returns write_error, or the reason the close
// failed, or 0.
int close_stream(FILE* stream);

// Makes everything written so far visible. Called before the program waits
// for the console or runs another program, and at the end of each command.
// Throws ScreenLost when the screen cannot be written; a failure of the log
// is left for write_error(log_file()).
void flush_output();

// Gives standard error a large buffer so that long listings and traces are
// not written one byte at a time; at a terminal the buffer is written out at
// every end of line, so the user sees each line as soon as it is complete.
void buffer_screen_output();

// Makes a partial line (such as a row of progress dots) visible at once when
// the screen is a terminal; does nothing when standard error is redirected.
void show_progress();

// While it lives, sends this thread's screen output (messages included) to
// `stream`; the previous destination comes back when it ends.
class ScreenRedirect {
 public:
  explicit ScreenRedirect(FILE* stream);
  ~ScreenRedirect();
  ScreenRedirect(const ScreenRedirect&) = delete;
  ScreenRedirect& operator=(const ScreenRedirect&) = delete;

 private:
  FILE* previous_;
};

// The stream the numbered messages (report_message) go to: the screen's,
// unless a MessageRedirect of this thread sends them elsewhere.
FILE* message_stream();
void write_message(std::string_view text);
void print_message(const char* format, ...) VELDARIN_PRINTF(1, 2);
void vprint_message(const char* format, va_list args);

// While it lives, sends this thread's numbered messages to `stream`, wherever
// the rest of the screen output goes: --compare writes its report to
// standard output and its messages to standard error.
class MessageRedirect {
 public:
  explicit MessageRedirect(FILE* stream);
  ~MessageRedirect();
  MessageRedirect(const MessageRedirect&) = delete;
  MessageRedirect& operator=(const MessageRedirect&) = delete;

 private:
  FILE* previous_;
};

// Text written to a stream in memory.
class MemoryText {
 public:
  MemoryText();
  ~MemoryText();
  MemoryText(const MemoryText&) = delete;
  MemoryText& operator=(const MemoryText&) = delete;

  FILE* stream() const { return stream_; }

  // Returns what was written since the start or the last take, and forgets it.
  std::string take();

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  FILE* stream_;
};

// While it lives, keeps this thread's screen output in memory, so that work
// done on several threads can show its messages in the order of its input.
class ScreenCapture {
 public:
  ScreenCapture() : redirect_(text_.stream()) {}

  // Returns what was written since the start or the last take, and forgets it.
  std::string take() { return text_.take(); }

 private:
  MemoryText text_;
  ScreenRedirect redirect_;
};

// While it lives, keeps what this thread writes to the log in memory, whether
// a log is open or not, as ScreenCapture does for the screen. Written later
// with write_log(), the text reaches the log only if one is open then.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Returns what was written since the start or the last take, and forgets it.
  std::string take() { return text_.take(); }

 private:
  MemoryText text_;
  FILE* previous_;
};

}  // namespace veldarin
