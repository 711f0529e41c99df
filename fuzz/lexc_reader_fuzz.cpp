// Fuzz driver: the input is a lexc lexicon, loaded over a small language
// whose rules declare symbols of several characters, and then released. The
// load may add characters to the alphabet, so each run starts from a copy
// of the language as its rules left it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "lexicon/lexicon.h"
#include "notation/lexc_reader.h"
#include "rules/language.h"
#include "rules/rules_reader.h"
#include "tests/transcripts/symbols_language.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  fuzz::prepare_process();
  static const Language rules = [] {
    Language language;
    const std::string name = fuzz::write_input_file("symbols.rul", veldarin::testing::kSymbolRules);
    if (load_rules(name.c_str(), language, ';') < 0) std::abort();
    return language;
  }();
  Language language = rules;
  const std::string name = fuzz::write_input_file("input.lexc", fuzz::as_text(data, size));
  load_lexc_lexicon(name.c_str(), language);
  free_lexicon(language);
  return 0;
}
