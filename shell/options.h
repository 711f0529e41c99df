// The command-line options: the letters -c, -r, -l, -t, -q and -j, read by
// the conventional single-letter rules, and the long options that ask for
// help, the version or the pipeline mode; the usage texts.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace veldarin {

// What the program does instead of the command loop, if anything.
enum class PipelineAction { None, Recognize, Generate, Compare, Synthesize, PairTest, WhyNot };

// How the pipeline modes write their results: tab-separated lines, or one
// JSON object a line for each input.
enum class OutputFormat { Tsv, Json };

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
  std::vector<std::string> compare_files;  // --compare: the test data files, as typed
  std::optional<std::string> compile_rules_file;  // --compile-rules: a twolc file, as typed
  bool had_errors = false;                 // an error line was written while scanning
  std::string pair_test_file;              // --pair-test: the pairs to check, as typed
  OutputFormat format = OutputFormat::Tsv; // --format
};

// Scans argv[1..] for options, each letter in either case taking a value from
// the rest of its word or from the next word (-q takes none). A word starting
// with "--" and more is a long option: --help, --version, --recognize,
// --generate, --compare taking the mode and a file from the next two words,
// and more files from the words after them up to one starting with "-",
// --compile-rules taking a twolc file from the next word, and the workbench's
// options. Writes one line per illegal
// letter or missing value, prefixed by argv[0]; a later option replaces an
// earlier one, but two different pipeline jobs (--recognize, --generate,
// --compare) are an error. Stops at the first word not starting with "-",
// at "-", or after "--"; a word left then (the program takes no operands) is
// an error too.
Options scan_options(int argc, char** argv);

// Writes the five lines of usage text.
void print_usage();

// Writes the full usage, every option and the exit statuses, to `stream`.
void print_help(FILE* stream);

}  // namespace veldarin
