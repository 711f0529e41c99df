// Fuzz driver: the input is a rules file, loaded and then released.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "rules/language.h"
#include "rules/rules_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  fuzz::prepare_process();
  const std::string name = fuzz::write_input_file("input.rul", fuzz::as_text(data, size));
  Language language;
  load_rules(name.c_str(), language, ';');
  free_rules(language);
  return 0;
}
