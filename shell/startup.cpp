// Loading the files named on the command line.
#include "shell/startup.h"

#include "commands/settings.h"
#include "notation/lexc_reader.h"
#include "notation/twolc_load.h"
#include "rules/rules_reader.h"
#include "shell/command_files.h"
#include "shell/dispatcher.h"
#include "support/file_names.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Resolves the rules option with the default type .rul and echoes it after the prompt as a typed
// LOAD RULES would. The name is recorded only when load_rules_any returns zero or more; after a
// failure the recorded rules name stays as it was.
void load_startup_rules(const Options& options) {
  std::optional<std::string> name = option_file_name(options.rules_file, ".rul");
  if (!name) return;
  print_screen("%sLOAD RULES %s\n", kPrompt, name->c_str());
  if (load_rules_any(name->c_str(), language(), settings().comment_char) >= 0) {
    settings().rules_file_name = std::move(name);
  }
}

void load_startup_lexicon(const Options& options) {
  std::optional<std::string> name = option_file_name(options.lexicon_file, ".lex");
  if (!name) return;
  print_screen("%sLOAD LEXICON %s\n", kPrompt, name->c_str());
  // Without a recorded rules name the lexicon is refused with ERROR 111 and its file is never
  // opened; load_startup_rules records a name only on success.
  if (!settings().rules_file_name) {
    report_message(111, no_place());
    return;
  }
  if (load_any_lexicon(name->c_str(), language(), settings().comment_char) >= 0) {
    settings().lexicon_file_name = std::move(name);
  }
}

void open_startup_command_file(const Options& options) {
  const std::optional<std::string> name = option_file_name(options.command_file, ".tak");
  if (!name) return;
  // A command file that cannot be opened is reported under the TAKE command's name, and start-up
  // goes on without it.
  if (!command_files().open(name->c_str())) report_message(109, no_place(), name->c_str(), "TAKE");
}

}  // namespace

std::optional<std::string> option_file_name(const std::optional<std::string>& option,
                                            const char* type) {
  // With no option both the argument and the default name are null, so the result is nullopt; an
  // option "nouns" with type ".lex" gives "nouns.lex".
  return default_file_name(option ? option->c_str() : nullptr, nullptr, type);
}

void load_startup_files(const Options& options) {
  // The order matters: the lexicon step reads the rules name that this step may record.
  load_startup_rules(options);
  load_startup_lexicon(options);
  open_startup_command_file(options);
}

}  // namespace veldarin
