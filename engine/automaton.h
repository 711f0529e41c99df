// Running all active rules in parallel: the state vector, the step over one
// feasible pair, the end-of-word test, the input check and adding results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/results.h"
#include "rules/language.h"

namespace veldarin {

// One state per rule (inactive ones included) at index rule number - 1:
// 1 at the start, 0 after a rejection.
using RuleState = std::int16_t;

// Advances every active rule in `states` over feasible pair `pair`. Returns 0
// when all accept, else the number of the first rule that rejects (earlier
// rules have moved, later ones not). A pair no column covers reports ERROR
// 801 and counts as a rejection with the state left as it was. O(rules).
int step_rules(int pair, RuleState* states, const Language& language);

// Returns 0 when every active rule is in a final state, else the number of
// the first active rule that is not.
int check_final_states(const RuleState* states, const Language& language);

// Returns true when every character of `form` is alphabetic or the NULL
// symbol; otherwise reports ERROR 800 (with a copy of its text in the log)
// for the first bad character and returns false.
bool check_form(std::string_view form, const Language& language);

// Reports ERROR 800 for `character` of `form`, both as the user wrote them,
// with a copy of its text in the log.
void report_character_not_in_alphabet(const std::string& form, std::string_view character);

// Whether ERROR 800 for a typed character outside the character table keeps
// a copy of its text in the log, as the searches do, or goes to the screen
// alone, as pair tests and why-not reports give it.
enum class LogCopy : std::uint8_t { Kept, Left };

// The codes of `form` as the user typed it, or nullopt after ERROR 120 for
// invalid UTF-8 or ERROR 800 for a character the character table lacks.
// Whether each code may stand in a form is the caller's check.
std::optional<std::string> encode_typed_form(std::string_view form, const Language& language, LogCopy log);

// The most results one search keeps: a search that reaches the bound stops
// there, as it stops after the first result with LIMIT, so that a
// combinatorial search cannot take all memory. SET MAXIMUM changes it.
inline constexpr std::size_t kDefaultResultBound = 1000000;
void set_result_bound(std::size_t bound);  // 1 or more
std::size_t result_bound();

// The most steps one search takes (frames the recognizer starts, levels the
// generator opens): where loops that consume no input join many ways, the
// ways without a repeat can be too many to walk, and a search that finds
// nothing never reaches the result bound. A search that reaches this bound
// stops there with WARNING 807, keeping the results found. The default lies
// far beyond what real grammars take; the environment variable
// VELDARIN_SEARCH_STEPS, read once at start-up, sets another.
inline constexpr long kDefaultStepBound = 20000000;
void set_step_bound(long bound);  // 1 or more
long step_bound();

// Reports WARNING 807 for `form` (in codes) after a search stopped at the
// step bound.
void report_steps_exhausted(std::string_view form, const Language& language);

// Appends a result for `form` (NULL symbols removed) and `gloss`. At tracing
// level 1 or more first writes the RESULT line, log first, then the screen,
// spelled with `characters` (as bytes when null).
// Returns true when `results` now holds result_bound() results.
bool add_result(std::string_view form, std::string_view gloss, ResultList& results,
                unsigned char null_symbol, int tracing_level,
                const CharacterTable* characters = nullptr);

// Reports WARNING 806 when `results` of `form` were cut at the bound; a list
// cut to one by `limit` is what was asked for and is not reported.
void report_cut_results(std::string_view form, const ResultList& results, bool limit);

// While it lives, makes result_bound() give `bound` (1 or more) on this
// thread alone, so that a program using the library bounds each search
// without changing the bound of others.
class ResultBoundOnThisThread {
 public:
  explicit ResultBoundOnThisThread(std::size_t bound);
  ~ResultBoundOnThisThread();
  ResultBoundOnThisThread(const ResultBoundOnThisThread&) = delete;
  ResultBoundOnThisThread& operator=(const ResultBoundOnThisThread&) = delete;

 private:
  std::size_t previous_;
};

}  // namespace veldarin
