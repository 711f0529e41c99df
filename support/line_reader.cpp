// Reading text files line by line.
#include "support/line_reader.h"

#include <cstring>
#include <string>

#include "support/interrupt.h"

namespace veldarin {
namespace {

// The one line buffer of the program. Its capacity only ever grows, so
// ordinary lines are read without touching the heap after the first.
std::string& line_buffer() {
  static std::string buffer = [] {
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

namespace {

// Where the comment of `line` starts, or npos; bytes after `escape` (0: none)
// are skipped.
std::size_t comment_start(const std::string& line, char comment_char, char escape) {
  if (escape == '\0') return line.find(comment_char);
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == escape) {
      ++at;
    } else if (line[at] == comment_char) {
      return at;
    }
  }
  return std::string::npos;
}

// True when the byte at `at` follows an escape byte, counting back over a run
// of escapes (`%%` escapes the second `%`).
bool is_escaped(const std::string& line, std::size_t at, char escape) {
  if (escape == '\0') return false;
  std::size_t run = 0;
  while (at > run && line[at - run - 1] == escape) ++run;
  return run % 2 == 1;
}

char* read_line_with(FILE* file, long& line_counter, char comment_char, char escape) {
  std::string& line = line_buffer();
  for (;;) {
    ++line_counter;
    if (!read_physical_line(file, line)) return nullptr;
    // The text ends at its first zero byte, as every later reader sees it.
    line.resize(std::strlen(line.c_str()));
    bool had_comment = false;
    if (comment_char != '\0') {
      std::size_t cut = comment_start(line, comment_char, escape);
      if (cut != std::string::npos) {
        line.resize(cut);
        had_comment = true;
      }
    }
    std::size_t end = line.size();
    while (end > 0 && is_white(static_cast<unsigned char>(line[end - 1])) &&
           !is_escaped(line, end - 1, escape)) {
      --end;
    }
    line.resize(end);
    // With no comment character every white-only line counts as a comment line.
    if ((had_comment || comment_char == '\0') && line.empty()) continue;
    std::size_t start = 0;
    while (start < line.size() && is_white(static_cast<unsigned char>(line[start]))) ++start;
    return line.data() + start;
  }
}

}  // namespace

char* read_line(FILE* file, long& line_counter, char comment_char) {
  return read_line_with(file, line_counter, comment_char, '\0');
}

char* read_line_escaped(FILE* file, long& line_counter, char comment_char, char escape) {
  return read_line_with(file, line_counter, comment_char, escape);
}

std::string resolve_escapes(std::string_view text, char escape) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == escape && at + 1 < text.size()) ++at;
    out.push_back(text[at]);
  }
  return out;
}

}  // namespace veldarin
