// UTF-8 languages end to end: the bundled vowel-harmony example, a language
// whose special symbols, a 4-byte letter and a wide letter lie beyond ASCII,
// normalisation, text that is not UTF-8, the console cut, and a Latin-1
// rules file that stays in byte mode.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"

namespace veldarin::testing::batch {
namespace {

class HarmonyExample : public ::testing::Test {
 protected:
  void SetUp() override {
    // The five example files are copied from the source tree: rules, lexicon, and the generate,
    // recognize and pairs test data that the compare commands read.
    for (const char* type : {"rul", "lex", "gen", "rec", "pai"}) {
      const std::string name = std::string("harmony.") + type;
      box_.copy_from_source("examples/" + name, name);
    }
  }

  Transcript run(const std::vector<std::string>& commands) const {
    // The bare names harmony gain .rul and .lex when loaded, as the preamble shows.
    return box_.run({"-r", "harmony", "-l", "harmony"}, commands_input(commands));
  }

  void expect_screen(const std::vector<std::string>& commands,
                     const std::vector<std::string>& answers) const {
    const Transcript t = run(commands);
    // All of stderr must equal the banner, the loads and one answer after each prompt, and nothing
    // may reach stdout.
    EXPECT_EQ(t.err, session_screen(preamble(), answers));
    EXPECT_EQ(t.out, "");
    EXPECT_EQ(t.status, 0);
  }

  static std::string preamble() {
    return std::string(kBanner) +
           "VELDARIN>LOAD RULES harmony.rul\n"
           "Rules being loaded from harmony.rul\n"
           "VELDARIN>LOAD LEXICON harmony.lex\n"
           "Lexicon being loaded from harmony.lex\n";
  }

