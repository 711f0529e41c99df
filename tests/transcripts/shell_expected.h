// Pieces of expected screen text shared by the command-shell and command
// transcripts.
#pragma once

#include <cstdio>
#include <string>

namespace veldarin::testing {

inline const std::string kPrompt = "VELDARIN>";

// The banner alone, as written before the options are examined.
inline const std::string kBannerOnly =
    "VELDARIN TWO-LEVEL PROCESSOR\n"
    "Version 1.0.0 (12 December 2026)\n";

inline const std::string kUsage =
    "Usage:  veldarin [-c char] [-r rulefile] [-l lexfile] [-t cmdfile]\n"
    "    -c char      make char the comment character (default is ;)\n"
    "    -r rulefile  read rules from rulefile\n"
    "    -l lexfile   read a lexicon from lexfile (requires -r also)\n"
    "    -t cmdfile   take commands from cmdfile\n";

// A console prompt whose typed line the console ended with a newline.
inline const std::string kConsolePrompt = kPrompt + "\n";

// A command-file line as echoed after the prompt.
inline std::string echo(const std::string& line) { return kPrompt + line + "\n"; }

// A numbered error without line number or file name.
inline std::string error_text(int code, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, "\nERROR %03d:\n    ", code);
  return head + text + "\n\n";
}

// A numbered warning without line number or file name.
inline std::string warning_text(int code, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, "\nWARNING %03d:\n    ", code);
  return head + text + "\n";
}

// The values STATUS shows; each defaults to the value at start-up.
struct StatusShown {
  std::string rules = "(none)";
  std::string lexicon = "(none)";
  std::string log = "(none)";
  std::string comment = ";";
  std::string limit = "OFF";
  std::string timing = "OFF";
  std::string tracing = "0";
  std::string verbose = "OFF";
};

// What STATUS writes for `shown`, its closing empty line included.
inline std::string status_text(const StatusShown& shown = {}) {
  return "Status of VELDARIN:\n"
         "    Rules file:   " + shown.rules + "\n"
         "    Lexicon file: " + shown.lexicon + "\n"
         "    Log file:     " + shown.log + "\n"
         "    Comment character is " + shown.comment + "\n"
         "    Limit is " + shown.limit + "\n"
         "    Timing is " + shown.timing + "\n"
         "    Tracing level is " + shown.tracing + "\n"
         "    Verbose comparison is " + shown.verbose + "\n"
         "\n";
}

inline std::string ambiguous(const std::string& word) {
  return error_text(101, "Ambiguous command: " + word);
}

}  // namespace veldarin::testing
