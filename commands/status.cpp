// STATUS: the settings and the names of the loaded files, on the screen only.
#include <optional>
#include <string>

#include "commands/commands.h"
#include "commands/settings.h"
#include "rules/language.h"
#include "engine/automaton.h"
#include "support/output.h"

namespace veldarin {
namespace {

const char* name_or_none(const std::optional<std::string>& name) {
  return name ? name->c_str() : "(none)";
}

const char* on_off(bool flag) { return flag ? "ON" : "OFF"; }

}  // namespace

void show_status() {
  const Settings& current = settings();
  write_screen("Status of VELDARIN:\n");
  print_screen("    Rules file:   %s\n", name_or_none(current.rules_file_name));
  print_screen("    Lexicon file: %s\n", name_or_none(current.lexicon_file_name));
  print_screen("    Log file:     %s\n", name_or_none(current.log_file_name));
  print_screen("    Comment character is %c\n", current.comment_char);
  if (language().characters.is_utf8()) write_screen("    Character set is UTF-8\n");
  print_screen("    Limit is %s\n", on_off(current.limit));
  print_screen("    Timing is %s\n", on_off(current.timing));
  print_screen("    Tracing level is %d\n", current.tracing_level);
  print_screen("    Verbose comparison is %s\n", on_off(current.verbose));
  // Shown only when changed, so the status reads as it always did.
  if (result_bound() != kDefaultResultBound) {
    print_screen("    Maximum number of results is %zu\n", result_bound());
  }
  write_screen("\n");
}

}  // namespace veldarin
