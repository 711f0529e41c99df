// Scanning the command-line options.
#include "shell/options.h"

#include <cstring>

#include "support/output.h"
#include "words/keywords.h"

namespace veldarin {
namespace {

// The program's name as its command line gave it, for the error lines.
const char* invocation_name(int argc, char** argv) {
  return argc > 0 && argv[0] != nullptr ? argv[0] : "veldarin";
}

// Returns where the value of option `letter` belongs, or nullptr when the
// letter is no option. Letters are accepted in either case.
std::optional<std::string>* value_slot(Options& options, unsigned char letter) {
  switch (letter) {
    case 'r': case 'R': return &options.rules_file;
    case 'l': case 'L': return &options.lexicon_file;
    case 't': case 'T': return &options.command_file;
    default: return nullptr;
  }
}

bool is_quiet_option(unsigned char letter) { return letter == 'q' || letter == 'Q'; }
bool is_threads_option(unsigned char letter) { return letter == 'j' || letter == 'J'; }

// The value of -j: a whole number from 1 to kMaxThreads, or nullopt.
std::optional<int> thread_count(const char* value) {
  int count = 0;
  for (const char* at = value; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return std::nullopt;
    count = count * 10 + (*at - '0');
    if (count > kMaxThreads) return std::nullopt;
  }
  if (count < 1) return std::nullopt;
  return count;
}

bool is_comment_option(unsigned char letter) { return letter == 'c' || letter == 'C'; }

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

bool is_option_letter(Options& options, unsigned char letter) {
  return is_comment_option(letter) || is_threads_option(letter) ||
         value_slot(options, letter) != nullptr;
}

void store_value(Options& options, unsigned char letter, const char* value) {
  if (is_comment_option(letter)) {
    options.comment_char = value[0];
  } else {
    *value_slot(options, letter) = value;
  }
}

bool ends_scanning(const char* word) {
  return word[0] != '-' || word[1] == '\0';
}

// The scan in progress: the command-line words and the next one to examine.
class OptionScanner {
 public:
  OptionScanner(int argc, char** argv)
      : argc_(argc), argv_(argv), name_(invocation_name(argc, argv)) {}

  Options scan() {
    while (next_word_ < argc_) {
      const char* word = argv_[next_word_];
      if (ends_scanning(word)) break;
      ++next_word_;
      if (std::strcmp(word, "--") == 0) break;
      if (word[1] == '-') {
        if (!scan_long_option(word)) break;
        continue;
      }
      if (!scan_letters(word + 1)) break;
    }
    // The program takes no operands. A word left over was once ignored, and
    // with it every option after it: "-r x -l y corpus.txt --recognize"
    // then read its standard input as commands.
    if (next_word_ < argc_) report_word("unexpected word", argv_[next_word_]);
    return std::move(options_);
  }

 private:
  // Examines the option letters from `letters` on. Returns false when an
  // option without a value ends the scan.
  bool scan_letters(const char* letters) {
    for (const char* at = letters; *at != '\0'; ++at) {
      const auto letter = static_cast<unsigned char>(*at);
      if (is_quiet_option(letter)) {
        options_.quiet = true;
        continue;
      }
      if (!is_option_letter(options_, letter)) {
        report("illegal option", letter);
        continue;
      }
      const char* value = at[1] != '\0' ? at + 1 : next_word_value();
      if (value == nullptr) {
        report("option requires an argument", letter);
        return false;
      }
      if (is_threads_option(letter)) {
        store_threads(value);
      } else if (is_comment_option(letter) && !is_ascii(value[0])) {
        // Its first byte alone would cut words inside a letter.
        report_word("the comment character must be an ASCII character", value);
      } else {
        store_value(options_, letter, value);
      }
      return true;  // the rest of the word was the value
    }
    return true;
  }

  void store_threads(const char* value) {
    options_.threads = thread_count(value);
    if (!options_.threads) report_word("invalid number of threads", value);
  }

