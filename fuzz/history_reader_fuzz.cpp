// Fuzz driver for the console history file. The input is a history file:
// its histories, read whole and as a tail that starts inside a line, must
// come back the same once saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "shell/history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldarin;
  fuzz::prepare_process();
  const std::string_view text = fuzz::as_text(data, size);
  for (const bool tail : {false, true}) {
    const Histories histories = parse_histories(text, tail);
    for (const auto& [prompt, lines] : histories) {
      if (lines.size() > kHistoryLength) std::abort();
    }
    if (save_histories(histories, "history")) std::abort();
    if (load_histories("history") != histories) std::abort();
  }
  const std::string name = fuzz::write_input_file("history", text);
  if (load_histories(name) != parse_histories(text, false)) std::abort();
  return 0;
}
