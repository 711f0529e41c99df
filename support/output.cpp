// Output to the screen, the log and other streams.
#include "support/output.h"

#include <cstdarg>
#include <cstdlib>
#include <new>
#include <string>

#include <unistd.h>

namespace veldarin {
namespace {

FILE* open_log = nullptr;  // not owned here: LOG opens it, CLOSE closes it
bool screen_is_terminal = false;  // set by buffer_screen_output
thread_local FILE* screen_redirect = nullptr;  // set by ScreenRedirect

void vprint_to(FILE* stream, const char* format, va_list args) {
  std::vfprintf(stream, format, args);
}

}  // namespace

FILE* log_file() { return open_log; }
void set_log_file(FILE* file) { open_log = file; }

void write_to(FILE* stream, std::string_view text) {
  if (stream != nullptr && !text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

FILE* screen_stream() { return screen_redirect != nullptr ? screen_redirect : stderr; }

void write_screen(std::string_view text) { write_to(screen_stream(), text); }
void write_log(std::string_view text) { write_to(open_log, text); }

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

void print_screen(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint_to(screen_stream(), format, args);
  va_end(args);
}

void print_log(const char* format, ...) {
  if (open_log == nullptr) return;
  va_list args;
  va_start(args, format);
  vprint_to(open_log, format, args);
  va_end(args);
}

void print_logged(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (open_log != nullptr) {
    va_list copy;
    va_copy(copy, args);
    vprint_to(open_log, format, copy);
    va_end(copy);
  }
  vprint_to(screen_stream(), format, args);
  va_end(args);
}

void flush_output() {
  std::fflush(stderr);
  if (open_log != nullptr) std::fflush(open_log);
}

void buffer_screen_output() {
  static char buffer[1 << 16];
  screen_is_terminal = isatty(STDERR_FILENO) != 0;
  std::setvbuf(stderr, buffer, screen_is_terminal ? _IOLBF : _IOFBF, sizeof buffer);
}

void show_progress() {
  if (screen_is_terminal) std::fflush(stderr);
}

}  // namespace veldarin

namespace veldarin {

ScreenRedirect::ScreenRedirect(FILE* stream) : previous_(screen_redirect) { screen_redirect = stream; }
ScreenRedirect::~ScreenRedirect() { screen_redirect = previous_; }

ScreenCapture::ScreenCapture() : stream_(open_memstream(&text_, &size_)) {
  if (stream_ == nullptr) throw std::bad_alloc();
  redirect_.emplace(stream_);
}

ScreenCapture::~ScreenCapture() {
  redirect_.reset();
  std::fclose(stream_);
  std::free(text_);
}

std::string ScreenCapture::take() {
  std::fflush(stream_);
  std::string text(text_, size_);
  std::rewind(stream_);
  return text;
}

}  // namespace veldarin
