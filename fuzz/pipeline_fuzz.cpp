// Fuzz driver for the pipeline mode. The input is an options byte (bit 0:
// generate instead of recognize, bits 1-2: one to four threads, bits 3-4:
// the comment character ";", "#", none or "a") and then standard input, the
// forms one a line, processed over the language of examples/english with
// the results written to /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "commands/settings.h"
#include "engine/automaton.h"
#include "fuzz/fuzz_support.h"
#include "lexicon/lexicon_reader.h"
#include "rules/language.h"
#include "rules/rules_reader.h"
#include "shell/pipeline.h"

namespace {

// Enough to reach the bound now and then without slowing every run.
constexpr std::size_t kFuzzResultBound = 500;

constexpr char kCommentChars[] = {';', '#', '\0', 'a'};

// Loads the example language once; its files never change.
bool load_example_language() {
  using namespace veldarin;
  static const bool loaded = [] {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return false;
    return load_rules("english.rul", language(), ';') == 0 &&
           load_lexicon("english.lex", language(), ';') == 0;
  }();
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  if (size == 0) return 0;
  fuzz::prepare_process();
  if (!load_example_language()) std::abort();
  set_result_bound(kFuzzResultBound);
  const auto action = (data[0] & 1) != 0 ? PipelineAction::Generate : PipelineAction::Recognize;
  const int threads = 1 + ((data[0] >> 1) & 3);
  settings().comment_char = kCommentChars[(data[0] >> 3) & 3];
  const std::string name = fuzz::write_input_file("forms.txt", fuzz::as_text(data + 1, size - 1));
  const int forms = open(name.c_str(), O_RDONLY);
  if (forms < 0 || dup2(forms, STDIN_FILENO) < 0) std::abort();
  close(forms);
  process_forms(action, threads);
  std::clearerr(stdout);
  settings().comment_char = ';';
  return 0;
}
