// Tab completion at the command prompt: command words and their keywords
// from the dispatcher's keyword tables, and file names where a command takes
// a file (LOAD, TAKE, FILE, COMPARE, LOG and EDIT): after LOAD RULES the
// folders and rules files (.rul, .twol) when any fit, after LOAD LEXICON the
// folders and lexicon files (.lex, .lexc); and the loaded sublexicons' names
// after SHOW LEXICON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldarin {

struct Completion {
  std::string insert;                // text to insert at the cursor; may be empty
  std::vector<std::string> choices;  // the candidates, when more than one remain
};

// Completes the last word of `typed`, the command line up to the cursor. A
// single candidate is inserted whole, followed by a blank (a folder by "/");
// several extend the word by what they share, and are listed in `choices`.
// Keywords follow the case of the typed letters when they are all capitals.
Completion complete_command_line(std::string_view typed);

}  // namespace veldarin
