// The lexicon file reader: every message at its line and file, INCLUDE, what
// a successful load builds, and that a failed or interrupted load leaves no
// lexicon.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "support/interrupt.h"
#include "tests/harness/stderr_capture.h"
#include "tests/lexicon/lexicon_test_language.h"

namespace veldarin {
namespace {

using testing::LexiconFolder;
using testing::StderrCapture;

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. For example, if "{D}" becomes "/t{D}", the next search starts after that insert.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Loads `text` as "main.lex" (after writing `others`) and captures the screen.
struct LoadOutcome {
  int status = 0;
  std::string screen;
  std::string main_path;
};

class LexiconReaderTest : public ::testing::Test {
 protected:
  // In file texts and expected output, {D} stands for the folder.
  std::string expand(const std::string& text) const { return replace_all(text, "{D}", folder_.dir()); }

  // The other files are written first, with {D} expanded, so INCLUDE directives find them. Only
  // standard error during load_lexicon is captured.
  LoadOutcome load(const std::string& text,
                   const std::vector<std::pair<std::string, std::string>>& others = {}) {
    for (const auto& [name, content] : others) folder_.write(name, expand(content));
    LoadOutcome outcome;
    outcome.main_path = folder_.write("main.lex", expand(text));
    StderrCapture capture;
    outcome.status = load_lexicon(outcome.main_path.c_str(), language_, ';');
    outcome.screen = capture.take();
    return outcome;
  }

  // {D} is expanded before {F}, and the progress line is always prepended, so only loads that open
  // the main file can use this.
  std::string expected(const std::string& messages) const {
    return "Lexicon being loaded from " + folder_.path("main.lex") + "\n" +
           replace_all(expand(messages), "{F}", folder_.path("main.lex"));
  }

  // The forms of a sublexicon's entries in walk order, each with its gloss.
  std::vector<std::string> listing(const std::string& sublexicon) const {
    std::vector<std::string> lines;
    const Lexicon& lexicon = *language_.lexicon;
    const SublexiconIndex index = find_sublexicon(sublexicon, lexicon);
    // A placeholder line is returned when the sublexicon is missing, so a comparison fails with a
    // readable value.
    if (index == kNone) return {"(no such sublexicon)"};
    walk_entries(lexicon, lexicon.sublexicons[index].root, [&](EntryIndex first) {
      for (EntryIndex e = first; e != kNone; e = lexicon.entry(e).next) {
        lines.push_back(lexicon.entry(e).form + "=" + lexicon.entry(e).gloss);
      }
    });
    return lines;
  }

  // Repeats are kept: "Noun" declared twice with "Case" both times lists Case twice. The
  // alternation is assumed to exist.
  std::vector<std::string> members(const std::string& alternation) const {
    const Lexicon& lexicon = *language_.lexicon;
    std::vector<std::string> names;
    for (SublexiconIndex m : lexicon.alternations[find_alternation(alternation, lexicon)].members) {
      names.push_back(lexicon.sublexicons[m].name);
    }
    return names;
  }

