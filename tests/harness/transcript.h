// Transcript tests: run the built program with arguments, standard input and
// files in a fresh temporary folder, and capture what it writes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veldarin::testing {

// What the program wrote and how it ended.
struct Transcript {
  std::string err;  // standard error, byte for byte
  std::string out;  // standard output: must stay empty
  int status = -1;  // exit status, or -1 when killed by a signal
};

// False in a build with AddressSanitizer, whose shadow memory needs far
// more address space than any limit a test sets.
bool address_space_can_be_limited();

// The reason a test that limits the address space gives when it skips.
inline constexpr const char* kNoAddressSpaceLimit =
    "AddressSanitizer reserves terabytes of address space, so no limit can be set";

// The lines every run begins with.
extern const char* const kBanner;  // banner and "Type ? for help"

// One step of a session at a terminal: once the screen shows `wait_for`
// (searched from where the previous step's text was found), `before_keys`,
// if given, is called with the program's process id, then `keys` are typed.
struct TerminalStep {
  TerminalStep(std::string wait, std::string typed, std::function<void(pid_t)> action = {})
      : wait_for(std::move(wait)), keys(std::move(typed)), before_keys(std::move(action)) {}

  std::string wait_for;
  std::string keys;
  std::function<void(pid_t)> before_keys;
};

// Returns how often `piece` occurs in `text`, occurrences not overlapping.
std::size_t count_occurrences(const std::string& text, std::string_view piece);

// A temporary folder that the program runs in; removed with the object.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(std::string_view name) const;
  void write(std::string_view name, std::string_view content) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

  // Copies a file of the source tree (e.g. "examples/english.rul") in.
  void copy_from_source(std::string_view source_path, std::string_view name) const;

  // Runs the program with `args` (without the program name) and `input` as
  // standard input, in this folder, with EDITOR, SHELL and COMSPEC removed
  // from the environment unless `env` sets them ("NAME=value" entries).
  Transcript run(const std::vector<std::string>& args, std::string_view input = "",
                 const std::vector<std::string>& env = {}) const;

  // Like run(), with the program's address space limited to `bytes`, so that
  // running out of memory can be tested without exhausting the machine.
  // Such tests skip when address_space_can_be_limited() is false.
  Transcript run_with_memory_limit(const std::vector<std::string>& args, std::string_view input,
                                   std::size_t bytes) const;

  // Runs the program on a pseudo-terminal, as a user at a console would:
  // each entry of `typed` is typed (it may hold Ctrl-D, "\x04") once the
  // prompt "VELDARIN>" has been written one more time than before. `err` is
  // the terminal's screen: the terminal's echo of the typed text and the
  // program's output as they interleave, with plain "\n" line ends. The
  // terminal is a plain one (TERM=dumb), on which no line editor runs.
  Transcript run_on_terminal(const std::vector<std::string>& args,
                             const std::vector<std::string>& typed,
                             std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

  // Runs the program on a pseudo-terminal through `steps`, with `env`
  // ("NAME=value" entries, TERM among them) added to the environment. `err`
  // is the screen as run_on_terminal gives it, with the editing sequences
  // and the carriage returns of the terminal settings the program chose.
  Transcript run_on_terminal_steps(const std::vector<std::string>& args,
                                   const std::vector<TerminalStep>& steps,
                                   const std::vector<std::string>& env,
                                   std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

  // Like run(), but sends `signal_number` once
  // standard error contains `marker` (at most `times` times, each time after
  // the marker occurs anew), keeping standard input open until then.
  Transcript run_interrupted(const std::vector<std::string>& args, std::string_view input,
                             std::string_view marker, int times = 1,
                             std::chrono::milliseconds limit = std::chrono::seconds(20),
                             int signal_number = SIGINT) const;

  // Like run(), but sends `signal_number` once standard output has grown to
  // `out_bytes` (the program writes it in blocks), or at the end of `limit`.
  Transcript run_signalled_after_output(const std::vector<std::string>& args,
                                        std::string_view input, std::size_t out_bytes,
                                        int signal_number,
                                        std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

 private:
  // Starts the program on a new pseudo-terminal; returns its pid and sets
  // `terminal` to the terminal's controlling side.
  pid_t start_on_terminal(const std::vector<std::string>& args,
                          const std::vector<std::string>& env, int& terminal) const;

  Transcript run_limited(const std::vector<std::string>& args, std::string_view input,
                         const std::vector<std::string>& env, std::size_t memory_limit) const;

  std::string dir_;
};

}  // namespace veldarin::testing
