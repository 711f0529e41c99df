// INFLECT and the spelled results of generation from analyses.
#include "commands/synthesis.h"

#include <cstdio>
#include <string>

#include "commands/process.h"
#include "commands/settings.h"
#include "commands/timing.h"
#include "engine/automaton.h"
#include "engine/synthesis.h"
#include "lexicon/lexicon.h"
#include "rules/language.h"
#include "support/console.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Shows the words of one analysis on the screen and in the log, as
// GENERATE shows its results; only the search is timed.
void inflect_one(std::string_view analysis) {
  const Settings& current = settings();
  const std::string shown(analysis);
  // The analysis is logged before the lexicon check, so the log also records analyses that failed.
  // The copy gives %s a terminated string.
  print_log("%s\n", shown.c_str());
  if (!lexicon_loaded(language())) {
    report_message(830, no_place());
    return;
  }
  if (current.timing) start_timer();
  const ResultList results = synthesize_with_settings(analysis);
  if (current.timing) stop_timer();
  if (FILE* log = log_file()) print_result_list(results, log);
  print_result_list(results, stderr);
  if (current.timing) print_elapsed_time();
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  const char* blanks = " \t\n\v\f\r";
  const std::size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return {};
  // For "  ab c \n", begin is 2 and the last non-blank is at 5, so the length is 4 and the result
  // is "ab c".
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

ResultList synthesize_analysis(std::string_view analysis, const Language& language, bool limit) {
  ResultList results;
  for (Synthesis& word : synthesize(analysis, language, limit)) {
    // The surface form becomes the result's form and the lexical form its gloss, both spelled back
    // from codes.
    results.push_back(Result{language.characters.spelled(word.surface),
                             language.characters.spelled(word.lexical), false});
  }
  return results;
}

ResultList synthesize_with_settings(std::string_view analysis) {
  // LIMIT is read once, so the search and the cut warning see the same value.
  const bool limit = settings().limit;
  ResultList results = synthesize_analysis(analysis, language(), limit);
  report_cut_results(analysis, results, limit);
  return results;
}

void inflect_command(const char* rest_of_line) {
  // A missing rest of line counts as empty and opens the sub-prompt.
  const std::string_view given = trimmed(rest_of_line != nullptr ? rest_of_line : "");
  if (!given.empty()) {
    inflect_one(given);
    return;
  }
  char area[kConsoleAreaBytes];
  for (;;) {
    // The console's character counting is set again before each line to follow the language's
    // character set.
    set_console_counts_utf8(language().characters.is_utf8());
    // A failed read ends the sub-prompt. The line may take one byte fewer than the area holds.
    if (!prompt_console_line("inflect>>", area, sizeof area - 1)) return;
    const std::string_view analysis = trimmed(area);
    // A line of only white space trims to empty, so it also ends the sub-prompt.
    if (analysis.empty()) return;
    inflect_one(analysis);
  }
}

}  // namespace veldarin
