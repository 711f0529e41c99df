// The shared folder of benchmark grammars beside the source tree (or
// VELDARIN_BENCH_DIR), which the tests on real grammars read when it is there,
// and a whole file read as bytes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace veldarin::testing {

inline std::filesystem::path bench_folder() {
  if (const char* dir = std::getenv("VELDARIN_BENCH_DIR")) return dir;
  return std::filesystem::path(VELDARIN_SOURCE_DIR) / ".." / "shared" / "bench";
}

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace veldarin::testing
