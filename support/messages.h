// Numbered diagnostics: the catalogue of every message the program can give
// and the one printer that writes them in the fixed layout.
#pragma once

#include <cstdint>
#include <optional>
#if __cplusplus >= 202002L
#include <span>
#endif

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

// Returns how many ERROR messages this thread has reported so far.
long errors_reported();

// Reports ERROR 900 and ends the program with status 2. Installed as the
// handler for failed allocations.
[[noreturn]] void fatal_out_of_memory();

}  // namespace veldarin
