// LIST LEXICON and SHOW LEXICON at the prompt.
#include <gtest/gtest.h>

#include "tests/transcripts/lexicon_transcript.h"

namespace veldarin::testing::lexicon_session {
namespace {

// The screen that start-up writes for -r letters -l letters: each file loaded from the command
// line is echoed as a LOAD command after the prompt, followed by the loader's own message.
const char* const kLetterStartup =
    "VELDARIN>LOAD RULES letters.rul\n"
    "Rules being loaded from letters.rul\n"
    "VELDARIN>LOAD LEXICON letters.lex\n"
    "Lexicon being loaded from letters.lex\n";

// Forms read in the order cat, ca, dog, cab; a form that is longer than its
// column; continuations with two members, with none, and the word's end.
const char* const kLetterLexicon =
    "ALTERNATION Ends Tail Tail\n"
    "LEXICON INITIAL\n"
    "cat  #     \"feline\"\n"
    "ca   #     \"abbrev\"\n"
    "dog  Ends  \"canine\"\n"
    "cab  #     \"taxi\"\n"
    "supercalifragilistic Nothing \"long\"\n"
    "cat  Ends  ||\n"
    "LEXICON Tail\n"
    "s    #     \"+PL\"\n";

// Each test gets a sandbox holding letters.rul and a letters.lex made of one extra line followed
// by kLetterLexicon.
class LexiconListing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The a-to-z alphabet accepts every letter used in the forms, including those of
    // supercalifragilistic.
    box_.write("letters.rul", kLetterRules);
    // Nothing is declared first so that the entry above may name it.
    box_.write("letters.lex", std::string("ALTERNATION Nothing\n") + kLetterLexicon);
  }
  // Holds the files written by SetUp; the sessions run with it as their folder.
  Sandbox box_;
};

// Expected order: ca, cat, cat, cab, dog, supercalifragilistic. A prefix comes before its longer
// forms, and the children of "ca" keep reading order (t before b). Duplicate forms stay in reading
// order. Forms are right-aligned in 11 columns, so "ca" gets 9 spaces. Ends is shown as its
// members Tail Tail with the repeat kept, and Nothing as an empty { }. The gloss written as ||
// prints as "". SHOW LEX shows that the command words are matched case-insensitively and that LEX
// is accepted.
TEST_F(LexiconListing, ShowsEntriesInLetterTreeOrderWithTheirContinuations) {
  // The warning about Nothing belongs to start-up, so it comes before the first prompt.
  expect_session(box_, {"-r", "letters", "-l", "letters"},
                 std::string(kLetterStartup) +
                     warning_message("303 on line 2 of letters.lex", "Empty alternation definition: Nothing"),
                 {{"show lexicon INITIAL",
                   "\n"
                   "         ca   \"abbrev\"   { # }\n"
                   "        cat   \"feline\"   { # }\n"
                   "        cat   \"\"   { Tail Tail }\n"
                   "        cab   \"taxi\"   { # }\n"
                   "        dog   \"canine\"   { Tail Tail }\n"
                   "supercalifragilistic   \"long\"   { }\n"
                   "\n"},
                  {"SHOW LEX Tail", "\n          s   \"+PL\"   { # }\n\n"}});
}

TEST_F(LexiconListing, ListsSublexiconsInOrderOfFirstMention) {
  expect_session(box_, {"-r", "letters", "-l", "letters"},
                 std::string(kLetterStartup) +
                     warning_message("303 on line 2 of letters.lex", "Empty alternation definition: Nothing"),
                 {{"list lexicon", "\n    Tail\n    INITIAL\n\n"}});
}

// An empty sublexicon prints only the blank lines that surround every listing. The form "0" is
// padded to 11 columns like any other form.
TEST(LexiconListingSuffix, ShowsAnEmptySublexiconAsTwoNewlines) {
  Sandbox box;
  write_suffix_language(box);
  expect_session(box, {"-r", "suffix", "-l", "suffix"}, kSuffixStartup,
                 {{"list lexicon", "\n    Number\n    Tense\n    Void\n    INITIAL\n\n"},
                  {"show lexicon Void", "\n\n"},
                  {"show lexicon Number", "\n          0   \"+SG\"   { # }\n          s   \"+PL\"   { # }\n\n"}});
}

// Names are matched by case: "initial" is refused although INITIAL exists. A name that LIST
// LEXICON does not give is refused with the same error 107.
TEST(LexiconListingSuffix, RefusesMissingAndUnknownNames) {
  Sandbox box;
  write_suffix_language(box);
  expect_session(box, {"-r", "suffix", "-l", "suffix"}, kSuffixStartup,
                 {{"show lexicon", error_message("104", "Missing argument in SHOW LEXICON command")},
                  {"show lexicon initial",
                   error_message("107", "Invalid argument in SHOW LEXICON command: initial")},
                  {"show lexicon Nominal",
                   error_message("107", "Invalid argument in SHOW LEXICON command: Nominal")}});
}

// With no start-up files nothing is written before the first prompt, and LIST LEXICON answers
// nothing. After both loads, NEW leaves the list empty again. Typed LOAD commands have no echo
// line, because the command itself is on the screen.
TEST(LexiconListingSuffix, ShowsNothingWithoutALexicon) {
  Sandbox box;
  write_suffix_language(box);
  expect_session(box, {}, "",
                 {{"list lexicon", ""},
                  {"show lexicon INITIAL",
                   error_message("107", "Invalid argument in SHOW LEXICON command: INITIAL")},
                  {"load rules suffix", "Rules being loaded from suffix.rul\n"},
                  {"load lexicon suffix", "Lexicon being loaded from suffix.lex\n"},
                  {"new", ""},
                  {"list lexicon", ""}});
}

}  // namespace
}  // namespace veldarin::testing::lexicon_session
