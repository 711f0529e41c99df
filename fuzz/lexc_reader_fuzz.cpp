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

namespace {

constexpr const char* kRules =
    "SYMBOLS {A} > >> %;\n"
    "ALPHABET a e i k t l r p {A} > >> %;\n"
    "NULL 0\nANY @\nBOUNDARY #\n"
    "SUBSET Front e i\n"
    "RULE \"pairs\" 1 14\n"
    " a e i k t l r p {A} {A} > >> %; @\n"
    " a e i k t l r p a   e   0 0  %; @\n"
    " 1: 1 1 1 1 1 1 1 1 1 1 1 1 1  1\n"
    "RULE \"{A} harmony\" 2 5\n"
    " Front a {A} {A} @\n"
    " @     @ a   e   @\n"
    " 1: 2 1 1 0 1\n"
    " 2: 2 1 0 2 2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  fuzz::prepare_process();
  static const Language rules = [] {
    Language language;
    const std::string name = fuzz::write_input_file("symbols.rul", kRules);
    if (load_rules(name.c_str(), language, ';') < 0) std::abort();
    return language;
  }();
  Language language = rules;
  const std::string name = fuzz::write_input_file("input.lexc", fuzz::as_text(data, size));
  load_lexc_lexicon(name.c_str(), language);
  free_lexicon(language);
  return 0;
}
