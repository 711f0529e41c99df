// Running the program under test.
#include "tests/harness/transcript.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veldarin::testing {
namespace fs = std::filesystem;

const char* const kBanner =
    "VELDARIN TWO-LEVEL PROCESSOR\n"
    "Version 1.0.0 (12 December 2026)\n"
    "Type ? for help\n";

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string rather than
// an error.
std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// In a child process: sets up the environment and replaces the process by
// the program under test with `args`. Never returns.
[[noreturn]] void exec_program(const std::vector<std::string>& args,
                               const std::vector<std::string>& env) {
  // These three are removed before the entries of env are added, so the child sees them only when
  // env sets them.
  unsetenv("EDITOR");
  unsetenv("SHELL");
  unsetenv("COMSPEC");
  // putenv keeps the pointer it is given, not a copy; the strings stay valid in the child until
  // execv replaces it.
  for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> argv;
  // argv[0] is always veldarin whatever the binary's path, and execv needs the list to end in a
  // null pointer.
  argv.push_back(const_cast<char*>("veldarin"));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(VELDARIN_BINARY, argv.data());
  // Reached only when execv fails; _exit skips the atexit handlers and the stdio buffers copied
  // from the test process, and status 127 marks the failure.
  _exit(127);
}

// Starts the program with stdin from `input_file`, stdout to `out_file` and
// stderr to `err_fd`, its address space limited to `memory_limit` bytes when
// that is not 0. Returns the child's pid.
pid_t start(const std::string& dir, const std::vector<std::string>& args,
            const std::string& input_file, const std::string& out_file, int err_fd,
            const std::vector<std::string>& env, std::size_t memory_limit = 0) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // In the child, the working directory becomes the sandbox before exec, so relative paths in args
  // resolve inside it.
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int in = open(input_file.c_str(), O_RDONLY);
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err_fd, 2);
    if (memory_limit != 0) {
      // Both the soft and the hard limit are set, so the program cannot raise its own; failing to
      // set them ends the child with 127.
      const rlimit limit{memory_limit, memory_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    exec_program(args, env);
  }
  return pid;
}

// A child killed by a signal, such as the SIGKILL sent at a deadline, gives -1.
int exit_status(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}


// Collects the screen until the program closes the terminal or `limit`
// passes, calling `on_screen` after each piece with the screen so far.
template <typename OnScreen>
Transcript watch_terminal(pid_t pid, int terminal, const std::string& out_file,
                          std::chrono::milliseconds limit, OnScreen on_screen) {
  Transcript t;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{terminal, POLLIN, 0};
    // The 50 ms poll timeout keeps the deadline checked even while the program prints nothing.
    if (poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended and closed the terminal
    // The terminal carries the program's standard error, so it goes to err; standard output is
    // read from its file after the child has been waited for.
    t.err.append(buffer, static_cast<std::size_t>(n));
    on_screen(t.err);
  }
  close(terminal);
  int wait_status = 0;
  // waitpid reaps the child before its output file is read, so the file is complete.
  waitpid(pid, &wait_status, 0);
  t.status = exit_status(wait_status);
  t.out = slurp(out_file);
  fs::remove(out_file);
  return t;
}

}  // namespace

// Counts non-overlapping matches, searching on after the end of each: aaaa holds aa twice, not
// three times.
std::size_t count_occurrences(const std::string& text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++n;
  }
  return n;
}

// Builds with AddressSanitizer, detected by either compiler's macro, report false, since that
// runtime reserves a very large address space at start.
bool address_space_can_be_limited() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

