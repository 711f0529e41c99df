// The program's entry: banner, options, start-up loading and the command loop.
#include "shell/shell.h"

#include <new>

#include "commands/settings.h"
#include "shell/command_loop.h"
#include "shell/dispatcher.h"
#include "shell/options.h"
#include "shell/startup.h"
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

void print_banner() {
  write_screen("VELDARIN TWO-LEVEL PROCESSOR\n");
  print_screen("Version %d.%d.%d (%s)\n", kVersionMajor, kVersionMinor, kVersionRevision,
               kReleaseDate);
}

// Everything after the options: start-up loading, then the command loop until
// EXIT, QUIT or the end of the input.
void run_shell(const Options& options) {
  write_screen("Type ? for help\n");
  load_startup_files(options);
  // Ctrl-C keeps its default effect (ending the program) until everything
  // named on the command line is loaded.
  install_interrupt_handler();
  run_command_loop(dispatch_command);
}

}  // namespace

int run_program(int argc, char** argv) {
  std::set_new_handler(fatal_out_of_memory);
  buffer_screen_output();
  print_banner();
  const Options options = scan_options(argc, argv);
  if (options.had_errors) {
    print_usage();
    flush_output();
    return kExitCommandLineError;
  }
  if (options.comment_char) settings().comment_char = *options.comment_char;
  run_shell(options);
  flush_output();
  return 0;
}

}  // namespace veldarin
