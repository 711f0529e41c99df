// Searches that could run without end and messages that could repeat without
// end: the step bound in the pipeline mode and at the prompt, a repeated
// message given once per form with its count in the pipeline mode; and the
// warnings for rules that no longer fit a kept lexicon, or that declare a
// combining mark as a character of their own.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

// e may be deleted anywhere; NULL is 0.
constexpr const char* kLoopRules =
    "ALPHABET a b e\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Pairs\" 1 5\n"
    "    a b e e #\n"
    "    a b e 0 #\n"
    " 1: 1 1 1 1 1\n"
    "END\n";

// `count` sublexicons that all go on into each other through a NULL entry
// and a deleted e: with eight, the ways through them without a repeat after
// an a are far too many to walk. A b alone is a word of its own.
std::string joined_loops_lexicon(int count) {
  std::string all = "ALTERNATION All";
  std::string sections;
  for (int k = 0; k < count; ++k) {
    const std::string name = "L" + std::to_string(k);
    all += " " + name;
    sections += "LEXICON " + name + "\n0 All \"n\"\ne All \"e\"\na All \"a\"\nb # \"b\"\n";
  }
  return all + "\nLEXICON INITIAL\na All \"\"\nb # \"B\"\n" + sections;
}

const std::string kLoopsLoaded = "Rules being loaded from loops.rul\nLexicon being loaded from loops.lex\n";

std::string stopped(const std::string& form, const std::string& steps) {
  return warning_text(805, "Search for [ " + form + " ] repeats a loop that consumes no input; repeated loops are not followed") +
         warning_text(807, "Search for [ " + form + " ] stopped after " + steps + " steps; results may be missing");
}

class SearchBounds : public ::testing::Test {
 protected:
  SearchBounds() {
    box_.write("loops.rul", kLoopRules);
    box_.write("loops.lex", joined_loops_lexicon(8));
    box_.write("few.lex", joined_loops_lexicon(3));
  }
  Sandbox box_;
};

TEST_F(SearchBounds, PipelineStopsAFormAtTheBoundAndGoesOnWithTheNext) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(threads);
    const Transcript t = box_.run({"-r", "loops", "-l", "loops", "-j", threads, "--recognize"}, "aa\nb\naaa\n",
                                  {"VELDARIN_SEARCH_STEPS=20000"});
    EXPECT_EQ(t.out, "aa\t\n\nb\tb\tB\n\naaa\t\n\n");
    EXPECT_EQ(t.err, kLoopsLoaded + stopped("aa", "20000") + stopped("aaa", "20000"));
    EXPECT_EQ(t.status, 0);
  }
}

TEST_F(SearchBounds, TheBoundServesThePromptAndAWrongValueLeavesTheDefault) {
  const Transcript t = box_.run({"-q", "-r", "loops", "-l", "loops"}, "recognize aa\nquit\n",
                                {"VELDARIN_SEARCH_STEPS=3000"});
  EXPECT_NE(t.err.find(stopped("aa", "3000")), std::string::npos) << t.err;
  // With three sublexicons an a and a b take a few hundred steps: more than
  // 50, far fewer than the default.
  const Transcript few = box_.run({"-r", "loops", "-l", "few", "--recognize"}, "ab\n", {"VELDARIN_SEARCH_STEPS=50"});
  EXPECT_NE(few.err.find("WARNING 807"), std::string::npos) << few.err;
  for (const char* wrong : {"VELDARIN_SEARCH_STEPS=0", "VELDARIN_SEARCH_STEPS=12x", "VELDARIN_SEARCH_STEPS=-5",
                            "VELDARIN_SEARCH_STEPS=99999999999999999999", "VELDARIN_SEARCH_STEPS="}) {
    const Transcript d = box_.run({"-r", "loops", "-l", "few", "--recognize"}, "ab\n", {wrong});
    EXPECT_EQ(d.err.find("WARNING 807"), std::string::npos) << wrong;
    EXPECT_EQ(d.out.substr(0, 3), "ab\t") << wrong;
  }
}

// Rule 2 leaves a:b uncovered: each of the three ways to an a offered as b
// meets it.
constexpr const char* kUncoveredRules =
    "ALPHABET a b\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Pairs\" 1 4\n"
    "    a b a #\n"
    "    a b b #\n"
    " 1: 1 1 1 1\n"
    "RULE \"Identity\" 1 3\n"
    "    a b #\n"
    "    a b #\n"
    " 1: 1 1 1\n"
    "END\n";
constexpr const char* kThreeWays =
    "ALTERNATION Many A B C\n"
    "LEXICON INITIAL\n0 Many \"\"\n"
    "LEXICON A\na # \"1\"\n"
    "LEXICON B\na # \"2\"\n"
    "LEXICON C\na # \"3\"\n";