  // Examines one long option. Returns false when a missing value ends the scan.
  bool scan_long_option(const char* word) {
    const char* name = word + 2;
    if (std::strcmp(name, "help") == 0) {
      options_.help = true;
    } else if (std::strcmp(name, "version") == 0) {
      options_.version = true;
    } else if (std::strcmp(name, "recognize") == 0) {
      set_action(PipelineAction::Recognize, word);
    } else if (std::strcmp(name, "generate") == 0) {
      set_action(PipelineAction::Generate, word);
    } else if (std::strcmp(name, "compare") == 0) {
      return scan_compare(word);
    } else if (std::strcmp(name, "compile-rules") == 0) {
      const char* file = next_word_value();
      if (file == nullptr) {
        report_word("option requires an argument", word);
        return false;
      }
      options_.compile_rules_file = file;
    } else if (const int taken = scan_workbench_option(word); taken >= 0) {
      return taken == 1;
    } else {
      report_word("illegal option", word);
    }
    return true;
  }

  // --compare MODE FILE [FILE...], the mode spelt as COMPARE takes it.
  bool scan_compare(const char* word) {
    const char* mode = next_word_value();
    const char* file = mode != nullptr ? next_word_value() : nullptr;
    if (file == nullptr) {
      report_word("option requires two arguments", word);
      return false;
    }
    std::string folded(mode);
    const int code = lookup_keyword(folded.data(), compare_table, nullptr);
    if (code < 0) {
      report_word("invalid comparison (generate, recognize or pairs)", mode);
      return true;
    }
    set_action(PipelineAction::Compare, word);
    options_.compare_mode = code;
    options_.compare_files.assign(1, file);
    while (next_word_ < argc_ && argv_[next_word_][0] != '-') options_.compare_files.push_back(argv_[next_word_++]);
    return true;
  }

  // --recognize, --generate, --compare and the workbench jobs each name the
  // one job of the run;
  // two different ones cannot both be done.
  void set_action(PipelineAction action, const char* word) {
    if (options_.action != PipelineAction::None && options_.action != action) {
      print_screen("%s: %s cannot be used with %s\n", name_, word, action_option_);
      options_.had_errors = true;
      return;
    }
    options_.action = action;
    action_option_ = word;
  }

  // The options of the workbench: --synthesize, --why-not, --pair-test FILE
  // and --format tsv|json. Returns -1 when `word` is none of them, 0 when a
  // missing value ends the scan, 1 otherwise.
  int scan_workbench_option(const char* word) {
    const char* name = word + 2;
    if (std::strcmp(name, "synthesize") == 0) {
      set_action(PipelineAction::Synthesize, word);
    } else if (std::strcmp(name, "why-not") == 0) {
      set_action(PipelineAction::WhyNot, word);
    } else if (std::strcmp(name, "pair-test") == 0 || std::strcmp(name, "format") == 0) {
      const char* value = next_word_value();
      if (value == nullptr) {
        report_word("option requires an argument", word);
        return 0;
      }
      if (name[0] == 'p') {
        set_action(PipelineAction::PairTest, word);
        options_.pair_test_file = value;
      } else if (std::strcmp(value, "tsv") == 0 || std::strcmp(value, "json") == 0) {
        options_.format = value[0] == 'j' ? OutputFormat::Json : OutputFormat::Tsv;
      } else {
        report_word("invalid format (tsv or json)", value);
      }
    } else {
      return -1;
    }
    return 1;
  }

  // Consumes the next word as a value, whatever it holds; nullptr when none.
  const char* next_word_value() { return next_word_ < argc_ ? argv_[next_word_++] : nullptr; }

  void report(const char* problem, unsigned char letter) {
    print_screen("%s: %s -- %c\n", name_, problem, letter);
    options_.had_errors = true;
  }

  void report_word(const char* problem, const char* word) {
    print_screen("%s: %s -- %s\n", name_, problem, word);
    options_.had_errors = true;
  }