  Sandbox box_;
};

TEST_F(HarmonyExample, GeneratesAndRecognizesWithHarmony) {
  // The ending's A agrees with the stem: talo gives ssa with back vowels, while kylä gives ssä and
  // tie gives llä.
  expect_screen({"generate talo+ssA", "generate kylä+ssA", "generate tie+llA", "recognize pöllöltä",
                 "recognize talo"},
                {generated({"talossa"}), generated({"kylässä"}), generated({"tiellä"}),
                 recognized({{"pöllö+ltA", "owl+ABL"}}), recognized({{"talo", "house+NOM"}})});
}

TEST_F(HarmonyExample, AgreesCompletelyWithItsTestData) {
  const Transcript t =
      run({"compare generate harmony", "compare recognize harmony", "compare pairs harmony"});
  EXPECT_EQ(t.status, 0);
  ASSERT_EQ(t.err.substr(0, preamble().size()), preamble());
  // Each compare prints dots as forms pass; the pairs comparison wraps its dots at 78 a line and
  // ends with a summary for all 78 forms. The pattern allows a wrapped line of exactly 78 dots and
  // a last line that may be empty, so the test does not depend on where the lines break.
  const std::regex agreement(
      "VELDARIN>\\n\\.+\\n\\.*\\n?"
      "VELDARIN>\\n\\.+\\n"
      "VELDARIN>\\n(?:\\.{78}\\n)*\\.*\\n?"
      "Summary of results for 78 forms:\\n"
      "   Recognizer:   0 errors   78 ok\\n"
      "   Generator:    0 errors   78 ok\\n"
      "VELDARIN>\\n");
  // The match starts after the preamble, which was checked just above; the cast gives the iterator
  // offset a signed type.
  EXPECT_TRUE(std::regex_match(t.err.cbegin() + static_cast<long>(preamble().size()), t.err.cend(),
                               agreement))
      << t.err;
}

TEST_F(HarmonyExample, StatusNamesTheCharacterSet) {
  // The character-set line appears because the rules are UTF-8; the Latin-1 file at the end has no
  // such line.
  expect_screen({"status"}, {"Status of VELDARIN:\n"
                             "    Rules file:   harmony.rul\n"
                             "    Lexicon file: harmony.lex\n"
                             "    Log file:     (none)\n"
                             "    Comment character is ;\n"
                             "    Character set is UTF-8\n"
                             "    Limit is OFF\n"
                             "    Timing is OFF\n"
                             "    Tracing level is 0\n"
                             "    Verbose comparison is OFF\n"
                             "\n"});
}

TEST_F(HarmonyExample, GeneratorTraceShowsOneColumnPerCharacter) {
  // ö is two bytes but takes a single column, so the pairs line up as if each letter were one
  // byte. The + is paired with the null symbol, which prints as ∅.
  expect_screen({"set tracing 2", "generate työ+stA"},
                {"", " 0       1  1    \n"
                     " 0  t:t  1  1    \n"
                     " 1  y:y  1  1    t\n"
                     " 2  ö:ö  1  1    ty\n"
                     " 3  +:∅  1  1    työ\n"
                     " 4  s:s  1  1    työ∅\n"
                     " 5  t:t  1  1    työ∅s\n"
                     " 6  A:a  1  1    työ∅st\n"
                     " 6-     BLOCKED BY RULE 2:  Vowel harmony\n"
                     " 6  A:ä  1  1    työ∅st\n"
                     " 7       1  1    työ∅stä\n"
                     "\n"
                     "    RESULT = työ∅stä   \n"
                     "\n"
                     " 6<      1  1    työ∅st\n"
                     " 5<      1  1    työ∅s\n"
                     " 4<      1  1    työ∅\n"
                     " 3<      1  1    työ\n"
                     " 2<      1  1    ty\n"
                     " 1<      1  1    t\n"
                     " 0<      1  1    \n" +
                         generated({"työstä"})});
}

TEST_F(HarmonyExample, RecognizerTraceShowsOneColumnPerCharacter) {
  // Once the trace enters CASES it shows the stem's gloss, night, after the surface so far. After
  // the result the recognizer backs up, tries the null entry of CASES, and then returns to
  // INITIAL.
  expect_screen({"set tracing 2", "recognize yöllä"},
                {"", "        ENTERING LEXICON INITIAL\n"
                     " 0  y:y  1  1    \n"
                     " 1  ö:ö  1  1    y\n"
                     "        ENTERING LEXICON CASES\n"
                     " 2  +:∅  1  1    yö   night\n"
                     " 3  l:l  1  1    yö+   night\n"
                     " 4  l:l  1  1    yö+l   night\n"
                     " 5  A:ä  1  1    yö+ll   night\n"
                     "\n"
                     "    RESULT = yö+llA   night+ADE\n"
                     "\n"
                     " 5<      1  1    yö+ll   night\n"
                     " 4<      1  1    yö+l   night\n"
                     " 3<      1  1    yö+   night\n"
                     " 2<      1  1    yö   night\n"
                     "        ACCEPTING NULL ENTRY IN LEXICON CASES\n"
                     " 2<      1  1    yö   night\n"
                     "        BACKING UP FROM LEXICON CASES TO LEXICON INITIAL\n"
                     " 1<      1  1    y\n"
                     " 0<      1  1    \n" +
                         recognized({{"yö+llA", "night+ADE"}})});
}

TEST_F(HarmonyExample, ShowLexiconAlignsFormsByCharacters) {
  // The forms are right-aligned by character count, so +ssA lines up with +t although ∅ takes
  // three bytes.
  expect_screen({"show lexicon CASES"}, {"\n"
                                         "          ∅   \"+NOM\"   { # }\n"
                                         "         +t   \"+PL\"   { # }\n"
                                         "       +ssA   \"+INE\"   { # }\n"
                                         "       +stA   \"+ELA\"   { # }\n"
                                         "       +llA   \"+ADE\"   { # }\n"
                                         "       +ltA   \"+ABL\"   { # }\n"
                                         "\n"});
}

TEST_F(HarmonyExample, ListsPairsAndRulesWithTheirOwnLetters) {
  // The A column appears twice, once for A:a and once for A:ä, and + is paired with ∅.
  expect_screen({"list pairs", "show rule 2"},
                {"a e i o u y ä ö h j k l m n p r s t v A A + \n"
                 "a e i o u y ä ö h j k l m n p r s t v a ä ∅ \n"
                 "\n",
                 "  2 on  Vowel harmony\n"
                 "Back:Back  ( a:a o:o u:u )\n"
                 "Front:Front  ( y:y ä:ä ö:ö )\n"
                 "A:a  ( A:a )\n"
                 "A:ä  ( A:ä )\n"
                 "@:@  ( e:e i:i h:h j:j k:k l:l m:m n:n p:p r:r s:s t:t v:v +:∅ )\n"});
}

TEST_F(HarmonyExample, DecomposedInputMatchesThePrecomposedAlphabet) {
  // kyla + U+0308 COMBINING DIAERESIS: the results print the lexicon's ä.
  expect_screen({"generate kyla\xCC\x88+ssA", "recognize kyla\xCC\x88ssa\xCC\x88"},
                {generated({"kylässä"}), recognized({{"kylä+ssA", "village+INE"}})});
}

TEST_F(HarmonyExample, RefusesATypedFormThatIsNotUtf8OrHasAnUndeclaredLetter) {
  // The lone byte E4 is not UTF-8 and gives error 120. ß is valid UTF-8, but the alphabet lacks
  // it, so it gives error 800.
  expect_screen({"generate kyl\xE4", "recognize straße"},
                {error_message(120, "Form is not valid UTF-8") + generated({}),
                 error_message(800, "Form [ straße ] contains character not in alphabet: ß") +
                     recognized({})});
}

TEST_F(HarmonyExample, RefusesATestFileWithALineThatIsNotUtf8) {
  box_.write("words.txt", "talossa\nkyl\xE4\n");
  expect_screen({"compare recognize words.txt"},
                {"\nERROR 401 on line 2 of words.txt:\n    Comparison file line is not valid UTF-8\n\n"});
}

TEST_F(HarmonyExample, RefusesAnInputLineThatIsNotUtf8AndGoesOn) {
  box_.write("words.txt", "talossa\nkyl\xE4\nkyl\xC3\xA4ss\xC3\xA4\n");
  box_.write("valid.txt", "talossa\nkyl\xC3\xA4ss\xC3\xA4\n");
  const Transcript t = run({"file recognize words.txt out.txt", "file recognize valid.txt valid.out"});
  EXPECT_NE(t.err.find("\nERROR 121 on line 2 of words.txt:\n    Input line is not valid UTF-8\n\n"),
            std::string::npos);
  ASSERT_TRUE(box_.exists("out.txt"));
  EXPECT_EQ(box_.read("out.txt"), box_.read("valid.out"));
  EXPECT_NE(box_.read("out.txt").find("kyl\xC3\xA4+ssA"), std::string::npos);
}

TEST_F(HarmonyExample, ComparisonMessagesStartAtTheSameCharacterColumn) {
  box_.write("check.rec", "kylässä\nkylä+ssA    village+ADE\n\n");
  // The columns are counted in characters, so the padding counts ä as one, and both messages start
  // in the same column.
  expect_screen({"set verbose on", "compare recognize check"},
                {"", "\n  1. kylässä"
                     "\n  2.   kylä+ssA   village+ADE" + std::string(40 - 25, ' ') + " :Not in result list" +
                     "\n  3.   kylä+ssA   village+INE" + std::string(40 - 25, ' ') +
                     " :In result list but not in file" + "\n  3.\n"});
}

TEST_F(HarmonyExample, CutsALongConsoleLineBetweenCharacters) {
  // "generate " and 241 a's make 250 characters; the first ä is the 251st.
  const std::string form = std::string(241, 'a') + "ä";
  // One more ä is typed beyond the form. The cut falls between characters, never inside ä's two
  // bytes, and the form that is generated ends with a single ä.
  expect_screen({"generate " + form + "ä"}, {generated({form})});
}

TEST_F(HarmonyExample, ALexiconLineThatIsNotUtf8FailsTheLoad) {
  box_.write("bad.lex",
             "ALTERNATION Noun CASES\nLEXICON INITIAL\ntalo Noun \"house\"\nkyl\xE4 Noun \"village\"\n"
             "LEXICON CASES\n\xE2\x88\x85 # \"\"\nEND\n");
  box_.write("odd.lex", "LEXICON INITIAL\nstraße # \"street\"\nEND\n");
  box_.write("main.lex", "INCLUDE part.lex\nEND\n");
  box_.write("part.lex", "LEXICON INITIAL\n; a comment in Latin-1 is cut first: \xE4\ntalo # \"\"\n"
                         "kyl\xE4 # \"\"\nEND\n");
  const Transcript t = box_.run({"-r", "harmony"}, commands_input({"load lexicon bad", "recognize talo",
                                                                  "load lexicon odd", "load lexicon main"}));
  EXPECT_EQ(t.err, std::string(kBanner) +
                       "VELDARIN>LOAD RULES harmony.rul\n"
                       "Rules being loaded from harmony.rul\n" +
                       kPrompt + "Lexicon being loaded from bad.lex\n" +
                       "\nERROR 318 on line 4 of bad.lex:\n    Lexicon line is not valid UTF-8\n\n" +
                       kPrompt + error_message(804, "Cannot recognize forms without a lexicon") +
                       recognized({}) + kPrompt + "Lexicon being loaded from odd.lex\n" +
                       "\nERROR 312 on line 2 of odd.lex:\n    Form contains character not in alphabet: ß\n\n" +
                       kPrompt + "Lexicon being loaded from main.lex\n" +
                       "\nERROR 318 on line 4 of part.lex:\n    Lexicon line is not valid UTF-8\n\n" + kPrompt);
}

TEST_F(HarmonyExample, ReleasesALexiconReadWithTheCharactersOfOtherRules) {
  // The same letters in another order: UTF-8 rules number their characters
  // in order of appearance, so the lexicon's forms would be misread.
  std::string shifted = box_.read("harmony.rul");
  const std::string vowels = "    a e i o u y ä ö\n";
  // The same vowels appear in another order, so the codes numbered by order of appearance change.
  // The lexicon read with the old rules is then released with warning 122, and recognizing gives
  // error 804.
  shifted.replace(shifted.find(vowels), vowels.size(), "    ö a e i o u y ä\n");
  box_.write("shifted.rul", shifted);
  expect_screen({"load rules harmony", "recognize talossa", "load rules shifted", "recognize talossa"},
                {"Rules being loaded from harmony.rul\n", recognized({{"talo+ssA", "house+INE"}}),
                 "Rules being loaded from shifted.rul\n"
                 "\nWARNING 122:\n"
                 "    Lexicon harmony.lex released: it was read with the characters of other rules\n",
                 error_message(804, "Cannot recognize forms without a lexicon") + recognized({})});
}

// Special symbols beyond ASCII, a letter outside the Basic Multilingual
// Plane (GOTHIC LETTER AHSA, 4 bytes) and a wide letter (語, 2 columns).
constexpr const char* kSignsRules =
    "ALPHABET a b ä \U00010330 語 +\n"
    "NULL ∅\n"
    "ANY ★\n"
    "BOUNDARY ¶\n"
    "RULE \"Pairs\" 1 6\n"
    "   a b ä \U00010330 語 +\n"
    "   a b ä \U00010330 a ∅\n"
    "1: 1 1 1 1 1 1\n"
    "RULE \"Anything\" 1 1\n"
    "   ★\n"
    "   ★\n"
    "1: 1\n"
    "END\n";

// 語 begins the second entry, and the rules surface it as a, so the word ab is recognized as 語b.
constexpr const char* kSignsLexicon =
    "ALTERNATION End ENDS\n"
    "LEXICON INITIAL\n"
    "a\U00010330   End   \"gothic\"\n"
    "語b    ¶     \"word\"\n"
    "LEXICON ENDS\n"
    "∅      ¶     \"+0\"\n"
    "+ä     ¶     \"+Ä\"\n"
    "END\n";

class SignsLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.write("signs.rul", kSignsRules);
    box_.write("signs.lex", kSignsLexicon);
  }