TEST(RepeatedMessages, PipelineGivesAMessageOncePerFormWithItsCountThePromptEachTime) {
  Sandbox box;
  box.write("uncovered.rul", kUncoveredRules);
  box.write("three.lex", kThreeWays);
  const std::string uncovered = "RULE 2 is invalid - input a:b is not specified by any column";
  const std::string head = "\nERROR 801:\n    " + uncovered;

  const Transcript pipeline = box.run({"-r", "uncovered", "-l", "three", "--recognize"}, "b\na\nbb\n");
  EXPECT_EQ(pipeline.out, "b\t\n\na\ta\t1\na\ta\t2\na\ta\t3\n\nbb\t\n\n");
  const std::size_t loaded = pipeline.err.find("Lexicon being loaded from three.lex\n");
  ASSERT_NE(loaded, std::string::npos) << pipeline.err;
  // Each form that met the pair gives the message once, with its count.
  EXPECT_EQ(pipeline.err.substr(loaded),
            "Lexicon being loaded from three.lex\n" + head + "\n    (3 times)\n\n" + head + "\n    (3 times)\n\n");
  EXPECT_EQ(pipeline.status, 3);

  const Transcript prompt = box.run({"-q", "-r", "uncovered", "-l", "three"}, "recognize b\nquit\n");
  std::size_t copies = 0;
  for (std::size_t at = prompt.err.find(head); at != std::string::npos; at = prompt.err.find(head, at + 1)) ++copies;
  EXPECT_EQ(copies, 3u) << prompt.err;
  EXPECT_EQ(prompt.err.find("times)"), std::string::npos);
}

// Byte mode: LOAD RULES keeps the lexicon; rules that do not cover its
// characters are said to.
constexpr const char* kByteRules =
    "ALPHABET a b c\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Pairs\" 1 4\n"
    "    a b c #\n"
    "    a b c #\n"
    " 1: 1 1 1 1\n"
    "END\n";
constexpr const char* kByteLexicon =
    "ALTERNATION End ENDS\n"
    "LEXICON INITIAL\nab End \"AB\"\n"
    "LEXICON ENDS\n0 # \"\"\nc # \"+C\"\n";

std::string with_line_replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(RulesReload, ByteModeWarnsWhenTheNewRulesDoNotCoverTheKeptLexicon) {
  Sandbox box;
  box.write("full.rul", kByteRules);
  box.write("words.lex", kByteLexicon);
  // Without c; with another NULL symbol; with 0 as a letter and no NULL.
  box.write("noc.rul", with_line_replaced(with_line_replaced(kByteRules, "ALPHABET a b c", "ALPHABET a b"),
                                          "1 4\n    a b c #\n    a b c #\n 1: 1 1 1 1",
                                          "1 3\n    a b #\n    a b #\n 1: 1 1 1"));
  box.write("othernull.rul", with_line_replaced(kByteRules, "NULL 0", "NULL %"));
  box.write("zeroletter.rul",
            with_line_replaced(with_line_replaced(kByteRules, "ALPHABET a b c", "ALPHABET a b c 0"), "NULL 0", "NULL %"));
  struct Case {
    const char* rules;
    const char* warning;  // nullptr: none
  };
  const Case cases[] = {
      {"full", nullptr},
      {"noc", "c"},
      {"othernull", "0"},
      {"zeroletter", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    const Transcript t =
        box.run({"-q", "-r", "full", "-l", "words"}, std::string("load rules ") + c.rules + "\nstatus\nquit\n");
    const std::string warning =
        c.warning == nullptr ? ""
                             : warning_text(125, std::string("Lexicon words.lex was read under other rules: these "
                                                             "rules do not cover its character ") + c.warning);
    const std::string loaded = std::string("Rules being loaded from ") + c.rules + ".rul\n";
    EXPECT_NE(t.err.find(loaded + warning + kPrompt), std::string::npos) << t.err;
    EXPECT_EQ(t.err.find("WARNING 125"), c.warning == nullptr ? std::string::npos : t.err.find(warning.substr(1)));
    // The lexicon stays loaded, as before.
    EXPECT_NE(t.err.find("Lexicon file: words.lex"), std::string::npos) << t.err;
  }
}

TEST(RulesLoad, WarnsAboutACombiningMarkDeclaredAsACharacter) {
  Sandbox box;
  box.write("marks.rul", with_line_replaced(kByteRules, "ALPHABET a b c", "ALPHABET a b c \xCC\x88 \xC3\xA4"));
  const Transcript t = box.run({"-q", "-r", "marks"}, "quit\n");
  EXPECT_NE(t.err.find("Rules being loaded from marks.rul\n" +
                       warning_text(247, "Alphabet character \xCC\x88 is a combining mark: after a letter it composes "
                                  "with, it is part of that letter and never matched alone") +
                       kPrompt),
            std::string::npos)
      << t.err;
  // Only the mark: the letter composed with it is an ordinary character.
  EXPECT_EQ(t.err.find("WARNING 247"), t.err.rfind("WARNING 247"));
}

}  // namespace
}  // namespace veldarin::testing
