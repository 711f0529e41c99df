// Transcript fixtures for the lexicon and recognizer sessions: the rules file
// of the shared suffix language, a rules file over the whole small alphabet,
// and the screen of a console session.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/transcript.h"
#include "tests/lexicon/lexicon_test_language.h"

namespace veldarin::testing::lexicon_session {

// The rules of the suffix language (see lexicon_test_language.h) as a file.
inline const char* const kSuffixRules =
    "ALPHABET a c d e f g i k l m n o s t v x\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Epenthesis\" 2 5\n"
    "   x 0 s # @\n"
    "   x e s # @\n"
    "1: 2 0 1 1 1\n"
    "2: 2 1 0 1 1\n"
    "RULE \"Elision\" 2 4\n"
    "   e i # @\n"
    "   0 i # @\n"
    "1: 2 1 1 1\n"
    "2. 0 1 2 0\n"
    "RULE \"Pairs\" 1 17\n"
    "   a c d e f g i k l m n o s t v x @\n"
    "   a c d e f g i k l m n o s t v x @\n"
    "1: 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
    "END\n";

// Rules over a to z that only matter for the alphabet they declare.
inline const char* const kLetterRules =
    "ALPHABET abcdefghijklmnopqrstuvwxyz\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Trivial\" 1 1\n"
    "   a\n"
    "   a\n"
    "1: 1\n";

// One command typed at the prompt and what the program answers.
struct Exchange {
  std::string command;
  std::string answer;
};

// The standard input of a session: the commands, then QUIT.
inline std::string typed(const std::vector<Exchange>& session) {
  std::string input;
  for (const Exchange& e : session) input += e.command + "\n";
  return input + "quit\n";
}

// The whole screen of a session: the banner, what start-up wrote, then each
// prompt (followed by the newline of the typed line) with its answer.
inline std::string screen_of(const std::string& startup, const std::vector<Exchange>& session) {
  std::string screen = std::string(kBanner) + startup;
  for (const Exchange& e : session) screen += "VELDARIN>\n" + e.answer;
  return screen + "VELDARIN>\n";
}

// Runs `session` with `args` and checks the whole screen, an empty standard
// output and status 0.
inline void expect_session(const Sandbox& box, const std::vector<std::string>& args,
                           const std::string& startup, const std::vector<Exchange>& session) {
  const Transcript t = box.run(args, typed(session));
  EXPECT_EQ(t.err, screen_of(startup, session));
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
}

// What -r suffix -l suffix writes before the first prompt.
inline const char* const kSuffixStartup =
    "VELDARIN>LOAD RULES suffix.rul\n"
    "Rules being loaded from suffix.rul\n"
    "VELDARIN>LOAD LEXICON suffix.lex\n"
    "Lexicon being loaded from suffix.lex\n";

// A sandbox holding suffix.rul and suffix.lex.
inline void write_suffix_language(const Sandbox& box) {
  box.write("suffix.rul", kSuffixRules);
  box.write("suffix.lex", kSuffixLexicon);
}

inline std::string error_message(const std::string& head, const std::string& text) {
  return "\nERROR " + head + ":\n    " + text + "\n\n";
}

inline std::string warning_message(const std::string& head, const std::string& text) {
  return "\nWARNING " + head + ":\n    " + text + "\n";
}

}  // namespace veldarin::testing::lexicon_session
