// Default names and types of the files a user names.
#include "support/file_names.h"

namespace veldarin {

std::optional<std::string> default_file_name(const char* argument, const char* default_name,
                                             const char* default_type) {
  if (argument == nullptr) {
    if (default_name == nullptr) return std::nullopt;
    return std::string(default_name);
  }
  std::string name(argument);
  const std::size_t separator = name.find_last_of("/\\");
  const std::size_t component = separator == std::string::npos ? 0 : separator + 1;
  // Only the last component is searched, so a dot in a directory name does not count: "a.b/c" with
  // type ".rul" becomes "a.b/c.rul", while "c.txt" is kept as given.
  if (name.find(default_type[0], component) != std::string::npos) return name;
  return name + default_type;
}

}  // namespace veldarin
