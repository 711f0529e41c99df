// The program's settings and its one language: what the options, SET, LOAD,
// NEW, LOG and CLOSE change and what STATUS shows.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "rules/language.h"

namespace veldarin {

struct Settings {
  char comment_char = ';';   // -c option, SET COMMENT
  bool limit = false;        // SET LIMIT: at most one result
  bool timing = false;       // SET TIMING: elapsed times
  int tracing_level = 0;     // SET TRACING: 0..3
  bool verbose = false;      // SET VERBOSE: COMPARE prints every item
  int threads = 1;           // -j: threads of FILE GENERATE and FILE RECOGNIZE
  std::optional<std::string> rules_file_name;    // set exactly while rules are loaded
  std::optional<std::string> lexicon_file_name;  // set exactly while a lexicon is loaded
  std::optional<std::string> log_file_name;      // with the open log (support/output.h)
  FILE* file_output = nullptr;  // output file of a running FILE command, not owned
};

// The one instance of each for the program.
Settings& settings();
Language& language();

}  // namespace veldarin
