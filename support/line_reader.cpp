// Reading text files line by line.
#include "support/line_reader.h"

#include <cstring>
#include <string>

#include "support/interrupt.h"

namespace veldarin {
namespace {

// The line buffer of this thread (the library loads grammars on several
// threads at once). Its capacity only ever grows, so ordinary lines are read
// without touching the heap after the first.
std::string& line_buffer() {
  thread_local std::string buffer = [] {
    std::string b;
    b.reserve(255);
    return b;
  }();
  return buffer;
}

// A line may be endless (a device such as /dev/zero): an interrupt is looked
// for each time the line grows by this many bytes.
constexpr std::size_t kInterruptCheckBytes = 1 << 16;

// Reads one physical line without its newline into `line`. Returns false when
// the end of the file came before any character.
bool read_physical_line(FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = getc_unlocked(file)) != EOF && c != '\n') {
    line.push_back(static_cast<char>(c));
    if (line.size() % kInterruptCheckBytes == 0) check_interrupt();
  }
  return !(c == EOF && line.empty());
}

}  // namespace

bool is_white(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char* read_line(FILE* file, long& line_counter, char comment_char) {
  std::string& line = line_buffer();
  for (;;) {
    ++line_counter;
    if (!read_physical_line(file, line)) return nullptr;
    // The text ends at its first zero byte, as every later reader sees it.
    line.resize(std::strlen(line.c_str()));
    bool had_comment = false;
    if (comment_char != '\0') {
      std::size_t cut = line.find(comment_char);
      if (cut != std::string::npos) {
        line.resize(cut);
        had_comment = true;
      }
    }
    std::size_t end = line.size();
    while (end > 0 && is_white(static_cast<unsigned char>(line[end - 1]))) --end;
    line.resize(end);
    // With no comment character every white-only line counts as a comment line.
    if ((had_comment || comment_char == '\0') && line.empty()) continue;
    std::size_t start = 0;
    while (start < line.size() && is_white(static_cast<unsigned char>(line[start]))) ++start;
    return line.data() + start;
  }
}

}  // namespace veldarin
