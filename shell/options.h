// The command-line options: the letters -c, -r, -l, -t, -q and -j, read by
// the conventional single-letter rules, and the long options that ask for
// help, the version or the pipeline mode; the usage texts.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace veldarin {

// What the program does instead of the command loop, if anything.
enum class PipelineAction { None, Recognize, Generate, Compare };

// Largest value of -j.
inline constexpr int kMaxThreads = 256;

// What the options asked for; nothing is loaded or changed while scanning.
struct Options {
  std::optional<char> comment_char;        // -c: first byte of its value (0 if empty)
  std::optional<std::string> rules_file;   // -r: as typed, before default type
  std::optional<std::string> lexicon_file; // -l: as typed
  std::optional<std::string> command_file; // -t: as typed
  bool quiet = false;                      // -q: no banner
  std::optional<int> threads;              // -j: threads of the pipeline mode and of FILE
  bool help = false;                       // --help
  bool version = false;                    // --version
  PipelineAction action = PipelineAction::None;  // --recognize, --generate, --compare
  int compare_mode = 0;                    // --compare: KW_GENERATE, KW_RECOGNIZE or KW_PAIRS
  std::string compare_file;                // --compare: the test data, as typed
  std::optional<std::string> compile_rules_file;  // --compile-rules: a twolc file, as typed
  bool had_errors = false;                 // an error line was written while scanning
};

// Scans argv[1..] for options, each letter in either case taking a value from
// the rest of its word or from the next word (-q takes none). A word starting
// with "--" and more is a long option: --help, --version, --recognize,
// --generate, --compare taking the mode and the file from the next two
// words, and --compile-rules taking a twolc file from the next word. Writes one line per illegal
// letter or missing value, prefixed by argv[0]; a later option replaces an
// earlier one. Stops at the first word not starting with "-", at "-", or
// after "--"; later words are ignored.
Options scan_options(int argc, char** argv);

// Writes the five lines of usage text.
void print_usage();

// Writes the full usage, every option and the exit statuses, to `stream`.
void print_help(FILE* stream);

}  // namespace veldarin
