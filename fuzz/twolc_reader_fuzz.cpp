// Fuzz driver: the input is a twolc grammar. When it compiles, the rules
// text written for it must load with the rules reader; a compiled grammar
// whose text does not load is a fault, reported by aborting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "notation/twolc_compiler.h"
#include "notation/twolc_grammar.h"
#include "notation/twolc_tables.h"
#include "rules/language.h"
#include "rules/rules_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  fuzz::prepare_process();
  const std::string source(fuzz::as_text(data, size));
  const auto grammar = twolc::read_twolc(source, "input.twol");
  if (!grammar) return 0;
  const auto compiled = twolc::compile_twolc(*grammar, "input.twol");
  if (!compiled) return 0;
  const auto text = twolc::rules_text(*compiled, "input.twol", ';');
  if (!text) return 0;
  Language language;
  if (load_rules_text(*text, "input.twol", language, ';') < 0) std::abort();
  free_rules(language);
  return 0;
}