  void expect_screen(const std::vector<std::string>& commands,
                     const std::vector<std::string>& answers) const {
    const Transcript t = box_.run({"-r", "signs", "-l", "signs"}, commands_input(commands));
    EXPECT_EQ(t.err, session_screen(std::string(kBanner) +
                                         "VELDARIN>LOAD RULES signs.rul\n"
                                         "Rules being loaded from signs.rul\n"
                                         "VELDARIN>LOAD LEXICON signs.lex\n"
                                         "Lexicon being loaded from signs.lex\n",
                                     answers));
    EXPECT_EQ(t.status, 0);
  }

  Sandbox box_;
};

TEST_F(SignsLanguage, WorksWithAFourByteLetterAndSpecialSymbolsBeyondAscii) {
  // generate ★ is refused because the ANY symbol is not a character of the alphabet.
  expect_screen({"generate a\U00010330+ä", "recognize a\U00010330ä", "recognize ab", "generate ★"},
                {generated({"a\U00010330ä"}), recognized({{"a\U00010330+ä", "gothic+Ä"}}),
                 recognized({{"語b", "word"}}),
                 error_message(800, "Form [ ★ ] contains character not in alphabet: ★") +
                     generated({})});
}

TEST_F(SignsLanguage, ListingsLineUpByDisplayWidth) {
  // 語 takes two columns, so 語b gets one padding space fewer than a𐌰: 8 spaces plus 3 columns
  // against 9 plus 2. In list pairs an extra space follows the a under 語.
  expect_screen({"show lexicon INITIAL", "show lexicon ENDS", "list pairs"},
                {"\n"
                 "         a\U00010330   \"gothic\"   { ENDS }\n"
                 "        語b   \"word\"   { ¶ }\n"
                 "\n",
                 "\n"
                 "          ∅   \"+0\"   { ¶ }\n"
                 "         +ä   \"+Ä\"   { ¶ }\n"
                 "\n",
                 "a b ä \U00010330 語 + \n"
                 "a b ä \U00010330 a  ∅ \n"
                 "\n"});
}

