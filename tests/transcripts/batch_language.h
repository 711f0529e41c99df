// A tiny language for the FILE and COMPARE transcripts, and the pieces of
// screen text those tests share. In the tiny language:
//   generate a   -> a               generate c    -> c, b   (c:c before c:b)
//   generate a+b -> ab              recognize a   -> a  A+0
//   recognize ab -> a+b A+B, ab AB  recognize c   -> nothing
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/harness/transcript.h"

namespace veldarin::testing::batch {

inline constexpr const char* kTinyRules =
    "ALPHABET a b c +\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Pairs\" 1 5\n"
    "   a b c c +\n"
    "   a b c b 0\n"
    "1: 1 1 1 1 1\n"
    "END\n";

inline constexpr const char* kTinyLexicon =
    "ALTERNATION Suffix SUFFIX\n"
    "LEXICON INITIAL\n"
    "a    Suffix  \"A\"\n"
    "ab   #       \"AB\"\n"
    "LEXICON SUFFIX\n"
    "0    #       \"+0\"\n"
    "+b   #       \"+B\"\n"
    "END\n";

// Writes the tiny language into `box` as tiny.rul and tiny.lex.
inline void write_tiny_language(const Sandbox& box) {
  box.write("tiny.rul", kTinyRules);
  box.write("tiny.lex", kTinyLexicon);
}

// The options that load the tiny language at start-up.
inline std::vector<std::string> tiny_options() { return {"-r", "tiny.rul", "-l", "tiny.lex"}; }

// What the program writes before its first prompt when started with
// tiny_options().
inline std::string tiny_preamble() {
  return std::string(kBanner) +
         "VELDARIN>LOAD RULES tiny.rul\n"
         "Rules being loaded from tiny.rul\n"
         "VELDARIN>LOAD LEXICON tiny.lex\n"
         "Lexicon being loaded from tiny.lex\n";
}

// The console prompt as it shows when input comes from a file: the prompt,
// then the newline that ends the typed line.
inline constexpr const char* kPrompt = "VELDARIN>\n";

// Standard input for `commands`, one a line, ended by "quit".
inline std::string commands_input(const std::vector<std::string>& commands) {
  std::string input;
  for (const std::string& command : commands) input += command + "\n";
  return input + "quit\n";
}

// The screen of a session whose commands answered `answers` in turn, ended by
// the prompt at which "quit" was typed.
inline std::string session_screen(const std::string& preamble,
                                  const std::vector<std::string>& answers) {
  std::string screen = preamble;
  for (const std::string& answer : answers) screen += kPrompt + answer;
  return screen + kPrompt;
}

inline std::string error_message(int code, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, "\nERROR %03d:\n    ", code);
  return head + text + "\n\n";
}

inline std::string warning_message(int code, const std::string& text, long line,
                                   const std::string& file) {
  char head[96];
  std::snprintf(head, sizeof head, "\nWARNING %03d on line %ld of ", code, line);
  return head + file + ":\n    " + text + "\n";
}

// A generated result list as print_result_list writes it.
inline std::string generated(const std::vector<std::string>& forms) {
  if (forms.empty()) return "  *** NONE ***\n\n";
  std::string text;
  for (const std::string& form : forms) text += "  " + form + "     \n";
  return text + "\n";
}

// A recognized result list: pairs of form and gloss.
inline std::string recognized(const std::vector<std::pair<std::string, std::string>>& results) {
  if (results.empty()) return "  *** NONE ***\n\n";
  std::string text;
  for (const auto& [form, gloss] : results) text += "  " + form + "     " + gloss + "\n";
  return text + "\n";
}

inline std::string dots(std::size_t count) { return std::string(count, '.'); }

// A numbered printout line of COMPARE: `head` ("\n  7."), the record's
// `body`, and `message` after a space, starting 40 columns after the number.
inline std::string with_message(const std::string& head, const std::string& body,
                                const std::string& message) {
  const std::size_t width = body.size();
  return head + body + std::string(width < 40 ? 40 - width : 0, ' ') + " " + message;
}

// A sandbox holding the tiny language, and a check of whole sessions in it.
class TinySession : public ::testing::Test {
 protected:
  void SetUp() override { write_tiny_language(box_); }

  // Runs `commands` with the tiny language loaded and checks that the screen
  // shows `answers`, nothing reaches standard output, and the status is 0.
  void expect_screen(const std::vector<std::string>& commands,
                     const std::vector<std::string>& answers) const {
    const Transcript t = box_.run(tiny_options(), commands_input(commands));
    EXPECT_EQ(t.err, session_screen(tiny_preamble(), answers));
    EXPECT_EQ(t.out, "");
    EXPECT_EQ(t.status, 0);
  }

  Sandbox box_;
};

}  // namespace veldarin::testing::batch
