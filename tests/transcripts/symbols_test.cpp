// Symbols of several characters declared with SYMBOLS: forms split by
// longest match wherever they are read (prompt, FILE, COMPARE, pipeline,
// lexicon), printed by their names in results, traces, SHOW and LIST, the
// % escapes of such a rules file, and the messages of the declaration.
#include <gtest/gtest.h>

#include <string>

#include "tests/transcripts/lexicon_transcript.h"
#include "tests/transcripts/symbols_language.h"

namespace veldarin::testing::lexicon_session {
namespace {

// Both stems continue through Noun to PL or CASE, and PL's entry goes on to Case, whose only
// lexicon is CASE again, so one stem can take both suffixes, as kitlerte shows. Every suffix is
// written with the symbols {A}, > and >> that kSymbolRules declares, so this lexicon reads only if
// its forms are split by those symbols and not by single characters.
const char* const kLexicon =
    "ALTERNATION Noun PL CASE\n"
    "ALTERNATION Case CASE\n"
    "LEXICON INITIAL\n"
    "kit    Noun \"book\"\n"
    "at     Noun \"horse\"\n"
    "LEXICON PL\n"
    ">l{A}r  Case \"+PL\"\n"
    "LEXICON CASE\n"
    "0       #   \"+NOM\"\n"
    ">t{A}   #   \"+LOC\"\n"
    ">>k{A}  #   \"+Q\"\n"
    "END\n";

// The echo of the two loads that -r sym -l sym runs before any typed command; the bare names gain
// the extensions .rul and .lex.
const char* const kStartup =
    "VELDARIN>LOAD RULES sym.rul\n"
    "Rules being loaded from sym.rul\n"
    "VELDARIN>LOAD LEXICON sym.lex\n"
    "Lexicon being loaded from sym.lex\n";

class Symbols : public ::testing::Test {
 protected:
  // The files are written in the constructor so that they are in the sandbox before expect_session
  // starts the program, which loads them at startup.
  Symbols() {
    box_.write("sym.rul", kSymbolRules);
    box_.write("sym.lex", kLexicon);
  }
  Sandbox box_;
};

TEST_F(Symbols, PrintsSymbolsByNameInListsAndResults) {
  // The rules line holds %; and @, but list pairs prints the escaped semicolon bare and has no @
  // column. In show rule 2 the @:@ column gathers every pair that no earlier column of the rule
  // takes, >:0 and >>:0 among them. kitlerte gives {A}:e after the front vowel i, and at>l{A}r
  // gives atlar after the back vowel a.
  expect_session(
      box_, {"-r", "sym", "-l", "sym"}, kStartup,
      {{"list pairs",
        "a e i k t l r p {A} {A} > >> ; \n"
        "a e i k t l r p a   e   0 0  ; \n\n"},
       {"show rule 2",
        "  2 on  {A} harmony\n"
        "Front:@  ( e:e i:i )\n"
        "a:@  ( a:a )\n"
        "{A}:a  ( {A}:a )\n"
        "{A}:e  ( {A}:e )\n"
        "@:@  ( k:k t:t l:l r:r p:p >:0 >>:0 ;:; )\n"},
       {"list rules", "  1 on  pairs\n  2 on  {A} harmony\n"},
       {"show lexicon PL", "\n     >l{A}r   \"+PL\"   { CASE }\n\n"},
       {"recognize kitlerte", "  kit>l{A}r>t{A}     book+PL+LOC\n\n"},
       {"recognize atka", "  at>>k{A}     horse+Q\n\n"},
       {"generate at>l{A}r", "  atlar     \n\n"},
       // Longest match: >>> is >> then >, never > then >>.
       {"generate kit>>>k{A}", "  kitke     \n\n"},
       // { alone is no symbol, and no character of the alphabet.
       {"generate at{B}",
        error_message("800", "Form [ at{B} ] contains character not in alphabet: {") +
            "  *** NONE ***\n\n"}});
}

TEST_F(Symbols, TracesPadEveryPairToTheWidestSymbol) {
  // {A} is three characters wide, so every pair of the trace is padded to that width, as in "k
  // :k". The deleted boundary shows as 0 in the growing surface. {A}:a after i is blocked by the
  // harmony rule, and {A}:e then completes kitte. At tracing 1 the recognizer reports only
  // entering and leaving lexicons: PL gives no path for kitte, so it backs up to INITIAL before
  // CASE matches >t{A}.
  expect_session(box_, {"-r", "sym", "-l", "sym"}, kStartup,
                 {{"set tracing 2", ""},
                  {"generate kit>t{A}",
                   " 0           1  1    \n"
                   " 0  k  :k    1  1    \n"
                   " 1  i  :i    1  1    k\n"
                   " 2  t  :t    1  2    ki\n"
                   " 3  >  :0    1  2    kit\n"
                   " 4  t  :t    1  2    kit0\n"
                   " 5  {A}:a    1  2    kit0t\n"
                   " 5-         BLOCKED BY RULE 2:  {A} harmony\n"
                   " 5  {A}:e    1  2    kit0t\n"
                   " 6           1  2    kit0te\n"
                   "\n"
                   "    RESULT = kit0te   \n"
                   "\n"
                   " 5<          1  2    kit0t\n"
                   " 4<          1  2    kit0\n"
                   " 3<          1  2    kit\n"
                   " 2<          1  2    ki\n"
                   " 1<          1  1    k\n"
                   " 0<          1  1    \n"
                   "  kitte     \n\n"},
                  {"set tracing 1", ""},
                  {"recognize kitte",
                   "        ENTERING LEXICON INITIAL\n"
                   "        ENTERING LEXICON PL\n"
                   "        BACKING UP FROM LEXICON PL TO LEXICON INITIAL\n"
                   "        ENTERING LEXICON CASE\n"
                   "\n"
                   "    RESULT = kit>t{A}   book+LOC\n"
                   "\n"
                   "        BACKING UP FROM LEXICON CASE TO LEXICON INITIAL\n"
                   "  kit>t{A}     book+LOC\n\n"}});
}

TEST_F(Symbols, FileAndCompareSplitTheirFormsIntoSymbols) {
  // Each line of forms.txt has to be split into symbols: kit>>>k{A} is >> then >, as at the
  // prompt.
  box_.write("forms.txt", "kit>l{A}r>t{A}\nat>>k{A}\nkit>>>k{A}\n");
  box_.write("words.txt", "kitlerte\natka\n");
  box_.write("gen.cmp", "kit>l{A}r>t{A}\nkitlerte\n\nat>>k{A}\natke\n");
  box_.write("rec.cmp", "atlarta\nat>l{A}r>t{A} horse+PL+LOC\n\nkitte\nkit>t{A} book+LOC\n");
  expect_session(
      box_, {"-r", "sym", "-l", "sym"}, kStartup,
      {{"file generate forms.txt",
        "kit>l{A}r>t{A}\n  kitlerte     \n\nat>>k{A}\n  atka     \n\nkit>>>k{A}\n  kitke     \n\n"},
       {"file recognize words.txt out.txt", "..\n"},
       {"compare generate gen.cmp",
        ".\n"
        "  4. at>>k{A}\n"
        "  5.   atke                                  :Not in result list\n"
        "  6.   atka                                  :In result list but not in file\n"
        "  6.\n"},
       {"compare recognize rec.cmp", "..\n"}});
  // Recognizing from a file writes each word and its analyses to out.txt, while the screen shows
  // one dot a word.
  EXPECT_EQ(box_.read("out.txt"),
            "kitlerte\n  kit>l{A}r>t{A}     book+PL+LOC\n\natka\n  at>>k{A}     horse+Q\n\n");
}

TEST_F(Symbols, PipelineSplitsItsFormsIntoSymbols) {
  // With -q and --recognize, each output line is the word, the lexical form and the gloss,
  // separated by tabs, with an empty line after each word's results.
  const Transcript recognized = box_.run({"-q", "-r", "sym", "-l", "sym", "--recognize"}, "kitlerte\natka\n");
  EXPECT_EQ(recognized.out, "kitlerte\tkit>l{A}r>t{A}\tbook+PL+LOC\n\natka\tat>>k{A}\thorse+Q\n\n");
  // Generating needs no lexicon, so only -r is given. kit>l{A}r gives kitler, because {A} follows
  // the front vowel i.
  const Transcript generated = box_.run({"-q", "-r", "sym", "--generate"}, "kit>>>k{A}\nkit>l{A}r\n");
  EXPECT_EQ(generated.out, "kit>>>k{A}\tkitke\n\nkit>l{A}r\tkitler\n\n");
}

// A space, a percent sign, the digit 0, a semicolon and a colon as ordinary
// characters, written with %; NULL is then another symbol. A % escape also
// keeps a quote and a semicolon inside a rule's name.
const char* const kEscapes =
    "SYMBOLS %  %% %0 %; %: {A} {A}\n"
    "ALPHABET a b %  %% %0 %; %: {A}   ; a comment\n"
    "NULL ~\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "SUBSET Odd %0%;{A}\n"
    "RULE \"escapes %\"%; %%\" 1 8\n"
    " a b %  %% %0 %; %: Odd\n"
    " a b %  %% %0 %; %: a\n"
    " 1: 1 1 1 1 1 1 1 1\n";

TEST(SymbolEscapes, EscapedCharactersAreOrdinaryCharacters) {
  Sandbox box;
  box.write("esc.rul", kEscapes);
  expect_session(box, {"-r", "esc"},
                 "VELDARIN>LOAD RULES esc.rul\nRules being loaded from esc.rul\n" +
                     warning_message("245 on line 1 of esc.rul", "Symbol is already declared: {A}"),
                 {{"list pairs", "a b   % 0 ; : \na b   % 0 ; : \n\n"},
                  {"show rule 1",
                   "  1 on  escapes \"; %\n"
                   "a:a  ( a:a )\n"
                   "b:b  ( b:b )\n"
                   " :   (  :  )\n"
                   "%:%  ( %:% )\n"
                   "0:0  ( 0:0 )\n"
                   ";:;  ( ;:; )\n"
                   ":::  ( ::: )\n"
                   "Odd:a  ( )\n"},
                  {"generate a0%b", "  a0%b     \n\n"},
                  // ~ is the NULL symbol, which no rule pairs with a.
                  {"generate ~a", "  *** NONE ***\n\n"}});
}

TEST(SymbolErrors, MessagesNameTheSymbolsAsWritten) {
  struct Case {
    const char* name;
    std::string rules;
    std::string message;
  };
  const std::string head = "SYMBOLS {A} >\nALPHABET a {A} >\nNULL 0\nBOUNDARY #\n";
  // Each case loads only rules, with -q and --generate on empty input, so stderr holds just the
  // load line and the one message. {B} is named whole, but in {A}{C} the symbol {A} matches first,
  // and what is left starts with a {, which is what the message reports. In 1%; the escape makes ;
  // the character that stands where the state indicator should be.
  const Case cases[] = {
      {"unknown header symbol", head + "RULE \"r\" 1 2\n a {B}\n a {A}\n1: 1 1\n",
       error_message("236 on line 6 of bad.rul", "Lexical character not in alphabet: {B}")},
      {"subset of symbols", head + "SUBSET V a {A} %>\nSUBSET W {A}{C}\n",
       error_message("224 on line 6 of bad.rul", "Subset W contains a nonalphabetic character: {")},
      {"escaped indicator", head + "RULE \"r\" 1 1\n {A}\n a\n1%; 1\n",
       error_message("234 on line 8 of bad.rul", "Expected final (:) or nonfinal (.) state indicator: ;")},
      {"entry", head + "RULE \"r\" 1 1\n {A}\n a\n1: ä\n",
       error_message("238 on line 8 of bad.rul", "Nonnumeric character in state table: ä")},
      {"not UTF-8", "SYMBOLS {A}\nALPHABET a \xE4\n",
       error_message("246 in bad.rul", "A rules file that declares SYMBOLS must be UTF-8")},
      {"no alphabet", "SYMBOLS {A} {B}\n", error_message("201 on line 2 of bad.rul",
                                                         "Unexpected end of rules file: reading SYMBOLS")},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the case's name to any failure inside this iteration.
    SCOPED_TRACE(c.name);
    // A fresh Sandbox for each case keeps bad.rul from one case out of the next.
    Sandbox box;
    box.write("bad.rul", c.rules);
    const Transcript t = box.run({"-q", "-r", "bad", "--generate"}, "");
    EXPECT_EQ(t.err, "Rules being loaded from bad.rul\n" + c.message);
  }
}

TEST(SymbolErrors, LexiconFormsUseTheSymbolsOfTheRules) {
  Sandbox box;
  box.write("sym.rul", kSymbolRules);
  box.write("bad.lex", "LEXICON INITIAL\nkit{B} # \"x\"\n");
  expect_session(box, {"-r", "sym", "-l", "bad"},
                 "VELDARIN>LOAD RULES sym.rul\nRules being loaded from sym.rul\n"
                 "VELDARIN>LOAD LEXICON bad.lex\nLexicon being loaded from bad.lex\n" +
                     error_message("312 on line 2 of bad.lex", "Form contains character not in alphabet: {"),
                 {});
}

}  // namespace
}  // namespace veldarin::testing::lexicon_session
