// The program's entry: banner, options, start-up loading and the command loop.
#include "shell/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "commands/commands.h"
#include "commands/settings.h"
#include "notation/twolc_load.h"
#include "shell/command_loop.h"
#include "shell/dispatcher.h"
#include "shell/line_editor.h"
#include "shell/options.h"
#include "shell/pipeline.h"
#include "shell/startup.h"
#include "support/console.h"
#include "support/interrupt.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;
constexpr const char* kReleaseDate = "12 December 2026";

constexpr int kExitCommandLineError = 2;
constexpr int kExitScreenLost = 4;  // standard error could not be written
constexpr int kExitInputFailed = 1;  // standard input could not be read

// Gives each of descriptors 0-2 that is closed a null device, so that no file
// the program opens later becomes its standard input or error by accident.
void open_missing_standard_streams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are open, so the lowest free one is this one.
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != descriptor && opened >= 0) close(opened);
  }
}

// After the screen is lost: what was written to the log and to the output
// of a running FILE command is kept, though nothing can be said about it.
void close_files_quietly() {
  if (FILE* log = log_file()) {
    set_log_file(nullptr);
    close_stream(log);
  }
  if (FILE* output = settings().file_output) {
    settings().file_output = nullptr;
    close_stream(output);
  }
}

void print_banner() {
  write_screen("VELDARIN TWO-LEVEL PROCESSOR\n");
  print_screen("Version %d.%d.%d (%s)\n", kVersionMajor, kVersionMinor, kVersionRevision,
               kReleaseDate);
}

void print_version(FILE* stream) {
  print_to(stream, "veldarin %d.%d.%d (%s)\n", kVersionMajor, kVersionMinor, kVersionRevision,
           kReleaseDate);
}

// Scans the options with their error lines held back, so that the banner can
// still come first or be left out.
Options scan_options_quietly(int argc, char** argv, std::string& error_lines) {
  ScreenCapture capture;
  Options options = scan_options(argc, argv);
  error_lines = capture.take();
  return options;
}

// --help or --version, on standard output as GNU programs have them.
int show_help_or_version(const Options& options) {
  if (options.help) {
    print_help(stdout);
  } else {
    print_version(stdout);
  }
  return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
}

bool shows_banner(const Options& options) {
  return !options.quiet && !options.help && !options.version && !wants_pipeline(options) &&
         !options.compile_rules_file;
}

// --compile-rules: the compiled rules text on standard output.
int compile_rules(const Options& options) {
  const char comment_char = settings().comment_char;
  const std::optional<std::string> text =
      twolc_rules_text(options.compile_rules_file->c_str(), comment_char);
  flush_output();
  if (!text) return kExitFailure;
  write_to(stdout, *text);
  return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
}

// Everything after the options: start-up loading, then the command loop until
// EXIT, QUIT or the end of the input.
void run_shell(const Options& options) {
  if (!options.quiet) write_screen("Type ? for help\n");
  load_startup_files(options);
  // Ctrl-C keeps its default effect (ending the program) until everything
  // named on the command line is loaded.
  install_interrupt_handler();
  const std::unique_ptr<LineEditor> editor = open_line_editor();
  set_line_editor(editor.get());
  run_command_loop(dispatch_command);
  set_line_editor(nullptr);
}

// The whole run once the standard streams are in place; returns the status.
int run_program_to_end(int argc, char** argv) {
  std::set_new_handler(fatal_out_of_memory);
  buffer_screen_output();
  std::string error_lines;
  const Options options = scan_options_quietly(argc, argv, error_lines);
  if (shows_banner(options)) print_banner();
  if (options.had_errors) {
    write_screen(error_lines);
    print_usage();
    flush_output();
    return kExitCommandLineError;
  }
  if (options.help || options.version) return show_help_or_version(options);
  if (options.comment_char) settings().comment_char = *options.comment_char;
  if (options.threads) settings().threads = *options.threads;
  if (options.compile_rules_file) return compile_rules(options);
  if (wants_pipeline(options)) {
    const int status = run_pipeline(options);
    flush_output();
    return status;
  }
  run_shell(options);
  finish_log();
  flush_output();
  return console_input_error() == 0 ? kExitSuccess : kExitInputFailed;
}

}  // namespace

int run_program(int argc, char** argv) {
  open_missing_standard_streams();
  // A reader of the screen or a FILE output that goes away must not end the
  // program before the log is closed: the failed write is handled instead.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return run_program_to_end(argc, argv);
  } catch (const ScreenLost&) {
    close_files_quietly();
    return kExitScreenLost;
  }
}

}  // namespace veldarin
