// Shared set-up of the fuzz drivers.
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/output.h"

namespace veldarin::fuzz {

void prepare_process() {
  // Set-up runs once per process; later calls return at once and keep the folder and redirections
  // of the first.
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::string folder = (std::filesystem::temp_directory_path() / "veldarin-fuzz-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of folder in place, so chdir then enters the folder just made.
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) std::abort();
  if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
  restore_working_folder();
  buffer_screen_output();
}

std::string write_input_file(const char* name, std::string_view bytes) {
  FILE* file = std::fopen(name, "wb");
  // Failing to open the file aborts the process, since the readers take their input by this name.
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return name;
}

void restore_working_folder() {
  namespace fs = std::filesystem;
  // The working folder is emptied first, subfolders too, because copy_file with default options
  // fails on a name that already exists.
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path())) {
    fs::remove_all(entry.path());
  }
  for (const fs::directory_entry& entry :
       fs::directory_iterator(VELDARIN_SOURCE_DIR "/examples")) {
    // The language files; examples/library holds programs, not languages.
    if (entry.is_regular_file()) fs::copy_file(entry.path(), entry.path().filename());
  }
}

bool names_outside_paths(std::string_view bytes) { return bytes.find('/') != std::string_view::npos; }

}  // namespace veldarin::fuzz
