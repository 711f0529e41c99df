// GENERATE and RECOGNIZE: one form from the command line, or a sub-prompt
// that takes forms from the console until an empty line; and the one format
// in which result lists are shown.
#include <cstdio>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "commands/process.h"
#include "commands/settings.h"
#include "commands/timing.h"
#include "engine/automaton.h"
#include "engine/generator.h"
#include "engine/recognizer.h"
#include "rules/language.h"
#include "support/console.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// Characters the sub-prompt keeps of a typed line.
constexpr std::size_t kFormAreaSize = kConsoleAreaBytes - 1;

// Runs `engine` on `form` and shows the results on the screen and in the log.
// Only the engine call is timed.
void process_form(Engine engine, const char* form) {
  const Settings& current = settings();
  print_log("%s\n", form);
  if (current.timing) start_timer();
  const ResultList results = run_engine(engine, form);
  if (current.timing) stop_timer();
  if (FILE* log = log_file()) print_result_list(results, log);
  print_result_list(results, stderr);
  if (current.timing) print_elapsed_time();
}

// Processes the first word of each console line until a line without one.
// The console is read even when the command came from a command file.
void process_typed_forms(Engine engine, const char* prompt) {
  char area[kFormAreaSize + 1];
  for (;;) {
    set_console_counts_utf8(language().characters.is_utf8());
    if (!prompt_console_line(prompt, area, kFormAreaSize)) return;
    const char* form = next_token(area, command_delimiters);
    if (form == nullptr) return;
    process_form(engine, form);
  }
}

void run_command(Engine engine, const char* form, const char* prompt) {
  if (form != nullptr) {
    process_form(engine, form);
  } else {
    process_typed_forms(engine, prompt);
  }
}

}  // namespace

void generate_command(const char* form) { run_command(generate, form, "generator>>"); }

void recognize_command(const char* form) { run_command(recognize, form, "recognizer>>"); }

ResultList run_engine(Engine engine, std::string_view form) {
  const Settings& current = settings();
  const Language& lang = language();
  if (!lang.characters.is_utf8()) return engine(form, lang, current.limit, current.tracing_level);
  // UTF-8 text becomes codes on the way in and results spell it out again.
  const std::optional<std::string> codes = encode_typed_form(form, lang, LogCopy::Kept);
  if (!codes) return {};
  ResultList results = engine(*codes, lang, current.limit, current.tracing_level);
  for (Result& result : results) result.form = lang.characters.spelled(result.form);
  return results;
}

void print_result_list(const ResultList& results, FILE* stream) {
  if (results.empty()) {
    write_to(stream, "  *** NONE ***\n\n");
    return;
  }
  // One write for the list: a FILE command writes one for each form.
  thread_local std::string text;
  text.clear();
  for (const Result& result : results) {
    text.append("  ");
    text.append(result.form);
    text.append("     ");
    text.append(result.gloss);
    text.push_back('\n');
  }
  text.push_back('\n');
  write_to(stream, text);
}

}  // namespace veldarin
