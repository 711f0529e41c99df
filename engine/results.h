// Result lists shared by the generator, the recognizer and the commands.
#pragma once

#include <string>
#include <vector>

namespace veldarin {

struct Result {
  std::string form;      // without NULL symbols
  std::string gloss;     // empty for generated forms
  bool matched = false;  // set by COMPARE
};

// Results in the order found; repetitions are kept.
using ResultList = std::vector<Result>;

}  // namespace veldarin
