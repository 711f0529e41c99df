// Argument conventions shared by the commands.
#include "words/arguments.h"

#include <cstring>

#include "support/messages.h"
#include "support/output.h"

namespace veldarin {

bool usage_requested(const char* word, const char* usage) {
  if (word == nullptr || std::strcmp(word, "?") != 0) return false;
  print_screen("%s\n", usage);
  return true;
}

// The empty title makes a "?" listing use the plain heading. Reports quote the word as the lookup
// folded it, and positive codes pass through silently.
int lookup_command_keyword(char* word, KeywordTable table, const char* command, const char* hint) {
  const int code = lookup_keyword(word, table, "");
  switch (code) {
    case LOOKUP_MISSING:
      report_message(103, no_place(), command);
      break;
    case LOOKUP_AMBIGUOUS:
      report_message(105, no_place(), command, word);
      break;
    case LOOKUP_INVALID:
      report_message(106, no_place(), command, word);
      break;
    case LOOKUP_LISTED:
      if (hint != nullptr) print_screen("%s\n", hint);
      break;
    default:
      break;
  }
  return code;
}

}  // namespace veldarin
