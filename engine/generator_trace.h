// The generator's step-by-step trace: one line per start, attempt, rejection,
// backtrack and end of input, written to the log first and then the screen.
// Owns one line buffer that is reused, so tracing allocates nothing per step.
#pragma once

#include <string>
#include <string_view>

#include "engine/automaton.h"
#include "rules/language.h"

namespace veldarin {

class GeneratorTrace {
 public:
  // Traces at `tracing_level`: pair lines from level 2, rejected states from 3.
  GeneratorTrace(const Language& language, int tracing_level);

  // The hooks below run at every step of a search, so each tests the level
  // here, inline, and only a traced search pays for a call.

  // Writes the first line of a search: `pair` (or none when -1) and `states`.
  void start(int pair, const RuleState* states) {
    if (shows_pairs()) write_state_line(0, ' ', pair, states, {});
  }

  // Writes the line for offering `pair` at `depth` from `states`.
  void attempt(int depth, int pair, const RuleState* states, std::string_view output) {
    if (shows_pairs()) write_state_line(depth, ' ', pair, states, output);
  }

  // Writes the line for `rule` (from 1) blocking the step that left `stepped`.
  void rejection(int depth, const RuleState* stepped, int rule, std::string_view output) {
    if (shows_pairs()) write_rejection(depth, stepped, rule, output);
  }

  // Writes the line for returning to `depth`, whose vector is `states`.
  void backtrack(int depth, const RuleState* states, std::string_view output) {
    if (shows_pairs()) write_state_line(depth, '<', -1, states, output);
  }

  // Writes the line for reaching the end of the lexical form with `states`.
  void end_of_input(int depth, const RuleState* states, std::string_view output) {
    if (shows_pairs()) write_state_line(depth, ' ', -1, states, output);
  }

  // Writes the line for `rule` (from 1) not being in a final state at the end.
  void end_failure(int depth, int rule) {
    if (shows_pairs()) write_end_failure(depth, rule);
  }

 private:
  bool shows_pairs() const { return level_ >= 2; }
  void write_rejection(int depth, const RuleState* stepped, int rule, std::string_view output);
  void write_end_failure(int depth, int rule);
  void write_state_line(int depth, char mark, int pair, const RuleState* states, std::string_view output);
  void begin(int depth, char mark, int pair);
  void append_states(const RuleState* states, int count);
  void append_output(std::string_view output);
  void append_verdict(const char* verdict, int rule);
  void emit();

  const Language& language_;
  int level_;
  std::string line_;
};

}  // namespace veldarin
