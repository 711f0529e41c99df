// Lexicons written in lexc: entries whose lower side is the lexical form and
// whose upper side is the gloss, flag diacritics compiled into copies of the
// sublexicons, the constructs refused with a warning, and the errors, each
// naming its file and line.
#include <gtest/gtest.h>

#include <string>

#include "tests/transcripts/lexicon_transcript.h"
#include "tests/transcripts/symbols_language.h"

namespace veldarin::testing::lexicon_session {
namespace {

// A prefix e> marks negation: the clitic >>k{A} (a question) may not follow
// it, and the clitic >p{A} (emphasis) may only follow it.
const char* const kFlags =
    "! negation and the clitics it allows\n"
    "Multichar_Symbols %<n%> %<pl%> %<loc%> %<neg%> %<q%> %<emph%> %{A%} %> %>%>\n"
    "                  @P.NEG.1@ @D.NEG.1@ @R.NEG.1@\n"
    "\n"
    "LEXICON Root\n"
    "Prefix ;\n"
    "\n"
    "LEXICON Prefix\n"
    "@P.NEG.1@%<neg%>%+:@P.NEG.1@e%> Nouns ;\n"
    "Nouns ;\n"
    "\n"
    "LEXICON Nouns\n"
    "kit N ;\n"
    "at:at N \"horse\" ;      ! an info string\n"
    "tik N \"weight: 1.5\" ;  ! a weight\n"
    "\n"
    "LEXICON N\n"
    "%<n%>:0 Num ;\n"
    "\n"
    "LEXICON Num\n"
    "%<pl%>:%>l%{A%}r Case ;\n"
    "Case ;\n"
    "\n"
    "LEXICON Case\n"
    "%<loc%>:%>t%{A%} Clitic ;\n"
    "Clitic ;\n"
    "\n"
    "LEXICON Clitic\n"
    "@D.NEG.1@%<q%>:@D.NEG.1@%>%>k%{A%} # ;\n"
    "@R.NEG.1@%<emph%>:@R.NEG.1@%>p%{A%} # ;\n"
    "# ;\n"
    "END\n"
    "anything after END is not read\n";

// These are the startup lines for a session begun with -r sym and -l. The rules name gains .rul,
// while the lexicon keeps the name it was given.
std::string startup(const std::string& lexicon) {
  return "VELDARIN>LOAD RULES sym.rul\nRules being loaded from sym.rul\n"
         "VELDARIN>LOAD LEXICON " + lexicon + "\nLexicon being loaded from " + lexicon + "\n";
}

// Flags appear on neither side of a printed analysis: ekitlerpe gives e>kit>l{A}r>p{A} with the
// gloss <neg>+kit<n><pl><emph>. The info strings after at and tik appear in no gloss.
TEST(Lexc, FlagsAreHonouredAndLeftOutOfPrintedForms) {
  Sandbox box;
  box.write("sym.rul", kSymbolRules);
  box.write("flags.lexc", kFlags);
  // Root is listed as INITIAL. Each sublexicon reachable after @P.NEG.1@ gets a copy named with
  // /NEG=1, and Prefix, reached before the flag is set, gets none. In the plain Clitic only the
  // question clitic remains, since @D.NEG.1@ forbids a set feature. In Clitic/NEG=1 only the
  // emphasis clitic remains, since @R.NEG.1@ requires it. Each shown entry gives its lexical side,
  // its quoted gloss and its continuation in braces.
  expect_session(box, {"-r", "sym", "-l", "flags.lexc"}, startup("flags.lexc"),
                 {{"list lexicon",
                   "\n    INITIAL\n    Prefix\n    Nouns\n    N\n    Num\n    Case\n    Clitic\n"
                   "    Nouns/NEG=1\n    N/NEG=1\n    Num/NEG=1\n    Case/NEG=1\n    Clitic/NEG=1\n\n"},
                  {"show lexicon Clitic", "\n     >>k{A}   \"<q>\"   { # }\n          0   \"\"   { # }\n\n"},
                  {"show lexicon Clitic/NEG=1",
                   "\n      >p{A}   \"<emph>\"   { # }\n          0   \"\"   { # }\n\n"},
                  {"recognize kitke", "  kit>>k{A}     kit<n><q>\n\n"},
                  // The flags forbid the question clitic after the negation...
                  {"recognize ekitke", "  *** NONE ***\n\n"},
                  // ... and the emphasis clitic without it.
                  {"recognize kitpe", "  *** NONE ***\n\n"},
                  {"recognize ekitlerpe", "  e>kit>l{A}r>p{A}     <neg>+kit<n><pl><emph>\n\n"},
                  {"recognize atta", "  at>t{A}     at<n><loc>\n\n"},
                  {"recognize tikte", "  tik>t{A}     tik<n><loc>\n\n"}});
}

TEST(Lexc, APipelineAndLoadLexiconReadLexcToo) {
  Sandbox box;
  box.write("sym.rul", kSymbolRules);
  box.write("flags.lexc", kFlags);
  // Recognized by its first word, whatever its name.
  box.write("flags.txt", kFlags);
  // With -q the banner and echoed commands are left out. Each piped word prints the word, a tab,
  // then its lexical form and gloss for each analysis, and a blank line. ekitke has no analysis,
  // so only the word and a tab appear.
  const Transcript piped = box.run({"-q", "-r", "sym", "-l", "flags.txt", "--recognize"}, "ekitke\nkitlerte\n");
  EXPECT_EQ(piped.out, "ekitke\t\n\nkitlerte\tkit>l{A}r>t{A}\tkit<n><pl><loc>\n\n");
  EXPECT_EQ(piped.err, "Rules being loaded from sym.rul\nLexicon being loaded from flags.txt\n");
  // LOAD LEXICON typed at the prompt reads the same lexc file and prints only its loading line.
  expect_session(box, {"-r", "sym"}, "VELDARIN>LOAD RULES sym.rul\nRules being loaded from sym.rul\n",
                 {{"load lexicon flags.lexc", "Lexicon being loaded from flags.lexc\n"},
                  {"recognize atlarka", "  at>l{A}r>>k{A}     at<n><pl><q>\n\n"}});
}

TEST(Lexc, RefusedConstructsWarnAndTheRestLoads) {
  Sandbox box;
  box.write("sym.rul", kSymbolRules);
  // The entry starting <[ runs on to the next line. Only its first line is named in a warning, and
  // the second line gets no message of its own.
  box.write("parts.lexc",
            "Multichar_Symbols %{A%} %>\n"
            "Definitions\n"
            "Vowel = [ a | e | i ] ;\n"
            "LEXICON Root\n"
            "<[ a | e ]+\n"
            "  k > # ;\n"
            "kit Suffix ;\n"
            "kita Missing ;\n"
            "xit Suffix ;\n"
            "%0 Suffix ;\n"
            "LEXICON Suffix\n"
            "%>t%{A%}:%>t%{A%} # ;\n"
            "0:%>l%{A%}r # ;\n");
  expect_session(box, {"-r", "sym", "-l", "parts.lexc"},
                 startup("parts.lexc") +
                     warning_message("331 on line 2 of parts.lexc",
                                     "Definitions are not supported; the section is skipped") +
                     warning_message("332 on line 5 of parts.lexc",
                                     "Regular-expression entries are not supported; the entry is skipped") +
                     // 0 spells the NULL symbol of the rules: no character can be 0.
                     warning_message("339 on line 10 of parts.lexc",
                                     "Entry skipped: its lexical form has a character not in the alphabet: 0") +
                     warning_message("333 on line 8 of parts.lexc",
                                     "Lexicon Missing is used but not defined; the entries that lead to it are skipped") +
                     warning_message("341 in parts.lexc", "Characters added to the alphabet, each paired with itself: x"),
                 {{"recognize kitte", "  kit>t{A}     kit>t{A}\n\n"},
                  // x passes the rules as itself, by their ANY columns.
                  {"recognize xitte", "  xit>t{A}     xit>t{A}\n\n"},
                  {"list pairs", "a e i k t l r p {A} {A} > >> ; x \na e i k t l r p a   e   0 0  ; x \n\n"},
                  // The upper side 0 is the empty string: the gloss is the stem's alone.
                  {"recognize kitler", "  kit>l{A}r     kit\n\n"},
                  {"list lexicon", "\n    INITIAL\n    Suffix\n\n"}});
}

// Each case loads a faulty lexicon and expects one error. The error is named by its number and its
// line, or by the file alone for a fault of the whole file.
TEST(Lexc, ErrorsNameTheFileAndTheLine) {
  struct Case {
    const char* name;
    std::string lexc;
    std::string message;
  };
  // Fifteen features of two values each, set one after the other: 2^15
  // states at the last lexicon.
  std::string many = "Multichar_Symbols";
  // Each feature has the two values a and b, and both are declared as multichar symbols.
  for (int f = 0; f < 15; ++f) {
    many += " @P.F" + std::to_string(f) + ".a@ @P.F" + std::to_string(f) + ".b@";
  }
  many += "\nLEXICON Root\nL0 ;\n";
  // Lexicon Lf sets feature f to a or b before going on to the next, so every one of the 2^15
  // paths reaches L15 with its own feature values.
  for (int f = 0; f < 15; ++f) {
    const std::string next = "L" + std::to_string(f + 1);
    many += "LEXICON L" + std::to_string(f) + "\n@P.F" + std::to_string(f) + ".a@ " + next + " ;\n@P.F" +
            std::to_string(f) + ".b@ " + next + " ;\n";
  }
  // L15 would need 32768 copies, above the limit of 20000 in the expected error.
  many += "LEXICON L15\nk # ;\n";
  // Foo after an entry is read as an entry without its ;, while Foo before any LEXICON is an
  // unknown keyword. The missing Root has no line number, because the whole file is at fault.
  const Case cases[] = {
      {"a word outside any section", "LEXICON Root\nk # ;\nFoo\n",
       error_message("337 on line 3 of bad.lexc", "Entry not ended by ;")},
      {"a word before any section", "! comment\nFoo\nLEXICON Root\nk # ;\n",
       error_message("330 on line 2 of bad.lexc", "Invalid lexc file keyword: Foo")},
      {"no Root", "LEXICON Nouns\nk # ;\n", error_message("334 in bad.lexc", "Root lexicon not found")},
      {"no lexicon name", "LEXICON\n", error_message("335 on line 1 of bad.lexc", "Missing lexicon name")},
      {"an info string without its end", "LEXICON Root\nk # \"open ;\n",
       error_message("336 on line 2 of bad.lexc", "Quoted string is not closed")},
      {"an entry without its ;", "LEXICON Root\nk #\nLEXICON Other\n",
       error_message("337 on line 2 of bad.lexc", "Entry not ended by ;")},
      {"three words", "LEXICON Root\nk t # ;\n",
       error_message("338 on line 2 of bad.lexc", "Invalid entry: expected [upper[:lower]] continuation ;")},
      {"an empty entry", "LEXICON Root\n;\n",
       error_message("338 on line 2 of bad.lexc", "Invalid entry: expected [upper[:lower]] continuation ;")},
      {"too many flag states", many,
       error_message("340 in bad.lexc", "Flag diacritics need more than 20000 copies of the lexicons")},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE puts the case's name on any failure inside this loop.
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.write("sym.rul", kSymbolRules);
    box.write("bad.lexc", c.lexc);
    // With -q and empty input, the error stream holds only the two loading lines and then the
    // error.
    const Transcript t = box.run({"-q", "-r", "sym", "-l", "bad.lexc", "--recognize"}, "");
    EXPECT_EQ(t.err, "Rules being loaded from sym.rul\nLexicon being loaded from bad.lexc\n" + c.message);
  }
}

}  // namespace
}  // namespace veldarin::testing::lexicon_session