Sandbox::Sandbox() {
  std::string pattern = (fs::temp_directory_path() / "veldarin-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the string itself, so pattern then holds the new directory's
  // name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  // The error code keeps a failed removal from throwing in the destructor.
  fs::remove_all(dir_, ignored);
}

std::string Sandbox::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

void Sandbox::write(std::string_view name, std::string_view content) const {
  fs::path file = path(name);
  // Parent directories are made first, so a name may contain subdirectories.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string Sandbox::read(std::string_view name) const { return slurp(path(name)); }

bool Sandbox::exists(std::string_view name) const { return fs::exists(path(name)); }

void Sandbox::copy_from_source(std::string_view source_path, std::string_view name) const {
  // A missing source file gives an empty file in the sandbox, since slurp then returns an empty
  // string.
  write(name, slurp(std::string(VELDARIN_SOURCE_DIR) + "/" + std::string(source_path)));
}

Transcript Sandbox::run(const std::vector<std::string>& args, std::string_view input,
                        const std::vector<std::string>& env) const {
  // A memory limit of 0 means none.
  return run_limited(args, input, env, 0);
}

Transcript Sandbox::run_with_memory_limit(const std::vector<std::string>& args,
                                          std::string_view input, std::size_t bytes) const {
  return run_limited(args, input, {}, bytes);
}

Transcript Sandbox::run_limited(const std::vector<std::string>& args, std::string_view input,
                                const std::vector<std::string>& env,
                                std::size_t memory_limit) const {
  // Input, output and error go through fixed names in the sandbox, removed once read, so
  // successive runs in one sandbox start afresh.
  const std::string input_file = dir_ + "/.stdin";
  const std::string out_file = dir_ + "/.stdout";
  const std::string err_file = dir_ + "/.stderr";
  write(".stdin", input);
  int err_fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = start(dir_, args, input_file, out_file, err_fd, env, memory_limit);
  // The parent closes its copy of the error file right after forking; only the child keeps it
  // open.
  close(err_fd);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  Transcript t;
  t.status = exit_status(wait_status);
  t.err = slurp(err_file);
  t.out = slurp(out_file);
  fs::remove(input_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return t;
}

pid_t Sandbox::start_on_terminal(const std::vector<std::string>& args,
                                 const std::vector<std::string>& env, int& terminal) const {
  const std::string out_file = dir_ + "/.stdout";
  // forkpty gives the child the terminal as its standard input, output and error; it then swaps
  // output for a file, leaving input and error on the terminal.
  pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(127);
    // Plain line ends on the screen, so that it compares like the others.
    termios settings{};
    if (tcgetattr(0, &settings) != 0) _exit(127);
    // Clearing OPOST stops the terminal turning each newline into carriage return and newline.
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (tcsetattr(0, TCSANOW, &settings) != 0) _exit(127);
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    exec_program(args, env);
  }
  return pid;
}

Transcript Sandbox::run_on_terminal_steps(const std::vector<std::string>& args,
                                          const std::vector<TerminalStep>& steps,
                                          const std::vector<std::string>& env,
                                          std::chrono::milliseconds limit) const {
  int terminal = -1;
  const pid_t pid = start_on_terminal(args, env, terminal);
  std::size_t next = 0;
  // Each step's text is searched for only after the end of the previous match, so a text printed
  // again counts as new; one piece of screen may complete several steps.
  std::size_t searched_from = 0;
  return watch_terminal(pid, terminal, dir_ + "/.stdout", limit, [&](const std::string& screen) {
    while (next < steps.size()) {
      const std::size_t at = screen.find(steps[next].wait_for, searched_from);
      if (at == std::string::npos) return;
      searched_from = at + steps[next].wait_for.size();
      // before_keys, when set, receives the child's pid before the keys are typed.
      if (steps[next].before_keys) steps[next].before_keys(pid);
      const std::string& keys = steps[next++].keys;
      if (::write(terminal, keys.data(), keys.size()) < 0) return;
    }
  });
}

Transcript Sandbox::run_on_terminal(const std::vector<std::string>& args,
                                   const std::vector<std::string>& typed,
                                   std::chrono::milliseconds limit) const {
  int terminal = -1;
  // A terminal without cursor movement: the program reads plain lines.
  const pid_t pid = start_on_terminal(args, {"TERM=dumb"}, terminal);
  std::size_t next = 0;
  return watch_terminal(pid, terminal, dir_ + "/.stdout", limit, [&](const std::string& screen) {
    // typed[n] is sent once the screen shows n+1 prompts: the first line after the first prompt,
    // the second after the second.
    while (next < typed.size() && count_occurrences(screen, "VELDARIN>") > next) {
      const std::string& text = typed[next++];
      if (::write(terminal, text.data(), text.size()) < 0) break;
    }
  });
}

Transcript Sandbox::run_interrupted(const std::vector<std::string>& args, std::string_view input,
                                    std::string_view marker, int times,
                                    std::chrono::milliseconds limit, int signal_number) const {
  const std::string input_file = dir_ + "/.stdin";
  const std::string out_file = dir_ + "/.stdout";
  write(".stdin", input);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = start(dir_, args, input_file, out_file, pipe_fds[1], {});
  // Closing the parent's write end lets read return 0 once the child has ended.
  close(pipe_fds[1]);
  Transcript t;
  int sent = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    t.err.append(buffer, static_cast<std::size_t>(n));
    // Signals the program each time the marker count passes the number already sent, up to times:
    // with times 2, the first and second marker each bring one signal.
    if (sent < times && count_occurrences(t.err, marker) > static_cast<std::size_t>(sent)) {
      kill(pid, signal_number);
      ++sent;
    }
  }
  close(pipe_fds[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  t.status = exit_status(wait_status);
  t.out = slurp(out_file);
  fs::remove(input_file);
  fs::remove(out_file);
  return t;
}

Transcript Sandbox::run_signalled_after_output(const std::vector<std::string>& args,
                                               std::string_view input, std::size_t out_bytes,
                                               int signal_number,
                                               std::chrono::milliseconds limit) const {
  const std::string input_file = dir_ + "/.stdin";
  const std::string out_file = dir_ + "/.stdout";
  const std::string err_file = dir_ + "/.stderr";
  write(".stdin", input);
  const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err < 0) throw std::runtime_error("cannot create " + err_file);
  const pid_t pid = start(dir_, args, input_file, out_file, err, {});
  close(err);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int wait_status = 0;
  bool sent = false;
  // Polls every millisecond without blocking until the child has ended, sending the signal once:
  // when standard output reaches out_bytes or the deadline passes.
  while (waitpid(pid, &wait_status, WNOHANG) == 0) {
    std::error_code ignored;
    // Before the program creates its output file the size query fails; the error is kept in
    // ignored and the size is not used.
    const auto size = fs::file_size(out_file, ignored);
    if (!sent && ((!ignored && size >= out_bytes) || std::chrono::steady_clock::now() > deadline)) {
      kill(pid, signal_number);
      sent = true;
    }
    usleep(1000);
  }
  Transcript t;
  t.status = exit_status(wait_status);
  t.out = slurp(out_file);
  t.err = slurp(err_file);
  fs::remove(input_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return t;
}

}  // namespace veldarin::testing
