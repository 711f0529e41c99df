// Numbered diagnostics: the catalogue of every message the program can give
// and the one printer that writes them in the fixed layout.
#pragma once

#include <cstdint>
#include <optional>
#if __cplusplus >= 202002L
#include <span>
#endif
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veldarin {

enum class MessageKind : std::uint8_t { Warning = 0, Error = 1 };

struct MessageRecord {
  std::int16_t code;   // 101..125 commands, 200..245 rules, 300..319 lexicon,
                       // 400..401 comparison, 501..509 twolc,
                       // 800..807 engine, 900 memory
  MessageKind kind;    // fixed for each message
  const char* format;  // printf conversions %s, %c and %d only
};

// Where a message points: a line number and/or a file name, each optional.
struct Place {
  std::optional<long> line;   // none: no " on line" part
  const char* file = nullptr; // not owned; nullptr: no file part
};

inline Place no_place() { return {}; }
inline Place at_line(long line, const char* file) { return {line, file}; }
inline Place in_file(const char* file) { return {std::nullopt, file}; }

// Every message, sorted by code. (Hidden from the C++17 library that
// includes OpenFst's headers, which C++20 no longer compiles.)
#if __cplusplus >= 202002L
std::span<const MessageRecord> message_catalogue();
#endif

// Returns the record of `code`, or nullptr when the catalogue has none.
const MessageRecord* find_message(int code);

// Writes message `code` to the screen (never the log) in the fixed layout:
// "\nERROR %03d" or "\nWARNING %03d", the place, ":\n    ", the text filled
// with the arguments, "\n", and for an ERROR one more "\n". The arguments must
// match the record's conversions (%s: const char*, %c and %d: int).
void report_message(int code, Place where, ...);

// Takes the messages this thread reports while it is installed, as values,
// instead of the screen. Installed with MessageSinkScope.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // `text` is the message as the screen would show it, without the closing
  // "\n" (and, for an ERROR, the blank line) that `ending` holds.
  virtual void take(int code, MessageKind kind, std::string text, std::string_view ending) = 0;
};

// While it lives, this thread's messages go to `sink`; then to where they
// went before.
class MessageSinkScope {
 public:
  explicit MessageSinkScope(MessageSink& sink);
  ~MessageSinkScope();
  MessageSinkScope(const MessageSinkScope&) = delete;
  MessageSinkScope& operator=(const MessageSinkScope&) = delete;

 private:
  MessageSink* previous_;
};

// The messages of one unit of work (a form of the pipeline mode), each
// distinct one kept once in the order first given, with how many times it
// came: a search that meets the same fault at every step gives one message
// with a count, not a copy per step.
class MessageTally : public MessageSink {
 public:
  struct Entry {
    int code;
    MessageKind kind;
    std::string text;  // as take() received it
    std::string ending;
    long count;
  };
  void take(int code, MessageKind kind, std::string text, std::string_view ending) override;
  const std::vector<Entry>& entries() const { return entries_; }
  // Writes each message once to the screen, a repeated one with the line
  // "    (N times)" after its text, and forgets them.
  void write_and_clear();

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// A numbered message as data: the parts report_message would write.
struct CapturedMessage {
  int code;                   // as in the catalogue
  MessageKind kind;
  std::optional<long> line;   // none: the message names no line
  std::string file;           // empty: the message names no file
  std::string text;           // the record's text filled with the arguments
};

// While it lives, keeps the numbered messages this thread reports as values
// instead of writing them to the screen, so that a program using the library
// gets them as data and nothing reaches standard error. Captures nest: the
// innermost keeps the messages.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  // Returns the messages kept since the start or the last take, and forgets them.
  std::vector<CapturedMessage> take() { return std::exchange(messages_, {}); }

 private:
  friend void report_message(int code, Place where, ...);
  std::vector<CapturedMessage> messages_;
  MessageCapture* previous_;
};

// Returns how many ERROR messages this thread has reported so far.
long errors_reported();

// Reports ERROR 900 and ends the program with status 2. Installed as the
// handler for failed allocations.
[[noreturn]] void fatal_out_of_memory();

}  // namespace veldarin
