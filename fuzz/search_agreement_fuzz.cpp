// Fuzz driver for the untraced recognizer against the traced one. The bytes
// are the choices of a random grammar (search_agreement.h) and then of up to
// eight forms, each of a class the bytes choose; the first form whose
// untraced results or messages differ from a traced search's ends the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/automaton.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/search_agreement.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "rules/language.h"
#include "rules/rules_reader.h"

namespace {

constexpr std::size_t kMaxForms = 8;
// Small, so that WARNING 806 comes now and then.
constexpr std::size_t kFuzzResultBound = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  fuzz::prepare_process();
  set_result_bound(kFuzzResultBound);
  agreement::ByteChoices choices(fuzz::as_text(data, size));
  const agreement::Grammar grammar = agreement::random_grammar(choices);
  const std::string rules = fuzz::write_input_file("agreement.rul", grammar.rules);
  const std::string lexicon = fuzz::write_input_file("agreement.lex", grammar.lexicon);
  Language language;
  if (load_rules(rules.c_str(), language, ';') == 0 && load_lexicon(lexicon.c_str(), language, ';') == 0) {
    const auto classes = static_cast<std::size_t>(agreement::FormClass::Count);
    for (std::size_t n = 0; n < kMaxForms; ++n) {
      const auto kind = static_cast<agreement::FormClass>(choices.below(classes));
      const std::string form = agreement::random_form(choices, kind);
      // A traced search of a long form takes no dead set and may take long.
      const std::string found = kind == agreement::FormClass::Long
                                    ? agreement::disagreement(form, language, {1})
                                    : agreement::disagreement(form, language, {1, 2, 3});
      if (found.empty()) continue;
      std::fprintf(stderr, "the untraced search disagrees:\n%s%s%s", found.c_str(), grammar.rules.c_str(),
                   grammar.lexicon.c_str());
      std::abort();
    }
  }
  free_lexicon(language);
  free_rules(language);
  return 0;
}
