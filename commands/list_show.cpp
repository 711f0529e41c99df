// LIST and SHOW: the loaded rules, the feasible pairs, one rule with the pairs
// each of its columns covers, and dispatch to the lexicon listings and STATUS.
#include <algorithm>
#include <cstddef>
#include <string>

#include "commands/commands.h"
#include "commands/lexicon_listing.h"
#include "commands/rule_picture.h"
#include "commands/settings.h"
#include "rules/language.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/arguments.h"
#include "words/keywords.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// Pairs shown side by side in one block of LIST PAIRS.
constexpr int kPairsPerBlock = 39;

// The text of codes as the rules file wrote it.
std::string shown(std::string_view codes) { return language().characters.spelled(codes); }

void print_rule_line(int number, const Rule& rule) {
  print_screen("%3d %s %s\n", number, rule.active ? "on " : "off", shown(rule.name).c_str());
}

void list_rules() {
  int number = 0;
  for (const Rule& rule : language().rules) print_rule_line(++number, rule);
}

// Writes the characters of pairs [first, last) of `side`, each padded to the
// width of the wider character of its pair and followed by a space, and a
// newline; `other` is the opposite side.
void print_pair_side(const std::string& side, const std::string& other, int first, int last) {
  const CharacterTable& characters = language().characters;
  std::string line;
  for (auto p = static_cast<std::size_t>(first); p < static_cast<std::size_t>(last); ++p) {
    const std::string_view mine = std::string_view(side).substr(p, 1);
    const std::size_t width = characters.width(mine);
    characters.append_spelled(line, mine);
    line.append(std::max(width, characters.width(std::string_view(other).substr(p, 1))) - width + 1, ' ');
  }
  line += '\n';
  write_screen(line);
}

void list_pairs() {
  const Language& current = language();
  const int count = current.feasible_count();
  if (count == 0) return;
  for (int first = 0; first < count; first += kPairsPerBlock) {
    if (first > 0) write_screen("\n");
    const int last = std::min(first + kPairsPerBlock, count);
    print_pair_side(current.feasible_lexical, current.feasible_surface, first, last);
    print_pair_side(current.feasible_surface, current.feasible_lexical, first, last);
  }
  write_screen("\n");
}

void show_rule(int number) {
  const Rule& rule = language().rules[static_cast<std::size_t>(number - 1)];
  print_rule_line(number, rule);
  if (!rule.active) return;
  for (const Column& column : rule.columns) {
    print_screen("%s:%s  (", shown(column.lexical_text).c_str(), shown(column.surface_text).c_str());
    for (std::size_t p = 0; p < column.pair_lexical.size(); ++p) {
      print_screen(" %s:%s", shown(column.pair_lexical.substr(p, 1)).c_str(),
                   shown(column.pair_surface.substr(p, 1)).c_str());
    }
    write_screen(" )\n");
  }
}

void show_rule_command(const char* word) {
  if (usage_requested(word, "SHOW RULE rule_number (no default)")) return;
  if (word == nullptr) {
    report_message(103, no_place(), "SHOW RULE");
    return;
  }
  const int number = rule_number_of(word);
  if (number < 1) {
    report_message(107, no_place(), "SHOW RULE", word);
    return;
  }
  // SHOW RULE n DOT [file]: the rule's picture instead of its columns.
  if (char* form = next_command_word(); form != nullptr && fold_to_lower(form) == 3 && std::string(form) == "dot") {
    show_rule_picture(number, next_command_word());
    return;
  }
  show_rule(number);
}

void show_lexicon_command(const char* word) {
  if (usage_requested(word, "SHOW LEXICON section_name (no default)")) return;
  show_lexicon(word);
}

}  // namespace

void list_command() {
  switch (lookup_command_keyword(next_command_word(), list_table, "LIST", "Type HELP LIST for more help")) {
    case KW_LEXICON:
      list_lexicon();
      break;
    case KW_PAIRS:
      list_pairs();
      break;
    case KW_RULES:
      list_rules();
      break;
    default:
      break;  // already reported, or listed
  }
}

void show_command() {
  char* keyword = next_command_word();
  if (keyword == nullptr) {
    show_status();
    return;
  }
  switch (lookup_command_keyword(keyword, show_table, "SHOW", "Type HELP SHOW for more help")) {
    case KW_LEXICON:
      show_lexicon_command(next_command_word());
      break;
    case KW_RULES:
      show_rule_command(next_command_word());
      break;
    case KW_STATUS:
      show_status();
      break;
    default:
      break;  // already reported, or listed
  }
}

}  // namespace veldarin
