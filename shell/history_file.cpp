// Reading and saving the console history file.
#include "shell/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/file_handle.h"

namespace veldarin {
namespace {

// In the file each line is a prompt's tag, a tab and an entered line.
const char* tag_of(const std::string& prompt) {
  if (prompt == "generator>>") return "g";
  if (prompt == "recognizer>>") return "r";
  return "c";
}

const char* prompt_of(std::string_view tag) {
  if (tag == "g") return "generator>>";
  if (tag == "r") return "recognizer>>";
  return "VELDARIN>";
}

std::string system_reason() { return std::strerror(errno); }

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to `size` bytes at `offset`; returns what was read.
std::string read_at(int fd, off_t offset, std::size_t size) {
  std::string text(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, text.data() + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

// Writes every line of `histories` to `file`; false when a write failed.
bool write_histories(const Histories& histories, FILE* file) {
  for (const auto& [prompt, lines] : histories) {
    for (const std::string& line : lines) {
      std::fputs(tag_of(prompt), file);
      std::fputc('\t', file);
      std::fwrite(line.data(), 1, line.size(), file);
      std::fputc('\n', file);
    }
  }
  return std::fflush(file) == 0 && std::ferror(file) == 0;
}

// Why `file_name` must not be replaced, or nullopt when it may be: it is a
// regular file or does not exist yet. lstat, so a link is seen as a link.
std::optional<std::string> why_not_replaceable(const std::string& file_name) {
  struct stat status {};
  if (lstat(file_name.c_str(), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return system_reason();
  }
  if (!S_ISREG(status.st_mode)) return std::string("not a regular file");
  return std::nullopt;
}

}  // namespace

void remember(PromptHistory& history, const std::string& line) {
  if (line.empty() || (!history.empty() && history.back() == line)) return;
  history.push_back(line);
  if (history.size() > kHistoryLength) history.pop_front();
}

Histories parse_histories(std::string_view text, bool starts_inside_a_line) {
  Histories histories;
  if (starts_inside_a_line) {
    const std::size_t first_end = text.find('\n');
    text.remove_prefix(first_end == std::string_view::npos ? text.size() : first_end + 1);
  }
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t tab = line.find('\t');
    // An empty entry is never kept, and makes no prompt's history.
    if (tab == std::string_view::npos || tab + 1 == line.size()) continue;
    remember(histories[prompt_of(line.substr(0, tab))], std::string(line.substr(tab + 1)));
  }
  return histories;
}

Histories load_histories(const std::string& file_name) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  const Descriptor file(open(file_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  const auto size = static_cast<std::size_t>(status.st_size);
  const std::size_t tail = std::min(size, kHistoryTailBytes);
  const off_t offset = static_cast<off_t>(size - tail);
  return parse_histories(read_at(file.get(), offset, tail), offset > 0);
}

std::optional<std::string> save_histories(const Histories& histories, const std::string& file_name) {
  if (std::optional<std::string> reason = why_not_replaceable(file_name)) return reason;
  // mkstemp creates the file with O_EXCL and mode 0600 under a name of its
  // own choosing: no link or file planted beforehand can receive the lines.
  std::string temporary = file_name + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return system_reason();
  FileHandle file(fdopen(fd, "w"));
  if (!file) {
    const std::string reason = system_reason();
    close(fd);
    unlink(temporary.c_str());
    return reason;
  }
  const bool written = write_histories(histories, file.get());
  const int write_error = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), file_name.c_str()) != 0) {
    const std::string reason = std::strerror(written ? errno : write_error);
    unlink(temporary.c_str());
    return reason;
  }
  return std::nullopt;
}

}  // namespace veldarin
