// LOAD RULES, LOAD LEXICON and NEW: replacing or emptying the parts of the one
// language, and recording in the settings which files are loaded.
#include <array>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "commands/settings.h"
#include "lexicon/lexicon.h"
#include "notation/lexc_reader.h"
#include "rules/language.h"
#include "notation/twolc_load.h"
#include "rules/rules_reader.h"
#include "support/file_names.h"
#include "support/messages.h"
#include "words/arguments.h"
#include "words/keywords.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// Releases a loaded lexicon whose forms were read with other character codes
// than the rules just loaded give (a UTF-8 rules file numbers its characters
// in order of appearance), so that no form is misread; WARNING 122 says so.
void release_lexicon_of_other_characters() {
  Settings& current = settings();
  const Lexicon* lexicon = language().lexicon.get();
  if (lexicon == nullptr || lexicon->characters == language().characters) return;
  report_message(122, no_place(), current.lexicon_file_name.value_or("").c_str());
  free_lexicon(language());
  current.lexicon_file_name.reset();
}

// Warns (WARNING 125) when a lexicon kept with the same character codes was
// read under rules that gave one of its characters another part: a letter
// these rules do not have, or a NULL symbol that is no longer one (or the
// other way round). The lexicon stays, as it always has, but its forms with
// that character can no longer be recognized as they were read.
void warn_about_lexicon_of_other_rules() {
  const Lexicon* lexicon = language().lexicon.get();
  if (lexicon == nullptr) return;
  const Language& rules = language();
  std::array<bool, 256> used{};
  for (const LexicalEntry& entry : lexicon->entries) {
    for (const char c : entry.form) used[static_cast<unsigned char>(c)] = true;
  }
  for (std::size_t c = 1; c < used.size(); ++c) {
    if (!used[c]) continue;
    const auto code = static_cast<unsigned char>(c);
    const bool was_null = code == lexicon->null_symbol;
    const bool covered = was_null ? rules.is_null(code) : rules.is_alphabetic(code) && !rules.is_null(code);
    if (covered) continue;
    report_message(125, no_place(), settings().lexicon_file_name.value_or("").c_str(),
                   std::string(rules.characters.spelling(code)).c_str());
    return;
  }
}

void load_rules_file(const char* argument) {
  if (usage_requested(argument,
                      "LOAD RULES [<file>] (default name is rules.rul, default type is .rul)")) {
    return;
  }
  Settings& current = settings();
  // The old rules are gone from here on, so a failed load leaves none.
  current.rules_file_name.reset();
  std::optional<std::string> name = default_file_name(argument, "rules.rul", ".rul");
  free_rules(language());
  if (load_rules_any(name->c_str(), language(), current.comment_char) >= 0) {
    current.rules_file_name = std::move(name);
    release_lexicon_of_other_characters();
    warn_about_lexicon_of_other_rules();
  }
}

void load_lexicon_file(const char* argument) {
  if (usage_requested(argument,
                      "LOAD LEXICON [<file>] (default name is lexicon.lex, default type is .lex)")) {
    return;
  }
  Settings& current = settings();
  // The old lexicon is gone from here on, so a failed load leaves none.
  free_lexicon(language());
  current.lexicon_file_name.reset();
  // A lexicon's forms are checked against the alphabet of the loaded rules.
  if (!current.rules_file_name) {
    report_message(111, no_place());
    return;
  }
  std::optional<std::string> name = default_file_name(argument, "lexicon.lex", ".lex");
  if (load_any_lexicon(name->c_str(), language(), current.comment_char) >= 0) {
    current.lexicon_file_name = std::move(name);
  }
}

}  // namespace

void load_command() {
  char* keyword = next_command_word();
  switch (lookup_command_keyword(keyword, load_table, "LOAD", "Type HELP LOAD for more help")) {
    case KW_RULES:
      load_rules_file(next_command_word());
      break;
    case KW_LEXICON:
      load_lexicon_file(next_command_word());
      break;
    default:
      break;  // already reported, or listed
  }
}

void new_language() {
  Settings& current = settings();
  free_rules(language());
  current.rules_file_name.reset();
  free_lexicon(language());
  current.lexicon_file_name.reset();
}

}  // namespace veldarin
