// What the rules file reader builds from files it accepts: the alphabet,
// symbols, subsets and rules, the freedom of line breaks, rule names, and
// the state left behind by an interrupted load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/interrupt.h"
#include "tests/rules/rules_test_support.h"

namespace veldarin::testing {
namespace {

// Declares alphabet a and b and the three special symbols on four lines.
const std::string kSymbols = "ALPHABET ab\nNULL 0\nANY @\nBOUNDARY #\n";

using RulesReaderContent = RulesFileTest;

// One file covers most of the grammar: ';' comment lines, alphabet letters continued on the next
// line, subset members with or without spaces, a nonfinal row marked '.', a rule whose name
// follows RULE on the next line with '/' as its delimiter, and END, which stops reading before the
// last line.
TEST_F(RulesReaderContent, FillsEveryPartOfTheRules) {
  const std::string file =
      "; A small language\n"
      "ALPHABET a b c\n"
      "\xe9\n"
      "NULL 0\nANY @\nBOUNDARY #\n"
      "SUBSET V a \xe9 0\n"
      "SUBSET Cons bc\n"
      "RULE \"first rule\" 2 4\n"
      "a V @ #\n"
      "b V @ #\n"
      "1: 2 1 1 1\n"
      "2. 0 1 2 1\n"
      "RULE\n"
      "   /second one/ 1 2\n"
      "Cons 0\n"
      "Cons a\n"
      "1 : 1 1\n"
      "END\n"
      "whatever ALPHABET follows END is never read\n";
  ASSERT_EQ(load(file), 0);
  // Only the second rule warns: its columns Cons:Cons and 0:a cover neither a:b nor #:#, both made
  // feasible by the first rule.
  EXPECT_EQ(output_, loading_line() +
                         warning_without_place(242, "RULE 2 (second one) - a:b not specified by any column") +
                         warning_without_place(242, "RULE 2 (second one) - #:# not specified by any column"));

  // The alphabet is one string of its characters in order, including the byte from the
  // continuation line.
  EXPECT_EQ(language_.alphabet, std::optional<std::string>("abc\xe9"));
  EXPECT_TRUE(language_.is_alphabetic(0xe9));
  // NULL is declared but is not alphabetic.
  EXPECT_FALSE(language_.is_alphabetic('0'));
  EXPECT_EQ(language_.null_symbol, '0');
  EXPECT_EQ(language_.any_symbol, '@');
  EXPECT_EQ(language_.boundary_symbol, '#');
  ASSERT_EQ(language_.subsets.size(), 2u);
  EXPECT_EQ(language_.subsets[0].name, "V");
  // The literal is split because a C++ hex escape would otherwise take the following 0 as part of
  // its value.
  EXPECT_EQ(language_.subsets[0].members, "a\xe9"
                                          "0");
  EXPECT_EQ(language_.subsets[1].members, "bc");
  EXPECT_TRUE(language_.has_rule_array);

  ASSERT_EQ(language_.rules.size(), 2u);
  const Rule& first = language_.rules[0];
  EXPECT_EQ(first.name, "first rule");
  EXPECT_TRUE(first.active);
  EXPECT_EQ(first.state_count, 2);
  EXPECT_EQ(first.column_count, 4);
  // One entry per state: row "1:" is final (1), and row "2." is not (0).
  EXPECT_EQ(first.final_states, (std::vector<std::uint8_t>{1, 0}));
  // Each column's next_state is indexed by state, read down the rows: "1: 2 1 1 1" and "2. 0 1 2
  // 1" give column 0 the values {2, 0}.
  const std::vector<std::vector<std::int16_t>> next_states = {{2, 0}, {1, 1}, {1, 2}, {1, 1}};
  // a is classed alphabetic, V a subset name, @ ANY and # BOUNDARY, alike on both sides here.
  const std::vector<SymbolKind> kinds = {ALPHABETIC, SUBSET_NAME, ANY_SYMBOL, BOUNDARY_SYMBOL};
  ASSERT_EQ(first.columns.size(), 4u);
  for (std::size_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(first.columns[c].next_state, next_states[c]);
    EXPECT_EQ(first.columns[c].lexical_kind, kinds[c]);
    EXPECT_EQ(first.columns[c].surface_kind, kinds[c]);
  }
  EXPECT_EQ(first.columns[0].lexical_text, "a");
  EXPECT_EQ(first.columns[0].surface_text, "b");

  const Rule& second = language_.rules[1];
  EXPECT_EQ(second.name, "second one");
  EXPECT_EQ(second.final_states, (std::vector<std::uint8_t>{1}));
  ASSERT_EQ(second.columns.size(), 2u);
  EXPECT_EQ(second.columns[0].lexical_text, "Cons");
  // The NULL symbol stands on the lexical side over the letter a on the surface.
  EXPECT_EQ(second.columns[1].lexical_kind, NULL_SYMBOL);
  EXPECT_EQ(second.columns[1].surface_kind, ALPHABETIC);
}

// END is a keyword only in capitals; "end" inside the alphabet is split into e, n and d.
TEST_F(RulesReaderContent, LowerCaseEndInTheAlphabetIsThreeCharacters) {
  ASSERT_EQ(load("ALPHABET a end\nBOUNDARY #\n"), 0);
  EXPECT_EQ(language_.alphabet, std::optional<std::string>("aend"));
}

// Each special symbol is the first character of its token; the rest is dropped without a warning.
TEST_F(RulesReaderContent, SymbolIsTheFirstCharacterOfItsToken) {
  ASSERT_EQ(load("ALPHABET a\nNULL 0xyz\nANY @@\nBOUNDARY #!\n"), 0);
  EXPECT_EQ(output_, loading_line());
  EXPECT_EQ(language_.null_symbol, '0');
  EXPECT_EQ(language_.any_symbol, '@');
  EXPECT_EQ(language_.boundary_symbol, '#');
}

// A header token that names a subset is classed SUBSET_NAME even if it is made of alphabet
// letters.
TEST_F(RulesReaderContent, MultiCharacterSubsetNameMayBeMadeOfLetters) {
  ASSERT_EQ(load("ALPHABET ab\nBOUNDARY #\nSUBSET ab a\nRULE \"r\" 1 1\nab\nab\n1: 1\n"), 0);
  EXPECT_EQ(language_.rules[0].columns[0].lexical_kind, SUBSET_NAME);
}

TEST_F(RulesReaderContent, LineBreaksDoNotMatterOutsideRuleNames) {
  const std::string conventional = kSymbols + "RULE \"r\" 2 2\na b\na b\n1: 2 1\n2. 0 1\nEND\n";
  // Read as tokens: name r, counts 2 2, headers a b over a b, row "1:" 2 1, row "2." 0 1, the same
  // as the conventional text.
  const std::string scattered = kSymbols + "RULE \"r\"\n2\n2 a\nb a b 1\n:\n2 1 2 . 0 1\n";
  ASSERT_EQ(load(conventional), 0);
  // Copied, because the next load replaces language_.rules.
  const Rule expected = language_.rules[0];
  ASSERT_EQ(load(scattered), 0);
  const Rule& actual = language_.rules[0];
  EXPECT_EQ(actual.final_states, expected.final_states);
  ASSERT_EQ(actual.columns.size(), expected.columns.size());
  for (std::size_t c = 0; c < actual.columns.size(); ++c) {
    EXPECT_EQ(actual.columns[c].lexical_text, expected.columns[c].lexical_text);
    EXPECT_EQ(actual.columns[c].surface_text, expected.columns[c].surface_text);
    EXPECT_EQ(actual.columns[c].next_state, expected.columns[c].next_state);
  }
}

// The first character after RULE and its spaces, blank lines and comments is the delimiter,
// whatever it is, and the name is what lies up to its next occurrence.
TEST_F(RulesReaderContent, RuleNameIsWhatStandsBetweenItsDelimiters) {
  struct NameCase {
    const char* name;
    std::string rule_lines;
    std::string expected;
  };
  const std::vector<NameCase> cases = {
      {"empty name", "RULE \"\" 1 1\n", ""},
      {"spaces and quotes inside", "RULE 'a \"b\" c' 1 1\n", "a \"b\" c"},
      {"letter as delimiter", "RULE xnamex 1 1\n", "name"},
      {"counts right after the delimiter", "RULE |r|1 1\n", "r"},
      {"name on the next nonempty line", "RULE\n\n   ; remark\n  |two words| 1 1\n", "two words"},
      {"name line cut by a comment", "RULE \"n;m\" 1 1\n1 1\n", "n"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gives only the RULE line or lines; one column a:a and a one-row table follow, and
    // output_ is shown if the load fails.
    ASSERT_EQ(load(kSymbols + c.rule_lines + "a\na\n1: 1\n"), 0) << output_;
    EXPECT_EQ(language_.rules[0].name, c.expected);
  }
}

// The load's last argument picks the comment character: text after '%' is skipped, and ';' becomes
// usable as the BOUNDARY symbol.
TEST_F(RulesReaderContent, CommentCharacterIsTheCallersChoice) {
  ASSERT_EQ(load("ALPHABET a b % c\n% ALPHABET\nBOUNDARY ;\n", '%'), 0);
  EXPECT_EQ(language_.alphabet, std::optional<std::string>("ab"));
  EXPECT_EQ(language_.boundary_symbol, ';');
}

// 32767 states are accepted, while 32768 is refused with error 231.
TEST_F(RulesReaderContent, AcceptsTheLargestStateCount) {
  std::string file = kSymbols + "RULE \"big\" 32767 1\na\na\n";
  // Row n reads "n: n", so every state is final and leads back to itself.
  for (int state = 1; state <= 32767; ++state) file += std::to_string(state) + ": " + std::to_string(state) + "\n";
  ASSERT_EQ(load(file), 0);
  const Rule& rule = language_.rules[0];
  EXPECT_EQ(rule.state_count, 32767);
  ASSERT_EQ(rule.columns[0].next_state.size(), 32767u);
  EXPECT_EQ(rule.columns[0].next_state.back(), 32767);
}

// Writes the first part of a rules file into a pipe, raises the keyboard
// interrupt while the reader waits for the rest, then writes the rest.
void feed_with_interrupt(const std::string& path, const std::string& first, const std::string& rest) {
  // Opening a FIFO for writing blocks until the reader opens it, so the writing starts only once
  // the load is reading.
  FILE* pipe = std::fopen(path.c_str(), "w");
  if (pipe == nullptr) return;
  std::fputs(first.c_str(), pipe);
  // Flushing delivers the first part, so the reader consumes it and then waits for the rest.
  std::fflush(pipe);
  // Gives the reader time to block on the pipe before the interrupt is raised.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::raise(SIGINT);
  // Writing the rest and closing the pipe gives the reader data and then end of file, so it does
  // not wait forever.
  std::fputs(rest.c_str(), pipe);
  std::fclose(pipe);
}

TEST_F(RulesReaderContent, InterruptedLoadLeavesTheRulesPartEmpty) {
  // A named pipe lets the writer thread decide when the reader gets each part of the file.
  ASSERT_EQ(mkfifo(kRulesFile, 0600), 0);
  install_interrupt_handler();
  const std::string first = kSymbols + "SUBSET V a\nRULE \"r\" 1 1\na\n";
  std::thread writer(feed_with_interrupt, sandbox_.path(kRulesFile), first, "a\n1: 1\n");
  bool interrupted = false;
  {
    StderrCapture capture;
    try {
      // The interrupted load ends by throwing Interrupted, and the capture takes whatever it
      // printed.
      load_rules(kRulesFile, language_, ';');
    } catch (const Interrupted&) {
      interrupted = true;
    }
  }
  writer.join();
  // Restores the default SIGINT handling and clears the recorded interrupt before the checks, so
  // neither carries into later loads.
  std::signal(SIGINT, SIG_DFL);
  clear_interrupt();
  EXPECT_TRUE(interrupted);
  // The subset and the half-read rule must not survive the interruption.
  EXPECT_TRUE(rules_part_empty());

  // Nothing of the interrupted load lingers in the next one.
  ASSERT_EQ(std::remove(kRulesFile), 0);
  ASSERT_EQ(load(kSymbols + "RULE \"r\" 1 1\na\na\n1: 1\n"), 0);
  EXPECT_EQ(output_, loading_line());
  EXPECT_EQ(language_.rules.size(), 1u);
}

}  // namespace
}  // namespace veldarin::testing
