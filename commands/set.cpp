// SET: the comment character, the ON/OFF flags, the tracing level, and
// switching rules on and off (which changes the feasible pairs).
#include <climits>
#include <cstring>
#include <vector>

#include "commands/commands.h"
#include "commands/settings.h"
#include "engine/automaton.h"
#include "rules/feasible_pairs.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/arguments.h"
#include "words/keywords.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

bool begins_with_digit(const char* word) {
  const unsigned char first = static_cast<unsigned char>(word[0]);
  return first >= '0' && first <= '9';
}

// Reads ON or OFF for the command named `command`; reports every other
// outcome and returns false then.
bool read_on_off(const char* command, bool& value) {
  const int code = lookup_command_keyword(next_command_word(), on_off_table, command, nullptr);
  if (code != KW_ON && code != KW_OFF) return false;
  value = code == KW_ON;
  return true;
}

void set_flag(bool& flag, const char* command) {
  bool value = false;
  if (read_on_off(command, value)) flag = value;
}

void set_comment() {
  const char* word = next_command_word();
  if (word == nullptr) {
    report_message(104, no_place(), "SET COMMENT");
    return;
  }
  if (usage_requested(word, "Single character used to begin comments in files (use ?? for ?)")) {
    return;
  }
  // Only an ASCII character: the first byte of any other would cut words
  // inside a letter.
  if (static_cast<unsigned char>(word[0]) >= 0x80) {
    report_message(107, no_place(), "SET COMMENT", word);
    return;
  }
  settings().comment_char = word[0];
}

// Returns the level 0..3 that `word` names exactly, or -1.
int tracing_level_named(const char* word) {
  const unsigned char first = static_cast<unsigned char>(word[0]);
  if (first >= '0' && first <= '3' && word[1] == '\0') return first - '0';
  return -1;
}

void set_tracing() {
  char* word = next_command_word();
  switch (lookup_keyword(word, on_off_table, nullptr)) {
    case LOOKUP_MISSING:
      report_message(103, no_place(), "SET TRACING");
      return;
    case LOOKUP_AMBIGUOUS:
      report_message(105, no_place(), "SET TRACING", word);
      return;
    case LOOKUP_LISTED:
      write_screen("Either ON or OFF or a number between 0 and 3\n");
      return;
    case KW_ON:
      settings().tracing_level = 2;
      return;
    case KW_OFF:
      settings().tracing_level = 0;
      return;
    default:
      break;
  }
  const int level = tracing_level_named(word);
  if (level < 0) {
    report_message(107, no_place(), "SET TRACING", word);
    return;
  }
  settings().tracing_level = level;
}

// Returns the whole number from 1 to INT_MAX that `word` spells in digits
// alone, or 0.
std::size_t positive_number_named(const char* word) {
  std::size_t value = 0;
  for (const char* p = word; *p != '\0'; ++p) {
    if (!begins_with_digit(p)) return 0;
    value = value * 10 + static_cast<std::size_t>(*p - '0');
    if (value > INT_MAX) return 0;
  }
  return value;
}

void set_maximum() {
  const char* word = next_command_word();
  if (word == nullptr) {
    report_message(104, no_place(), "SET MAXIMUM");
    return;
  }
  if (usage_requested(word, "The most results one form may have, a number from 1 up (default is 1000000)")) {
    return;
  }
  const std::size_t bound = positive_number_named(word);
  if (bound == 0) {
    report_message(107, no_place(), "SET MAXIMUM", word);
    return;
  }
  set_result_bound(bound);
}

bool names_all_rules(const char* word) {
  return std::strcmp(word, "all") == 0 || std::strcmp(word, "al") == 0 ||
         std::strcmp(word, "a") == 0;
}

void set_rules() {
  bool active = false;
  if (!read_on_off("SET RULES", active)) return;
  char* word = next_command_word();
  if (word == nullptr) {
    report_message(104, no_place(), "SET RULES");
    return;
  }
  if (usage_requested(word, "Either keyword ALL or one or more rule numbers")) return;
  fold_to_lower(word);
  if (names_all_rules(word)) {
    set_rules_active(nullptr, active);
  } else if (begins_with_digit(word)) {
    set_rules_active(word, active);
  } else {
    report_message(107, no_place(), "SET RULES", word);
  }
}

// Switches the numbered rules from `first_number` on along the command line;
// returns the first word that names no rule, or nullptr when all did.
const char* switch_numbered_rules(const char* first_number, bool active) {
  std::vector<Rule>& rules = language().rules;
  const char* word = first_number;
  while (true) {
    const int number = rule_number_of(word);
    if (number == 0) return word;
    rules[static_cast<std::size_t>(number - 1)].active = active;
    word = next_command_word();
    if (word == nullptr) return nullptr;
    if (!begins_with_digit(word)) return word;
  }
}

}  // namespace

// Digits beyond the last rule's number only push the value further out of
// range, so the walk stops there.
int rule_number_of(const char* word) {
  const int highest = language().rule_count();
  long value = 0;
  for (const char* p = word; begins_with_digit(p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > highest) return 0;
  }
  return static_cast<int>(value);
}

void set_rules_active(const char* first_number, bool active) {
  if (first_number == nullptr) {
    for (Rule& rule : language().rules) rule.active = active;
  } else if (const char* bad_word = switch_numbered_rules(first_number, active)) {
    report_message(107, no_place(), "SET RULE", bad_word);
  }
  compute_feasible_pairs(language());
}

void set_command() {
  char* word = next_command_word();
  switch (lookup_command_keyword(word, set_table, "SET", "Type HELP SET for more help")) {
    case KW_COMMENT:
      set_comment();
      break;
    case KW_LIMIT:
      set_flag(settings().limit, "SET LIMIT");
      break;
    case KW_MAXIMUM:
      set_maximum();
      break;
    case KW_TIMING:
      set_flag(settings().timing, "SET TIMING");
      break;
    case KW_VERBOSE:
      set_flag(settings().verbose, "SET VERBOSE");
      break;
    case KW_TRACING:
      set_tracing();
      break;
    case KW_RULES:
      set_rules();
      break;
    default:
      break;  // lookup_command_keyword has reported it
  }
}

}  // namespace veldarin
