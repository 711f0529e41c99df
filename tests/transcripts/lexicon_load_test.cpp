// Loading lexicon files at start-up (-l) and with LOAD LEXICON: the echo
// lines, INCLUDE by relative name, and what a failed load leaves.
#include <gtest/gtest.h>

#include "tests/transcripts/lexicon_transcript.h"

namespace veldarin::testing::lexicon_session {
namespace {

// How RECOGNIZE answers when no lexicon is loaded: error 804, then the form's NONE line and a
// blank line.
const std::string kNoLexicon =
    error_message("804", "Cannot recognize forms without a lexicon") + "  *** NONE ***\n\n";

// The echo line comes before the check that rules exist, and no "being loaded" line follows it.
TEST(LexiconStartup, LexiconWithoutRulesGivesTheEchoLineThenError111) {
  Sandbox box;
  write_suffix_language(box);
  expect_session(box, {"-l", "english"},
                 "VELDARIN>LOAD LEXICON english.lex\n" +
                     error_message("111", "Must load rules before loading lexicon"),
                 {{"recognize go", kNoLexicon}});
}

// The upper-case -L and -R are accepted. Rules are loaded first even though -L comes first. Once
// the rules fail with error 200, the lexicon is refused with error 111.
TEST(LexiconStartup, LexiconAfterFailedRulesIsNotRead) {
  Sandbox box;
  write_suffix_language(box);
  expect_session(box, {"-L", "suffix", "-R", "absent"},
                 "VELDARIN>LOAD RULES absent.rul\n" +
                     error_message("200", "Rules file could not be opened: absent.rul") +
                     "VELDARIN>LOAD LEXICON suffix.lex\n" +
                     error_message("111", "Must load rules before loading lexicon"),
                 {});
}

// An explicit .lex extension is not doubled. Rules are still loaded before the lexicon although -l
// is given first. The answer lists the lexical form foxs, then the gloss.
TEST(LexiconStartup, LoadsRulesThenLexiconAndRecognizes) {
  Sandbox box;
  write_suffix_language(box);
  expect_session(box, {"-l", "suffix.lex", "-r", "suffix"}, kSuffixStartup,
                 {{"recognize foxes", "  foxs     fox(N)+PL\n\n"}});
}

TEST(LexiconStartup, BrokenLexiconIsReportedAndTheSessionGoesOn) {
  Sandbox box;
  write_suffix_language(box);
  box.write("broken.lex", "LEXICON INITIAL\nfox Nominal \"fox\"\n");
  expect_session(box, {"-r", "suffix", "-l", "broken"},
                 "VELDARIN>LOAD RULES suffix.rul\n"
                 "Rules being loaded from suffix.rul\n"
                 "VELDARIN>LOAD LEXICON broken.lex\n"
                 "Lexicon being loaded from broken.lex\n" +
                     error_message("309 on line 2 of broken.lex",
                                   "Invalid continuation class Nominal for fox"),
                 {{"recognize fox", kNoLexicon}});
}

// "INCLUDE stems" gets the .lex extension added, while "INCLUDE badstems.lex" already has it. An
// error inside an included file names that file and its own line number. The failed load of
// bad.lex also drops words.lex, which had been loaded before.
TEST(LexiconLoad, ReadsIncludeFilesByRelativeNameAndReportsInThem) {
  Sandbox box;
  // Only the rules are written here; each lexicon file is written below.
  box.write("suffix.rul", kSuffixRules);
  box.write("words.lex",
            "ALTERNATION Nominal Number\n"
            "LEXICON INITIAL\n"
            "INCLUDE stems\n"
            "LEXICON Number\n"
            "0 # \"+SG\"\n"
            "s # \"+PL\"\n");
  // The comment line takes a line of the file, and the included file opens with its own LEXICON
  // INITIAL.
  box.write("stems.lex", "; the stems\nLEXICON INITIAL\ncat Nominal \"cat(N)\"\n");
  box.write("bad.lex", "LEXICON INITIAL\nINCLUDE badstems.lex\n");
  box.write("badstems.lex", "LEXICON INITIAL\n\ndob # \"dob\"\n");
  expect_session(box, {"-r", "suffix"},
                 "VELDARIN>LOAD RULES suffix.rul\nRules being loaded from suffix.rul\n",
                 {{"load lexicon words", "Lexicon being loaded from words.lex\n"},
                  {"recognize cats", "  cats     cat(N)+PL\n\n"},
                  {"load lexicon bad", "Lexicon being loaded from bad.lex\n" +
                                           error_message("312 on line 3 of badstems.lex",
                                                         "Form contains character not in alphabet: b")},
                  {"recognize cats", kNoLexicon}});
}

// An open that fails outright (error 300) also releases the lexicon, which gave two analyses of
// "go" before.
TEST(LexiconLoad, FailedLoadReleasesThePreviousLexicon) {
  Sandbox box;
  write_suffix_language(box);
  expect_session(box, {"-r", "suffix", "-l", "suffix"}, kSuffixStartup,
                 {{"recognize go", "  go     go(V)\n  go     go(ADV)\n\n"},
                  {"load lexicon absent", error_message("300", "Lexicon file could not be opened: absent.lex")},
                  {"recognize go", kNoLexicon}});
}

}  // namespace
}  // namespace veldarin::testing::lexicon_session