  // gtest builds a fresh fixture for each test, so every test gets its own folder and an unloaded
  // language.
  LexiconFolder folder_;
  // The language's alphabet decides which form characters are accepted; uppercase letters and "#"
  // are rejected in the cases below.
  Language language_ = testing::alphabet_only();
};

struct ReaderCase {
  const char* name;
  const char* text;      // the main file
  const char* messages;  // what follows the progress line; {F} is the main file
  int status;
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Text after END is never read. The comment character cuts a gloss short. An undeclared name fails
// as a continuation even if declared later. A warning about a memberless alternation, or an error
// at the file's end, is reported one line after the directive. An INCLUDE name without a type gets
// ".lex" added.
const ReaderCase kReaderCases[] = {
    {"EmptyFile", "", "\nERROR 301:\n    No data in lexicon file {F}\n\n", -1},
    {"CommentsOnly", "; one\n   ; two\n", "\nERROR 301:\n    No data in lexicon file {F}\n\n", -1},
    {"EndFirst", "END\nLEXICON INITIAL\n", "\nERROR 301:\n    No data in lexicon file {F}\n\n", -1},
    {"EntryBeforeAnySection", "\ncat # \"c\"\n",
     "\nERROR 317 on line 2 of {F}:\n    Invalid lexicon file keyword: cat\n\n", -1},
    {"KeywordsAreCaseSensitive", "lexicon INITIAL\n",
     "\nERROR 317 on line 1 of {F}:\n    Invalid lexicon file keyword: lexicon\n\n", -1},
    {"OnlyTheInitialHeading", "LEXICON INITIAL\n", "", 0},
    {"AlternationListingInitialWithoutSections", "ALTERNATION Start INITIAL\n", "", 0},
    {"MemberlessAlternationOnly", "ALTERNATION Lonely\n",
     "\nWARNING 303 on line 2 of {F}:\n    Empty alternation definition: Lonely\n"
     "\nERROR 305:\n    No lexicon sections in lexicon file {F}\n\n",
     -1},
    {"MemberlessAlternationEndedByKeyword", "ALTERNATION Lonely\n\nLEXICON INITIAL\n",
     "\nWARNING 303 on line 3 of {F}:\n    Empty alternation definition: Lonely\n", 0},
    {"SectionNoAlternationLists",
     "ALTERNATION A B\nLEXICON INITIAL\nca A \"x\"\nLEXICON C\nt # \"y\"\n",
     "\nWARNING 307 on line 4 of {F}:\n"
     "    Lexicon section C is not listed as a member of any alternations\n",
     0},
    {"RepeatedAlternation", "ALTERNATION A B\nALTERNATION A\nLEXICON INITIAL\nLEXICON B\n",
     "\nWARNING 304 in {F}:\n    Adding to existing alternation A\n", 0},
    {"AlternationNameMissing", "ALTERNATION\nEND\n",
     "\nERROR 302 on line 2 of {F}:\n    Missing alternation name\n\n", -1},
    {"AlternationAtTheEnd", "LEXICON INITIAL\nALTERNATION\n",
     "\nERROR 302 on line 3 of {F}:\n    Missing alternation name\n\n", -1},
    {"LexiconNameMissing", "LEXICON LEXICON INITIAL\n",
     "\nERROR 306 on line 1 of {F}:\n    Missing lexicon name\n\n", -1},
    {"ContinuationOnTheNextLine", "LEXICON INITIAL\ncat\n# \"c\"\n",
     "\nERROR 308 on line 2 of {F}:\n    Expected continuation class or BOUNDARY symbol for cat\n\n",
     -1},
    {"KeywordAsContinuation", "LEXICON INITIAL\ncat END \"c\"\n",
     "\nERROR 308 on line 2 of {F}:\n    Expected continuation class or BOUNDARY symbol for cat\n\n",
     -1},
    {"UnknownContinuation", "LEXICON INITIAL\ncat Nope \"c\"\n",
     "\nERROR 309 on line 2 of {F}:\n    Invalid continuation class Nope for cat\n\n", -1},
    {"ContinuationDeclaredLater", "LEXICON INITIAL\ncat Later \"c\"\nALTERNATION Later INITIAL\n",
     "\nERROR 309 on line 2 of {F}:\n    Invalid continuation class Later for cat\n\n", -1},
    {"BoundaryFollowedByMore", "LEXICON INITIAL\ncat ## \"c\"\n",
     "\nERROR 309 on line 2 of {F}:\n    Invalid continuation class ## for cat\n\n", -1},
    {"GlossMissing", "LEXICON INITIAL\n\ncat #   ; no gloss\n",
     "\nERROR 310 on line 3 of {F}:\n    Expected gloss element for cat\n\n", -1},
    {"GlossNotClosed", "LEXICON INITIAL\ncat # \"cat(N) and more\n",
     "\nERROR 311 on line 2 of {F}:\n    Invalid gloss element \"cat(N) and more for cat\n\n", -1},
    {"GlossCutByComment", "LEXICON INITIAL\ncat # \"c;at\"\n",
     "\nERROR 311 on line 2 of {F}:\n    Invalid gloss element \"c for cat\n\n", -1},
    {"FormCheckedBeforeContinuation", "LEXICON INITIAL\ncAt Nope\n",
     "\nERROR 312 on line 2 of {F}:\n    Form contains character not in alphabet: A\n\n", -1},
    {"BoundaryInForm", "LEXICON INITIAL\nca# # \"c\"\n",
     "\nERROR 312 on line 2 of {F}:\n    Form contains character not in alphabet: #\n\n", -1},
    {"NoInitialSection", "ALTERNATION A B\nLEXICON B\nb # \"b\"\n",
     "\nERROR 313:\n    INITIAL lexicon not found\n\n", -1},
    {"IncludeNameMissing", "LEXICON INITIAL\nINCLUDE\n",
     "\nERROR 315 on line 3 of {F}:\n    Missing INCLUDE filename\n\n", -1},
    {"IncludeFileMissing", "LEXICON INITIAL\nINCLUDE {D}/absent\n",
     "\nERROR 316 on line 2 of {F}:\n    Lexicon INCLUDE file could not be opened: {D}/absent.lex\n\n",
     -1},
    {"IncludeFileWithTypeMissing", "LEXICON INITIAL\nINCLUDE {D}/absent.txt\n",
     "\nERROR 316 on line 2 of {F}:\n    Lexicon INCLUDE file could not be opened: {D}/absent.txt\n\n",
     -1},
    {"TextAfterEndIsNotRead", "LEXICON INITIAL\nEND this is not read\nNOT A KEYWORD\n", "", 0},
};

class ReaderMessages : public LexiconReaderTest,
                       public ::testing::WithParamInterface<ReaderCase> {};

// For every case, the returned status, lexicon_loaded and the lexicon pointer must all agree.
TEST_P(ReaderMessages, ReportsAtTheRightLineAndFile) {
  const ReaderCase& c = GetParam();
  const LoadOutcome outcome = load(c.text);
  EXPECT_EQ(outcome.screen, expected(c.messages));
  EXPECT_EQ(outcome.status, c.status);
  // A failed load leaves no lexicon; a successful one leaves a complete one.
  EXPECT_EQ(lexicon_loaded(language_), c.status == 0);
  EXPECT_EQ(language_.lexicon != nullptr, c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderMessages, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened gets no progress line, so the expected text is built here instead
// of through expected().
TEST_F(LexiconReaderTest, ReportsAMissingFileWithoutAProgressLine) {
  StderrCapture capture;
  const std::string name = folder_.path("nowhere.lex");
  EXPECT_EQ(load_lexicon(name.c_str(), language_, ';'), -1);
  EXPECT_EQ(capture.take(), "\nERROR 300:\n    Lexicon file could not be opened: " + name + "\n\n");
  EXPECT_FALSE(lexicon_loaded(language_));
}

// The second load fails and releases the lexicon the first load left, instead of keeping it.
TEST_F(LexiconReaderTest, FailedLoadReleasesTheLexiconThatWasLoaded) {
  ASSERT_EQ(load("LEXICON INITIAL\ncat # \"c\"\n").status, 0);
  ASSERT_TRUE(lexicon_loaded(language_));
  EXPECT_EQ(load("LEXICON INITIAL\ncat Nope \"c\"\n").status, -1);
  EXPECT_EQ(language_.lexicon, nullptr);
}

// Glosses may be delimited by "/", "|" or quotes, and text after the closing delimiter is ignored.
// An entry may follow its LEXICON heading on the same line. "Noun" is declared twice, which adds
// members to it.
TEST_F(LexiconReaderTest, BuildsSublexiconsAlternationsAndEntries) {
  const LoadOutcome outcome = load(
      "ALTERNATION Noun Number Case\n"
      "ALTERNATION #    Number\n"
      "ALTERNATION Empty\n"
      "ALTERNATION Noun Case Extra\n"
      "LEXICON INITIAL dog Noun /dog(N)/\n"
      "cat  #  |c a t|  text after the gloss\n"
      "ca   Empty   \"\"\n"
      "cat  Noun \"cat(N)\"\n"
      "LEXICON Number\n"
      "0 # \"+SG\"\n"
      "LEXICON Case s # \"+GEN\"\n");
  ASSERT_EQ(outcome.status, 0) << outcome.screen;
  const Lexicon& lexicon = *language_.lexicon;
  // Sublexicons in the order their names were first used.
  std::vector<std::string> names;
  for (const Sublexicon& s : lexicon.sublexicons) names.push_back(s.name);
  // Number, Case and Extra are named in alternations before INITIAL's heading, so INITIAL comes
  // last, at index 3.
  EXPECT_EQ(names, (std::vector<std::string>{"Number", "Case", "Extra", "INITIAL"}));
  EXPECT_EQ(lexicon.initial, 3);
  EXPECT_EQ(members("Noun"), (std::vector<std::string>{"Number", "Case", "Case", "Extra"}));
  EXPECT_TRUE(members("Empty").empty());
  EXPECT_EQ(listing("INITIAL"),
            (std::vector<std::string>{"dog=dog(N)", "ca=", "cat=c a t", "cat=cat(N)"}));
  EXPECT_EQ(listing("Number"), (std::vector<std::string>{"0=+SG"}));
  EXPECT_EQ(listing("Case"), (std::vector<std::string>{"s=+GEN"}));
  // Index 2 is "Extra", which is named as a member but has no section.
  EXPECT_EQ(lexicon.sublexicons[2].root, kNone);  // Extra never gets an entry
  // An alternation named like the BOUNDARY symbol wins over the symbol.
  const NodeIndex cat = child_for(lexicon.node(child_for(lexicon.node(child_for(
                                      lexicon.node(lexicon.sublexicons[3].root), 'c')), 'a')), 't');
  ASSERT_NE(cat, kNone);
  const LexicalEntry& first_cat = lexicon.entry(lexicon.node(cat).first_entry);
  EXPECT_EQ(first_cat.continuation, find_alternation("#", lexicon));
  EXPECT_NE(first_cat.continuation, kNone);
}

// With no alternation named "#", the BOUNDARY continuation is stored as kNone.
TEST_F(LexiconReaderTest, BoundaryContinuationEndsTheWord) {
  ASSERT_EQ(load("LEXICON INITIAL\nat # \"at\"\n").status, 0);
  const Lexicon& lexicon = *language_.lexicon;
  EXPECT_EQ(lexicon.entries.at(0).continuation, kNone);
}

// The rest of the INCLUDE line is ignored. END inside the included file stops only that file; the
// main file then goes on with its "LEXICON Suffix". Because of this, "bird" is never filed.
TEST_F(LexiconReaderTest, ReadsAnIncludeFileInPlaceOfTheDirective) {
  const LoadOutcome outcome = load(
      "ALTERNATION Ends Suffix\n"
      "LEXICON INITIAL\n"
      "cat Ends \"cat\"\n"
      "INCLUDE {D}/more   these words are not read\n"
      "LEXICON Suffix\n"
      "s # \"+PL\"\n",
      {{"more.lex", "LEXICON INITIAL\ndog Ends \"dog\"\nEND and these neither\nbird # \"b\"\n"}});
  EXPECT_EQ(outcome.screen, expected(""));
  ASSERT_EQ(outcome.status, 0);
  EXPECT_EQ(listing("INITIAL"), (std::vector<std::string>{"cat=cat", "dog=dog"}));
  EXPECT_EQ(listing("Suffix"), (std::vector<std::string>{"s=+PL"}));
}

TEST_F(LexiconReaderTest, ReportsInsideAnIncludeFileWithItsNameAndLines) {
  const LoadOutcome outcome = load(
      "ALTERNATION A Y\n"
      "INCLUDE {D}/part\n"
      "LEXICON INITIAL\n"
      "cat Bogus \"c\"\n",
      {{"part.lex", "; the included part\nLEXICON Z\nz # \"z\"\n"}});
  EXPECT_EQ(outcome.screen,
            expected("\nWARNING 307 on line 2 of {D}/part.lex:\n"
                     "    Lexicon section Z is not listed as a member of any alternations\n"
                     "\nERROR 309 on line 4 of {F}:\n    Invalid continuation class Bogus for cat\n\n"));
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(language_.lexicon, nullptr);
}

TEST_F(LexiconReaderTest, ReportsAnErrorInAnIncludeFileAndFailsTheWholeLoad) {
  const LoadOutcome outcome = load("LEXICON INITIAL\nINCLUDE {D}/bad.lex\n",
                                   {{"bad.lex", "\nLEXICON INITIAL\ndOg # \"dog\"\n"}});
  EXPECT_EQ(outcome.screen,
            expected("\nERROR 312 on line 3 of {D}/bad.lex:\n"
                     "    Form contains character not in alphabet: O\n\n"));
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(language_.lexicon, nullptr);
}

// Nesting is refused at the inner INCLUDE, reported at its line in outer.lex, so inner.lex is
// never read.
TEST_F(LexiconReaderTest, RefusesAnIncludeInsideAnIncludedFile) {
  const LoadOutcome outcome =
      load("LEXICON INITIAL\nINCLUDE {D}/outer\n",
           {{"outer.lex", "LEXICON INITIAL\n\nINCLUDE {D}/inner\n"}, {"inner.lex", "END\n"}});
  EXPECT_EQ(outcome.screen,
            expected("\nERROR 314 on line 3 of {D}/outer.lex:\n"
                     "    Cannot nest lexicon INCLUDE files\n\n"));
  EXPECT_EQ(outcome.status, -1);
}

// The included file ends in an ALTERNATION. Back in the main file no section is open, so "cat" is
// read as a keyword and rejected.
TEST_F(LexiconReaderTest, IncludeEndsTheSectionItStandsIn) {
  const LoadOutcome outcome = load("LEXICON INITIAL\nINCLUDE {D}/part2\ncat # \"c\"\n",
                                   {{"part2.lex", "ALTERNATION A INITIAL\n"}});
  EXPECT_EQ(outcome.screen,
            expected("\nERROR 317 on line 3 of {F}:\n    Invalid lexicon file keyword: cat\n\n"));
}

// The dot in "a.b" comes before a backslash, so the name counts as having no type and ".lex" is
// added. "plain.txt" already has a type and is opened as given.
TEST_F(LexiconReaderTest, CompletesIncludeNamesAfterEitherSeparator) {
  // A dot in a directory name does not count; a backslash separates too.
  const LoadOutcome outcome = load(
      "LEXICON INITIAL\n"
      "INCLUDE {D}/a.b\\c\n"
      "INCLUDE {D}/plain.txt\n",
      {{"a.b\\c.lex", "LEXICON INITIAL\nab # \"from a.b\\c.lex\"\n"},
       {"plain.txt", "LEXICON INITIAL\ncd # \"from plain.txt\"\n"}});
  EXPECT_EQ(outcome.screen, expected(""));
  ASSERT_EQ(outcome.status, 0);
  EXPECT_EQ(listing("INITIAL"),
            (std::vector<std::string>{"ab=from a.b\\c.lex", "cd=from plain.txt"}));
}

// With "%" as the comment character, the ";" inside the gloss is kept as text.
TEST_F(LexiconReaderTest, UsesTheCommentCharacterItIsGiven) {
  folder_.write("hash.lex", "LEXICON INITIAL  % a remark\nab # \";\" % more\n");
  StderrCapture capture;
  ASSERT_EQ(load_lexicon(folder_.path("hash.lex").c_str(), language_, '%'), 0) << capture.take();
  EXPECT_EQ(listing("INITIAL"), (std::vector<std::string>{"ab=;"}));
}

// Raising SIGINT with the handler installed leaves an interrupt pending, so the next load throws
// Interrupted. The earlier lexicon must be gone as well. clear_interrupt resets the pending state
// so it does not leak into later tests.
TEST_F(LexiconReaderTest, InterruptLeavesNoLexicon) {
  ASSERT_EQ(load("LEXICON INITIAL\ncat # \"c\"\n").status, 0);
  install_interrupt_handler();
  std::raise(SIGINT);
  const std::string path = folder_.write("again.lex", "LEXICON INITIAL\ndog # \"d\"\n");
  StderrCapture capture;
  EXPECT_THROW(load_lexicon(path.c_str(), language_, ';'), Interrupted);
  capture.take();
  clear_interrupt();
  EXPECT_EQ(language_.lexicon, nullptr);
}

TEST_F(LexiconReaderTest, LoadsAHundredThousandEntriesQuickly) {
  std::string text = "ALTERNATION Ends Ends\nLEXICON INITIAL\n";
  const char* const letters = "abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 100000; ++i) {
    std::string form;
    // Writes i's base-26 digits, least significant first; form.empty() gives i=0 the form "a". For
    // example, i=27 gives "bb" and i=26 gives "ab", so all 100000 forms differ.
    for (int n = i; form.empty() || n > 0; n /= 26) form.push_back(letters[n % 26]);
    form += "ing";
    text += form + " Ends \"gloss " + std::to_string(i) + "\"\n";
  }
  text += "LEXICON Ends\ns # \"+PL\"\n";
  // The timed span covers writing the file as well as loading it.
  const auto start = std::chrono::steady_clock::now();
  const LoadOutcome outcome = load(text);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(outcome.status, 0) << outcome.screen.substr(0, 500);
  // 100000 INITIAL entries plus the single "s" of Ends.
  EXPECT_EQ(language_.lexicon->entries.size(), 100001u);
  EXPECT_EQ(listing("INITIAL").size(), 100000u);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 5000);
}

}  // namespace
}  // namespace veldarin
