// Fuzz driver for the command loop: the input is a command file, run from
// the first line to its end with every setting back at its default. SYSTEM,
// "!" and EDIT run nothing: the system() of this program does nothing.
#include <cstddef>
#include <cstdint>

#include "commands/commands.h"
#include "commands/settings.h"
#include "engine/automaton.h"
#include "fuzz/fuzz_support.h"
#include "shell/command_files.h"
#include "shell/command_loop.h"
#include "shell/dispatcher.h"

extern "C" int system(const char*) { return 0; }

namespace {

// Enough to reach the bound now and then without slowing every run.
constexpr std::size_t kFuzzResultBound = 500;

// One turn while a command file is open; the console is never read.
int command_file_turn() {
  veldarin::CommandFileStack& files = veldarin::command_files();
  files.close_finished();
  return files.empty() ? 0 : veldarin::dispatch_command();
}

void reset_program_state() {
  using namespace veldarin;
  finish_log();
  command_files().clear();
  new_language();
  settings() = Settings{};
  set_result_bound(kFuzzResultBound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  fuzz::prepare_process();
  const std::string_view text = fuzz::as_text(data, size);
  if (fuzz::names_outside_paths(text)) return 0;
  reset_program_state();
  fuzz::restore_working_folder();
  const std::string name = fuzz::write_input_file("input.tak", text);
  if (!command_files().open(name.c_str())) return 0;
  run_command_loop(command_file_turn);
  reset_program_state();
  return 0;
}