TEST_F(SignsLanguage, TracePairsArePaddedToTheWidestLetter) {
  // 語 is two columns wide, so the b pair is padded to "b :b", and the surface column starts one
  // place further right.
  expect_screen({"set tracing 3", "generate 語b"},
                {"", " 0         1  1    \n"
                     " 0  語:a   1  1    \n"
                     " 1  b :b   1  1    a\n"
                     " 2         1  1    ab\n"
                     "\n"
                     "    RESULT = ab   \n"
                     "\n"
                     " 1<        1  1    a\n"
                     " 0<        1  1    \n" +
                         generated({"ab"})});
}

TEST(Utf8RulesFile, NamesCharactersInMessagesAfterNormalising) {
  Sandbox box;
  // The second ä is a + U+0308: the same character once normalised.
  box.write("twice.rul", "ALPHABET a ä a\xCC\x88 o\nNULL 0\nANY @\nBOUNDARY #\n"
                         "SUBSET V a ö\nEND\n");
  const Transcript t = box.run({"-r", "twice"}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + "VELDARIN>LOAD RULES twice.rul\n" +
                       "Rules being loaded from twice.rul\n" +
                       "\nWARNING 205 on line 1 of twice.rul:\n    Character is already in the alphabet: ä\n" +
                       "\nERROR 224 on line 5 of twice.rul:\n"
                       "    Subset V contains a nonalphabetic character: ö\n\n" +
                       kPrompt);
}

