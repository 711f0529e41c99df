// Output to the screen, the log and other streams.
#include "support/output.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include <unistd.h>

namespace veldarin {
namespace {

FILE* open_log = nullptr;  // not owned here: LOG opens it, CLOSE closes it
bool screen_is_terminal = false;  // set by buffer_screen_output
thread_local FILE* screen_redirect = nullptr;  // set by ScreenRedirect
thread_local FILE* log_redirect = nullptr;     // set by LogCapture
thread_local FILE* message_redirect = nullptr; // set by MessageRedirect

// Where this thread's log output goes: nullptr when no log is open.
FILE* log_stream() { return log_redirect != nullptr ? log_redirect : open_log; }

// A write to the screen failed; ScreenLost was thrown. Atomic, like the
// failures below under their lock: the pipeline's workers write standard
// output and error too, once the forms before theirs are written.
std::atomic<bool> screen_lost{false};
std::mutex failures_lock;

// The first failure of each file written lately: the stream error flag says
// that a write failed, this keeps why. A few entries suffice, since at most
// the log and one FILE output are open at a time.
struct StreamFailure {
  FILE* stream = nullptr;  // not owned; nullptr: a free entry
  int error = 0;           // errno of the first failure
};
std::array<StreamFailure, 4> failures;

StreamFailure* failure_of(FILE* stream) {
  for (StreamFailure& failure : failures) {
    if (failure.stream == stream) return &failure;
  }
  return nullptr;
}

void lose_screen() {
  if (screen_lost.exchange(true)) return;
  throw ScreenLost{};
}

// Records the failure that just happened on `stream`, keeping the first.
void note_failure(FILE* stream) {
  if (stream == stderr) lose_screen();
  const int error = errno != 0 ? errno : EIO;
  const std::lock_guard<std::mutex> lock(failures_lock);
  if (failure_of(stream) != nullptr) return;
  StreamFailure* slot = failure_of(nullptr);
  if (slot == nullptr) slot = &failures[0];
  *slot = {stream, error};
}

bool writable(FILE* stream) { return stream != nullptr && !(stream == stderr && screen_lost); }

void vprint_to(FILE* stream, const char* format, va_list args) {
  if (!writable(stream)) return;
  if (std::vfprintf(stream, format, args) < 0) note_failure(stream);
}

}  // namespace

FILE* log_file() { return open_log; }
void set_log_file(FILE* file) { open_log = file; }

void write_to(FILE* stream, std::string_view text) {
  if (!writable(stream) || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) note_failure(stream);
}

int write_error(FILE* stream) {
  if (std::ferror(stream) == 0) return 0;
  const std::lock_guard<std::mutex> lock(failures_lock);
  const StreamFailure* failure = failure_of(stream);
  return failure != nullptr ? failure->error : EIO;
}

int close_stream(FILE* stream) {
  if (std::fflush(stream) != 0) note_failure(stream);
  int error = write_error(stream);
  {
    const std::lock_guard<std::mutex> lock(failures_lock);
    if (StreamFailure* failure = failure_of(stream)) *failure = {};
  }
  errno = 0;
  if (std::fclose(stream) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

FILE* screen_stream() { return screen_redirect != nullptr ? screen_redirect : stderr; }

void write_screen(std::string_view text) { write_to(screen_stream(), text); }
void write_log(std::string_view text) { write_to(log_stream(), text); }

void write_logged(std::string_view text) {
  write_log(text);
  write_screen(text);
}

void print_to(FILE* stream, const char* format, ...) {
  if (stream == nullptr) return;
  va_list args;
  va_start(args, format);
  vprint_to(stream, format, args);
  va_end(args);
}

void vprint_screen(const char* format, va_list args) { vprint_to(screen_stream(), format, args); }

FILE* message_stream() { return message_redirect != nullptr ? message_redirect : screen_stream(); }
void write_message(std::string_view text) { write_to(message_stream(), text); }
void vprint_message(const char* format, va_list args) { vprint_to(message_stream(), format, args); }
void print_message(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint_to(message_stream(), format, args);
  va_end(args);
}

void print_screen(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint_to(screen_stream(), format, args);
  va_end(args);
}

void print_log(const char* format, ...) {
  FILE* log = log_stream();
  if (log == nullptr) return;
  va_list args;
  va_start(args, format);
  vprint_to(log, format, args);
  va_end(args);
}

void print_logged(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (FILE* log = log_stream()) {
    va_list copy;
    va_copy(copy, args);
    vprint_to(log, format, copy);
    va_end(copy);
  }
  vprint_to(screen_stream(), format, args);
  va_end(args);
}

void flush_output() {
  if (open_log != nullptr && std::fflush(open_log) != 0) note_failure(open_log);
  if (!screen_lost && std::fflush(stderr) != 0) note_failure(stderr);
}

void buffer_screen_output() {
  static char buffer[1 << 16];
  screen_is_terminal = isatty(STDERR_FILENO) != 0;
  std::setvbuf(stderr, buffer, screen_is_terminal ? _IOLBF : _IOFBF, sizeof buffer);
}

void show_progress() {
  if (screen_is_terminal && !screen_lost && std::fflush(stderr) != 0) note_failure(stderr);
}

}  // namespace veldarin

namespace veldarin {

ScreenRedirect::ScreenRedirect(FILE* stream) : previous_(screen_redirect) { screen_redirect = stream; }
ScreenRedirect::~ScreenRedirect() { screen_redirect = previous_; }

MessageRedirect::MessageRedirect(FILE* stream) : previous_(message_redirect) { message_redirect = stream; }
MessageRedirect::~MessageRedirect() { message_redirect = previous_; }

MemoryText::MemoryText() : stream_(open_memstream(&text_, &size_)) {
  if (stream_ == nullptr) throw std::bad_alloc();
}

MemoryText::~MemoryText() {
  std::fclose(stream_);
  std::free(text_);
}

std::string MemoryText::take() {
  std::fflush(stream_);
  std::string text(text_, size_);
  std::rewind(stream_);
  return text;
}

LogCapture::LogCapture() : previous_(log_redirect) { log_redirect = text_.stream(); }
LogCapture::~LogCapture() { log_redirect = previous_; }

}  // namespace veldarin
