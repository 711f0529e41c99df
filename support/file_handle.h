// An owning handle for a C stream: the file is closed when the handle goes,
// also when an error or an interrupt unwinds the code that opened it.
#pragma once

#include <cstdio>
#include <memory>

namespace veldarin {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

using FileHandle = std::unique_ptr<FILE, FileCloser>;

}  // namespace veldarin
