// Fuzz driver: the input is a lexicon file, loaded over the rules of the
// English example and then released. INCLUDE may name files of the working
// folder only.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "rules/language.h"
#include "rules/rules_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  fuzz::prepare_process();
  static Language language = [] {
    Language english;
    if (load_rules(VELDARIN_SOURCE_DIR "/examples/english.rul", english, ';') < 0) std::abort();
    return english;
  }();
  const std::string_view text = fuzz::as_text(data, size);
  if (fuzz::names_outside_paths(text)) return 0;
  const std::string name = fuzz::write_input_file("input.lex", text);
  load_lexicon(name.c_str(), language, ';');
  free_lexicon(language);
  return 0;
}
