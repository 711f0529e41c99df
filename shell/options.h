// The command-line options -c, -r, -l and -t: the scanner that reads them by
// the conventional single-letter rules and the usage text shown after a
// command-line error.
#pragma once

#include <optional>
#include <string>

namespace veldarin {

// What the options asked for; nothing is loaded or changed while scanning.
struct Options {
  std::optional<char> comment_char;        // -c: first byte of its value (0 if empty)
  std::optional<std::string> rules_file;   // -r: as typed, before default type
  std::optional<std::string> lexicon_file; // -l: as typed
  std::optional<std::string> command_file; // -t: as typed
  bool had_errors = false;                 // an error line was written while scanning
};

// Scans argv[1..] for options, each letter in either case taking a value from
// the rest of its word or from the next word. Writes one line per illegal
// letter or missing value, prefixed by argv[0]; a later option replaces an
// earlier one. Stops at the first word not starting with "-", at "-", or
// after "--"; later words are ignored.
Options scan_options(int argc, char** argv);

// Writes the five lines of usage text.
void print_usage();

}  // namespace veldarin
