// The help texts as constant tables: the command summary, a description for
// each command, and for the commands that take keywords a keyword summary and
// a description of each keyword. HELP looks topics up here.
#pragma once

#include "words/keywords.h"

namespace veldarin {

// A command whose help goes one keyword further (COMPARE, FILE, LIST, LOAD,
// SET, SHOW).
struct KeywordTopic {
  KeywordCode command;       // the command word's code
  KeywordTable keywords;     // the same table the command itself uses
  const char* name;          // the command name in HELP's messages
  const char* summary;       // shown for HELP <command> alone
  const char* without_word;  // shown after the listing for "?"
};

// The text HELP alone shows.
extern const char* const help_summary;

// Returns the description of `command` (a KeywordCode), or nullptr for a
// command that has a keyword topic instead.
const char* command_help(int command);

// Returns the keyword topic of `command`, or nullptr when it has none.
const KeywordTopic* keyword_topic(int command);

// Returns the description of `keyword` under `command`, or nullptr when the
// pair has none (FILE COMPARE leads to the COMPARE topic instead).
const char* keyword_help(int command, int keyword);

}  // namespace veldarin
