// Completing a file name typed by the user with a default name and type.
#pragma once

#include <optional>
#include <string>

namespace veldarin {

// The file name for `argument`: a copy of `default_name` when there is no
// argument (nullopt when there is no default either); the argument unchanged
// when its last path component ("/" or "\" separated) holds the first
// character of `default_type`; otherwise the argument followed by the type.
std::optional<std::string> default_file_name(const char* argument, const char* default_name,
                                             const char* default_type);

}  // namespace veldarin