TEST(Utf8RulesFile, RefusesMoreCharactersThanThereAreCodes) {
  // 300 letters, 30 a line: 128 codes beyond ASCII, 27 control bytes and the
  // 65 printable bytes the file leaves unused give out at the 221st letter.
  std::string rules = "ALPHABET\n";
  for (unsigned line = 0; line < 10; ++line) {
    for (unsigned letter = 0x4E00 + 30 * line; letter < 0x4E00 + 30 * (line + 1); ++letter) {
      rules += "\xE4";
      rules += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
      rules += static_cast<char>(0x80 | (letter & 0x3F));
      rules += ' ';
    }
    rules += '\n';
  }
  rules += "NULL 0\nANY @\nBOUNDARY #\nEND\n";
  Sandbox box;
  box.write("many.rul", rules);
  const Transcript t = box.run({"-r", "many"}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + "VELDARIN>LOAD RULES many.rul\n" +
                       "Rules being loaded from many.rul\n" +
                       "\nERROR 244 on line 9 of many.rul:\n"
                       "    Too many different characters in the rules file\n\n" +
                       kPrompt);
}

TEST(Latin1RulesFile, StaysInByteMode) {
  Sandbox box;
  // ä as the one Latin-1 byte E4, which is not UTF-8.
  box.write("latin.rul", "ALPHABET a k y l \xE4 +\nNULL 0\nANY @\nBOUNDARY #\n"
                         "RULE \"Pairs\" 1 6\n   a k y l \xE4 +\n   a k y l \xE4 0\n1: 1 1 1 1 1 1\nEND\n");
  // The status screen has no character-set line, unlike the UTF-8 example's.
  const Transcript t = box.run({"-r", "latin"}, commands_input({"generate kyl\xE4+\xE4", "status"}));
  EXPECT_EQ(t.err, std::string(kBanner) + "VELDARIN>LOAD RULES latin.rul\n" +
                       "Rules being loaded from latin.rul\n" + kPrompt + generated({"kyl\xE4\xE4"}) +
                       kPrompt +
                       "Status of VELDARIN:\n"
                       "    Rules file:   latin.rul\n"
                       "    Lexicon file: (none)\n"
                       "    Log file:     (none)\n"
                       "    Comment character is ;\n"
                       "    Limit is OFF\n"
                       "    Timing is OFF\n"
                       "    Tracing level is 0\n"
                       "    Verbose comparison is OFF\n"
                       "\n" +
                       kPrompt);
}

}  // namespace
}  // namespace veldarin::testing::batch
