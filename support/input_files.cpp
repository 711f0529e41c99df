// Input files and the register of open command files.
#include "support/input_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace veldarin {
namespace {

// Built on first use and holding bare pointers only, so a file must be unregistered when it is
// closed; otherwise names_command_file would fstat a closed stream.
std::vector<FILE*>& command_file_register() {
  static std::vector<FILE*> files;  // not owned: the command-file stack owns them
  return files;
}

}  // namespace

FILE* open_input_file(const char* name) {
  FILE* file = std::fopen(name, "r");
  if (file == nullptr) return nullptr;
  struct stat status {};
  // fopen can succeed on a directory; fstat catches it, and errno is set after fclose so that
  // fclose cannot overwrite the reason.
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

bool is_same_file(FILE* open_file, const char* name) {
  struct stat open_status {};
  struct stat named_status {};
  if (fstat(fileno(open_file), &open_status) != 0) return false;
  if (stat(name, &named_status) != 0) return false;
  // Device and inode together identify the file; when either stat fails the answer is false, so a
  // name that does not exist yet never matches.
  return open_status.st_dev == named_status.st_dev && open_status.st_ino == named_status.st_ino;
}

void register_command_file(FILE* file) { command_file_register().push_back(file); }

// std::erase removes every entry equal to the pointer, so a file registered twice goes with one
// call.
void unregister_command_file(FILE* file) { std::erase(command_file_register(), file); }

bool names_command_file(const char* name) {
  const std::vector<FILE*>& files = command_file_register();
  // Each registered file costs one stat of `name`, and the search stops at the first match.
  return std::any_of(files.begin(), files.end(),
                     [name](FILE* file) { return is_same_file(file, name); });
}

}  // namespace veldarin
