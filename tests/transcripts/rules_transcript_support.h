// Shared by the transcripts of the rules commands: small language files and
// the exact text of the screens they lead to.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/transcript.h"

namespace veldarin::testing {

// The prompt with the newline that ends a line typed at the console.
inline constexpr const char* kTyped = "VELDARIN>\n";

// Two rules over a b c, covering every feasible pair without a warning:
// rule 1 names a:a and b:b, rule 2 names b:b and takes a:a with ANY.
inline constexpr const char* kTwoRules =
    "ALPHABET a b c\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"first\" 1 3\n"
    "a b @\n"
    "a b @\n"
    "1: 1 1 1\n"
    "RULE \"second\" 2 2\n"
    "b @\n"
    "b @\n"
    "1: 2 1\n"
    "2. 0 1\n"
    "END\n";

// A lexicon over that alphabet that loads without any message.
inline constexpr const char* kSmallLexicon =
    "ALTERNATION Start INITIAL\n"
    "LEXICON INITIAL\n"
    "a # \"x\"\n"
    "END\n";

// The STATUS screen with the given file names ("(none)" for none).
inline std::string status_screen(const std::string& rules, const std::string& lexicon,
                                 const char* limit = "OFF") {
  return "Status of VELDARIN:\n"
         "    Rules file:   " + rules + "\n"
         "    Lexicon file: " + lexicon + "\n"
         "    Log file:     (none)\n"
         "    Comment character is ;\n"
         "    Limit is " + std::string(limit) + "\n"
         "    Timing is OFF\n"
         "    Tracing level is 0\n"
         "    Verbose comparison is OFF\n"
         "\n";
}

inline std::string loading(const std::string& file) { return "Rules being loaded from " + file + "\n"; }

inline std::string numbered_error(int code, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, "\nERROR %03d:\n    ", code);
  return head + text + "\n\n";
}

inline std::string numbered_warning(int code, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, "\nWARNING %03d:\n    ", code);
  return head + text + "\n";
}

// Checks a run that ended with QUIT: nothing on standard output, status 0,
// and exactly `screen` after the banner.
inline void expect_session(const Transcript& run, const std::string& screen) {
  EXPECT_EQ(run.err, kBanner + screen);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0);
}

}  // namespace veldarin::testing