  int argc_;
  char** argv_;
  const char* name_;    // the invocation name, for the error lines
  int next_word_ = 1;   // index of the next word to examine
  const char* action_option_ = nullptr;  // the long option that set the action
  Options options_;
};

}  // namespace

Options scan_options(int argc, char** argv) { return OptionScanner(argc, argv).scan(); }

void print_usage() {
  write_screen(
      "Usage:  veldarin [-c char] [-r rulefile] [-l lexfile] [-t cmdfile]\n"
      "    -c char      make char the comment character (default is ;)\n"
      "    -r rulefile  read rules from rulefile\n"
      "    -l lexfile   read a lexicon from lexfile (requires -r also)\n"
      "    -t cmdfile   take commands from cmdfile\n");
}

namespace {

// The pipeline options of the workbench, after the rest of the help.
void print_workbench_help(FILE* stream) {
  write_to(stream,
           "\n"
           "Workbench (see doc/workbench.md), with -r and -l:\n"
           "    --synthesize read analyses, one a line, and write\n"
           "                 \"analysis<TAB>surface<TAB>lexical form\" lines\n"
           "    --why-not    read surface forms, each optionally followed by the expected\n"
           "                 analysis, and write the lexicon paths that read the most of\n"
           "                 each and what stopped them\n"
           "    --pair-test file\n"
           "                 check the alignments in file against the rules (-r alone);\n"
           "                 exit status 1 when a verdict fails\n"
           "    --format tsv|json\n"
           "                 tab-separated lines (the default) or one JSON object per\n"
           "                 input line\n");
}

}  // namespace

void print_help(FILE* stream) {
  write_to(stream,
           "Usage:  veldarin [-q] [-c char] [-r rulefile] [-l lexfile] [-t cmdfile] [-j N]\n"
           "        veldarin -r rulefile [-l lexfile] [-c char] [-j N] --generate\n"
           "        veldarin -r rulefile -l lexfile [-c char] [-j N] --recognize\n"
           "        veldarin -r rulefile [-l lexfile] [-c char] --compare MODE file...\n"
           "Without --generate, --recognize or --compare, VELDARIN starts its command\n"
           "prompt; with one of them it works as a filter and ends.\n"
           "\n"
           "    -c char      make char the comment character (default is ;)\n"
           "    -r rulefile  read rules from rulefile\n"
           "    -l lexfile   read a lexicon from lexfile (requires -r also)\n"
           "    -t cmdfile   take commands from cmdfile\n"
           "    -q           start without the banner\n"
           "    -j N         process the forms of --generate, --recognize, FILE GENERATE\n"
           "                 and FILE RECOGNIZE on N threads (1 to 256, default 1);\n"
           "                 the results keep the order of the input\n"
           "    --generate   read lexical forms on standard input, one a line, and\n"
           "                 write \"form<TAB>result\" lines on standard output\n"
           "    --recognize  read surface forms on standard input, one a line, and\n"
           "                 write \"form<TAB>result<TAB>gloss\" lines on standard output\n"
           "                 (each form's results end with an empty line; a form\n"
           "                 without results gives \"form<TAB>\"; a tab inside a gloss\n"
           "                 is written as \\t)\n"
           "    --compare MODE file...\n"
           "                 check the test data in each file (MODE is generate,\n"
           "                 recognize or pairs) and write the report on standard\n"
           "                 output, ending with the count of items that agreed\n"
           "    --compile-rules file.twol\n"
           "                 compile the twolc rules in file.twol and write them on\n"
           "                 standard output as a VELDARIN rules file\n"
           "    --help       show this text and end\n"
           "    --version    show the version and end\n"
           "\n"
           "Messages go to standard error. Exit status:\n"
           "    0  everything was loaded and every input line was processed\n"
           "    1  a file could not be loaded (nothing was processed), standard\n"
           "       input could not be read, the results could not be written,\n"
           "       or --compare found a failure\n"
           "    2  the command line was wrong, or memory ran out (ERROR 900)\n"
           "    3  some input lines were refused (see the messages)\n"
           "    4  standard error could not be written\n"
           "  130  --generate or --recognize stopped by SIGINT (Ctrl-C), or\n"
           "  143  by SIGTERM; the results written end with a whole form\n");
  print_workbench_help(stream);
}

}  // namespace veldarin
