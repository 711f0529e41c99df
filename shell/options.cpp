// Scanning the command-line options.
#include "shell/options.h"

#include <cstring>

#include "support/output.h"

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

bool is_comment_option(unsigned char letter) { return letter == 'c' || letter == 'C'; }

bool is_option_letter(Options& options, unsigned char letter) {
  return is_comment_option(letter) || value_slot(options, letter) != nullptr;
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
      if (!scan_letters(word + 1)) break;
    }
    return std::move(options_);
  }

 private:
  // Examines the option letters from `letters` on. Returns false when an
  // option without a value ends the scan.
  bool scan_letters(const char* letters) {
    for (const char* at = letters; *at != '\0'; ++at) {
      const auto letter = static_cast<unsigned char>(*at);
      if (!is_option_letter(options_, letter)) {
        report("illegal option", letter);
        continue;
      }
      const char* value = at[1] != '\0' ? at + 1 : next_word_value();
      if (value == nullptr) {
        report("option requires an argument", letter);
        return false;
      }
      store_value(options_, letter, value);
      return true;  // the rest of the word was the value
    }
    return true;
  }

  // Consumes the next word as a value, whatever it holds; nullptr when none.
  const char* next_word_value() { return next_word_ < argc_ ? argv_[next_word_++] : nullptr; }

  void report(const char* problem, unsigned char letter) {
    print_screen("%s: %s -- %c\n", name_, problem, letter);
    options_.had_errors = true;
  }

  int argc_;
  char** argv_;
  const char* name_;    // the invocation name, for the error lines
  int next_word_ = 1;   // index of the next word to examine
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

}  // namespace veldarin
