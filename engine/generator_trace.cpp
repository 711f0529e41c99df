// Formatting of the generator's trace lines.
#include "engine/generator_trace.h"

#include <cstdio>

#include "support/output.h"

namespace veldarin {

GeneratorTrace::GeneratorTrace(const Language& language, int tracing_level)
    : language_(language), level_(tracing_level) {}

void GeneratorTrace::write_rejection(int depth, const RuleState* stepped, int rule,
                                     std::string_view output) {
  begin(depth, '-', -1);
  if (level_ >= 3) {
    // Rules after the rejecting one were never offered the pair: their
    // states are unknown rather than unchanged.
    append_states(stepped, rule);
    for (int r = rule; r < language_.rule_count(); ++r) line_ += " ? ";
    append_output(output);
    line_ += "        ";
  }
  append_verdict("BLOCKED BY RULE ", rule);
  emit();
}

void GeneratorTrace::write_end_failure(int depth, int rule) {
  begin(depth, '-', -1);
  append_verdict("END OF INPUT, FAILED RULE ", rule);
  emit();
}

void GeneratorTrace::write_state_line(int depth, char mark, int pair, const RuleState* states,
                                      std::string_view output) {
  begin(depth, mark, pair);
  append_states(states, language_.rule_count());
  append_output(output);
  emit();
}

void GeneratorTrace::begin(int depth, char mark, int pair) {
  line_.clear();
  char head[32];
  std::snprintf(head, sizeof head, "%2d", depth);
  line_ += head;
  line_ += mark;
  const CharacterTable& characters = language_.characters;
  if (pair < 0) {
    // As wide as a pair: a space, two characters around the colon, a space.
    line_.append(3 + 2 * characters.widest(), ' ');
    return;
  }
  const auto index = static_cast<std::size_t>(pair);
  line_ += ' ';
  characters.append_padded(line_, static_cast<unsigned char>(language_.feasible_lexical[index]));
  line_ += ':';
  characters.append_padded(line_, static_cast<unsigned char>(language_.feasible_surface[index]));
  line_ += ' ';
}

// Appends `verdict`, the rule's number and name, and the end of the line.
void GeneratorTrace::append_verdict(const char* verdict, int rule) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", rule);
  line_ += verdict;
  line_ += digits;
  line_ += ":  ";
  language_.characters.append_spelled(line_, language_.rules[static_cast<std::size_t>(rule - 1)].name);
  line_ += '\n';
}

void GeneratorTrace::append_states(const RuleState* states, int count) {
  char cell[16];
  for (int r = 0; r < count; ++r) {
    std::snprintf(cell, sizeof cell, "%2d ", states[r]);
    line_ += cell;
  }
}

void GeneratorTrace::append_output(std::string_view output) {
  line_ += "   ";
  language_.characters.append_spelled(line_, output);
  line_ += '\n';
}

void GeneratorTrace::emit() { write_logged(line_); }

}  // namespace veldarin
