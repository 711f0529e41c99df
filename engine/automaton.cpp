// Stepping all active rules over one feasible pair, the end-of-word test, the
// alphabet check of an input form, and appending results.
#include "engine/automaton.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Returns the index of the column of `rule` that stands for feasible pair
// `pair`, or -1 when none does. O(1): the table is derived at load time.
int column_for_pair(const Rule& rule, int pair) {
  if (pair < 0 || static_cast<std::size_t>(pair) >= rule.column_of_pair.size()) return -1;
  return rule.column_of_pair[static_cast<std::size_t>(pair)];
}

void report_uncovered_pair(int rule_number, int pair, const Language& language) {
  const auto index = static_cast<std::size_t>(pair);
  const CharacterTable& characters = language.characters;
  report_message(801, no_place(), rule_number,
                 characters.spelled(language.feasible_lexical.substr(index, 1)).c_str(),
                 characters.spelled(language.feasible_surface.substr(index, 1)).c_str());
}

// Steps with the flat table that compute_feasible_pairs lays out; the same
// walk as step_by_rule, entry by entry.
int step_by_table(int pair, RuleState* states, const Language& language) {
  const std::size_t stride = language.step_stride;
  const RuleStep* step = language.step_table.data() + static_cast<std::size_t>(pair) * stride;
  const RuleStep* const end = step + stride;
  const std::int16_t* const rows = language.step_rows.data();
  for (; step != end; ++step) {
    RuleState& state = states[step->rule];
    // One unsigned test catches a state out of range, a rule already at 0
    // and an uncovered pair (state_count 0).
    if (static_cast<unsigned>(state - 1) >= static_cast<unsigned>(step->state_count)) {
      if (step->row < 0) report_uncovered_pair(step->rule + 1, pair, language);
      return step->rule + 1;
    }
    const RuleState next = rows[step->row + state - 1];
    state = next;
    if (next == 0) return step->rule + 1;
  }
  return 0;
}

// Steps rule by rule through the column look-up, for a language whose flat
// table was never laid out (one assembled by hand rather than loaded).
int step_by_rule(int pair, RuleState* states, const Language& language) {
  const int rule_count = language.rule_count();
  for (int r = 0; r < rule_count; ++r) {
    const Rule& rule = language.rules[static_cast<std::size_t>(r)];
    if (!rule.active) continue;
    const int column = column_for_pair(rule, pair);
    if (column < 0) {
      // The rule cannot judge the pair, so it blocks it; its state stays put
      // so that a trace shows where it stood.
      report_uncovered_pair(r + 1, pair, language);
      return r + 1;
    }
    const auto& next_state = rule.columns[static_cast<std::size_t>(column)].next_state;
    // A rule already at 0 has rejected earlier on this path: it stays blocked.
    const auto row = static_cast<std::size_t>(states[r] - 1);
    if (row >= next_state.size()) return r + 1;
    const RuleState next = next_state[row];
    states[r] = next;
    if (next == 0) return r + 1;
  }
  return 0;
}

}  // namespace

int step_rules(int pair, RuleState* states, const Language& language) {
  if (language.has_step_table && pair >= 0 && pair < language.feasible_count()) {
    return step_by_table(pair, states, language);
  }
  return step_by_rule(pair, states, language);
}

int check_final_states(const RuleState* states, const Language& language) {
  const int rule_count = language.rule_count();
  for (int r = 0; r < rule_count; ++r) {
    const Rule& rule = language.rules[static_cast<std::size_t>(r)];
    if (!rule.active) continue;
    const RuleState state = states[r];
    // A rejected rule (state 0) is never final.
    if (state < 1 || rule.final_states[static_cast<std::size_t>(state - 1)] == 0) return r + 1;
  }
  return 0;
}

bool check_form(std::string_view form, const Language& language) {
  for (const char ch : form) {
    const auto c = static_cast<unsigned char>(ch);
    if (language.is_alphabetic(c) || language.is_null(c)) continue;
    report_character_not_in_alphabet(language.characters.spelled(form),
                                     language.characters.spelling(c));
    return false;
  }
  return true;
}

void report_character_not_in_alphabet(const std::string& form, std::string_view character) {
  const std::string shown(character);
  print_log("Form [ %s ] contains character not in alphabet: %s\n", form.c_str(), shown.c_str());
  report_message(800, no_place(), form.c_str(), shown.c_str());
}

std::optional<std::string> encode_typed_form(std::string_view form, const Language& language, LogCopy log) {
  std::string codes;
  std::string unknown;
  switch (language.characters.encode(form, codes, &unknown)) {
    case TextCheck::InvalidUtf8:
      report_message(120, no_place());
      return std::nullopt;
    case TextCheck::UnknownCharacter:
      if (log == LogCopy::Kept) {
        report_character_not_in_alphabet(std::string(form), unknown);
      } else {
        report_message(800, no_place(), std::string(form).c_str(), unknown.c_str());
      }
      return std::nullopt;
    case TextCheck::Ok:
      break;
  }
  return codes;
}

namespace {

std::size_t result_bound_value = kDefaultResultBound;
thread_local std::size_t thread_result_bound = 0;  // 0: none, the program's bound holds

// The step bound VELDARIN_SEARCH_STEPS gives, or the default when it is
// unset or not a whole number from 1 to INT_MAX (WARNING 807 shows it as one).
long initial_step_bound() {
  const char* text = std::getenv("VELDARIN_SEARCH_STEPS");
  if (text == nullptr || *text == '\0') return kDefaultStepBound;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 1 || value > INT_MAX) return kDefaultStepBound;
  return value;
}

std::atomic<long> step_bound_value{initial_step_bound()};

}  // namespace

void set_step_bound(long bound) { step_bound_value = std::clamp<long>(bound, 1, INT_MAX); }
long step_bound() { return step_bound_value.load(std::memory_order_relaxed); }

void report_steps_exhausted(std::string_view form, const Language& language) {
  report_message(807, no_place(), language.characters.spelled(form).c_str(), static_cast<int>(step_bound()));
}

void set_result_bound(std::size_t bound) { result_bound_value = bound; }
std::size_t result_bound() { return thread_result_bound != 0 ? thread_result_bound : result_bound_value; }

ResultBoundOnThisThread::ResultBoundOnThisThread(std::size_t bound) : previous_(thread_result_bound) {
  thread_result_bound = bound;
}
ResultBoundOnThisThread::~ResultBoundOnThisThread() { thread_result_bound = previous_; }

bool add_result(std::string_view form, std::string_view gloss, ResultList& results,
                unsigned char null_symbol, int tracing_level, const CharacterTable* characters) {
  if (tracing_level >= 1) {
    const std::string shown = characters != nullptr ? characters->spelled(form) : std::string(form);
    print_logged("\n    RESULT = %s   %.*s\n\n", shown.c_str(), static_cast<int>(gloss.size()),
                 gloss.data());
  }
  Result result{std::string(form), std::string(gloss), false};
  if (null_symbol != 0) std::erase(result.form, static_cast<char>(null_symbol));
  results.push_back(std::move(result));
  return results.size() >= result_bound();
}

void report_cut_results(std::string_view form, const ResultList& results, bool limit) {
  if (limit || results.size() < result_bound()) return;
  const std::string text(form);
  report_message(806, no_place(), text.c_str(), static_cast<int>(results.size()));
}

}  // namespace veldarin
