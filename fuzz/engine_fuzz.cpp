// Fuzz driver for the engine. The input is an options byte (bits 0-1: the
// tracing level, bit 2: LIMIT), then a rules file, a lexicon file and forms,
// one a line, the three parts separated by lines holding "%%". Each form is
// generated and recognized over the language the two files make, taken as an
// analysis to generate from and as a surface form to explain; a form with a
// blank is also a lexical and a surface form for the pair test.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/automaton.h"
#include "engine/generator.h"
#include "engine/pair_test.h"
#include "engine/recognizer.h"
#include "engine/synthesis.h"
#include "engine/why_not.h"
#include "fuzz/fuzz_support.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "rules/language.h"
#include "rules/rules_reader.h"

namespace {

constexpr std::string_view kSeparator = "\n%%\n";
constexpr std::size_t kMaxForms = 8;
constexpr std::size_t kMaxFormLength = 48;
// Enough to reach the bound now and then without slowing every run.
constexpr std::size_t kFuzzResultBound = 500;

// Cuts the part up to the next separator off the front of `rest`.
std::string_view next_part(std::string_view& rest) {
  const std::size_t end = rest.find(kSeparator);
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + kSeparator.size());
  return part;
}

// Alignments a pair test tries at most in a run, to keep runs short.
constexpr std::size_t kMaxAlignmentsTried = 2000;

void run_workbench(const std::string& form, const veldarin::Language& language, bool limit) {
  veldarin::synthesize(form, language, limit);
  veldarin::explain_surface_form(form, "", language, 3);
  veldarin::explain_surface_form(form, form, language, 3);
  const std::size_t blank = form.find(' ');
  if (blank == std::string::npos) return;
  const std::string_view lexical = std::string_view(form).substr(0, blank);
  const std::string_view surface = std::string_view(form).substr(blank + 1);
  if (lexical.size() == surface.size()) veldarin::test_alignment(lexical, surface, language);
  veldarin::closest_alignments(lexical, surface, language, 3, kMaxAlignmentsTried);
}

void run_forms(std::string_view forms, const veldarin::Language& language, bool limit, int level) {
  std::size_t count = 0;
  while (!forms.empty() && count++ < kMaxForms) {
    const std::size_t end = forms.find('\n');
    const std::string form(forms.substr(0, std::min(end, kMaxFormLength)));
    forms = end == std::string_view::npos ? std::string_view() : forms.substr(end + 1);
    veldarin::generate(form, language, limit, level);
    veldarin::recognize(form, language, limit, level);
    run_workbench(form, language, limit);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  if (size == 0) return 0;
  fuzz::prepare_process();
  set_result_bound(kFuzzResultBound);
  const int level = data[0] & 3;
  const bool limit = (data[0] & 4) != 0;
  std::string_view rest = fuzz::as_text(data + 1, size - 1);
  if (fuzz::names_outside_paths(rest)) return 0;
  const std::string rules = fuzz::write_input_file("input.rul", next_part(rest));
  const std::string lexicon = fuzz::write_input_file("input.lex", next_part(rest));
  Language language;
  if (load_rules(rules.c_str(), language, ';') == 0) {
    load_lexicon(lexicon.c_str(), language, ';');
    run_forms(rest, language, limit, level);
  }
  free_lexicon(language);
  free_rules(language);
  return 0;
}
