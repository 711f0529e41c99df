// The workbench: generation from analyses (INFLECT, FILE INFLECT,
// --synthesize, and on the real Kyrgyz grammar against the compiled
// transducer) and pair tests (PAIR, --pair-test).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"
#include "tests/transcripts/cmds_session.h"

namespace veldarin::testing {
namespace {

// The echo on standard error after -r english and -l english, before the first typed command.
const std::string kEnglishLoaded =
    "VELDARIN>LOAD RULES english.rul\nRules being loaded from english.rul\n"
    "VELDARIN>LOAD LEXICON english.lex\nLexicon being loaded from english.lex\n";

// A lexicon whose glosses hold blanks, that reaches the same word by two
// paths, and whose LOOP sublexicon continues into itself without a gloss.
const char* const kLoops =
    "ALTERNATION Loop LOOP\n"
    "ALTERNATION Last LAST\n"
    "LEXICON INITIAL\n"
    "dog Loop \"big dog\"\n"
    "dog Last \"big dog\"\n"
    "LEXICON LOOP\n"
    "0 Loop \"\"\n"
    "0 Last \"\"\n"
    "LEXICON LAST\n"
    "0 # \"\"\n"
    "+s # \"+PL\"\n";

class Workbench : public ::testing::Test {
 protected:
  // The English grammar is copied under its plain names and kLoops is written as loops.lex, so
  // both "-l english" and "-l loops" find their files.
  Workbench() {
    box_.copy_from_source("examples/english.rul", "english.rul");
    box_.copy_from_source("examples/english.lex", "english.lex");
    box_.write("loops.lex", kLoops);
  }

  // The screen of commands typed after the English grammar was loaded (-q).
  std::string english_session(const std::string& commands, const std::string& lexicon = "english") const {
    // "exit\n" is appended directly, so the commands must end with a newline. The whole screen is
    // expected on standard error and nothing on standard output.
    const Transcript t = box_.run({"-q", "-r", "english", "-l", lexicon}, commands + "exit\n");
    EXPECT_EQ(t.out, "");
    EXPECT_EQ(t.status, 0);
    return t.err;
  }

  Sandbox box_;
};

// Each analysis shows its surface form and then its lexical form. dog(V)+PL reaches no word and
// gives *** NONE ***.
TEST_F(Workbench, InflectShowsSurfaceAndLexicalFormsOfAnAnalysis) {
  const std::string screen = english_session("inflect stop(V)+PAST\ninflect try(N)+PL\ninflect dog(V)+PL\n");
  EXPECT_EQ(screen, kEnglishLoaded +
                        "VELDARIN>\n  stopped     stop+ed\n\n"
                        "VELDARIN>\n  tries     try+s\n\n"
                        "VELDARIN>\n  *** NONE ***\n\n"
                        "VELDARIN>\n");
}

// Blanks around the analysis are dropped, while the blank inside "big dog" is kept. Both of
// kLoops' paths reach "dogs", but the word is shown once. The run still ends even though LOOP
// continues into itself with an empty gloss. "big" alone matches no complete gloss and gives ***
// NONE ***.
TEST_F(Workbench, InflectKeepsBlanksCutsGlosslessLoopsAndShowsAWordOnce) {
  const Transcript t =
      box_.run({"-q", "-r", "english", "-l", "loops"}, "inflect   big dog+PL  \ninflect big dog\ninflect big\nexit\n");
  EXPECT_EQ(t.err,
            "VELDARIN>LOAD RULES english.rul\nRules being loaded from english.rul\n"
            "VELDARIN>LOAD LEXICON loops.lex\nLexicon being loaded from loops.lex\n"
            "VELDARIN>\n  dogs     dog+s\n\n"
            "VELDARIN>\n  dog     dog\n\n"
            "VELDARIN>\n  *** NONE ***\n\n"
            "VELDARIN>\n");
}

// With no analysis, INFLECT keeps reading analyses at its own "inflect>>" prompt until an empty
// line brings back VELDARIN>.
TEST_F(Workbench, InflectWithoutAnAnalysisPromptsUntilAnEmptyLine) {
  const std::string screen = english_session("inflect\nbox(N)+PL\n\n");
  EXPECT_EQ(screen, kEnglishLoaded + "VELDARIN>\ninflect>>\n  boxes     box+s\n\ninflect>>\nVELDARIN>\n");
}

TEST_F(Workbench, InflectWithoutALexiconIsRefused) {
  const Transcript t = box_.run({"-q", "-r", "english"}, "inflect dog(N)+PL\nexit\n");
  EXPECT_EQ(t.err, "VELDARIN>LOAD RULES english.rul\nRules being loaded from english.rul\nVELDARIN>\n" +
                       error_text(830, "Cannot generate from analyses without a lexicon") + "VELDARIN>\n");
}

// SET LIMIT ON leaves this answer unchanged. The log is compared from "stop(V)" onward, so
// whatever it holds before the command is ignored.
TEST_F(Workbench, InflectHonoursLimitAndTheLog) {
  const std::string screen = english_session("set limit on\nlog session.log\ninflect stop(V)+PAST\nclose\n");
  EXPECT_EQ(screen, kEnglishLoaded + "VELDARIN>\nVELDARIN>\nVELDARIN>\n  stopped     stop+ed\n\nVELDARIN>\nVELDARIN>\n");
  EXPECT_EQ(box_.read("session.log").substr(box_.read("session.log").find("stop(V)")),
            "stop(V)+PAST\n  stopped     stop+ed\n\n");
}

// Empty lines are skipped, blanks around an analysis are trimmed, and an analysis with no word is
// written with *** NONE ***. Each analysis is followed by its words and an empty line.
TEST_F(Workbench, FileInflectWritesEachLineWithItsWords) {
  box_.write("in.ana", "box(N)+PL\n\n  try(V)+3SG  \nxyz\n");
  english_session("file inflect in.ana out.txt\n");
  EXPECT_EQ(box_.read("out.txt"),
            "box(N)+PL\n  boxes     box+s\n\ntry(V)+3SG\n  tries     try+s\n\nxyz\n  *** NONE ***\n\n");
  const std::string missing = english_session("file inflect nothere.ana\n");
  EXPECT_EQ(missing, kEnglishLoaded + "VELDARIN>\n" +
                         error_text(109, "Cannot open input file nothere.ana in FILE INFLECT command") + "VELDARIN>\n");
}

// HELP on each new command gives its syntax, while the "?" and "file ?" listings mention neither
// command.
TEST_F(Workbench, HelpDescribesTheNewCommandsWhileTheListsStayAsTheyWere) {
  const std::string screen = english_session("help inflect\nhelp pair\n");
  EXPECT_NE(screen.find("INFLECT [<analysis>]\n"), std::string::npos);
  EXPECT_NE(screen.find("PAIR <lexical-form> <surface-form>\n"), std::string::npos);
  const std::string listing = english_session("?\nfile ?\n");
  EXPECT_EQ(listing.find("inflect"), std::string::npos);
  EXPECT_EQ(listing.find("pair "), std::string::npos);
}

// Each analysis becomes a line with the analysis, the surface form and the lexical form, separated
// by tabs, followed by an empty line. A blank input line gives nothing. An analysis with no word
// gives the analysis and an empty field, and the status stays 0. With -j 2 the output has the same
// form.
TEST_F(Workbench, SynthesizeWritesTabSeparatedLinesAndAnEmptyLineAfterEachAnalysis) {
  const Transcript t = box_.run({"-r", "english", "-l", "english", "--synthesize"},
                                "try(V)+PAST\n\n  box(N)+PL \ncat(V)+PL\n");
  EXPECT_EQ(t.out, "try(V)+PAST\ttried\ttry+ed\n\nbox(N)+PL\tboxes\tbox+s\n\ncat(V)+PL\t\n\n");
  EXPECT_EQ(t.status, 0);
  const Transcript threads = box_.run({"-r", "english", "-l", "loops", "-j", "2", "--synthesize"}, "big dog+PL\n");
  EXPECT_EQ(threads.out, "big dog+PL\tdogs\tdog+s\n\n");
}

// Without -l, --synthesize writes nothing on standard output and ends with status 2.
TEST_F(Workbench, SynthesizeNeedsALexicon) {
  const Transcript t = box_.run({"-r", "english", "--synthesize"}, "dog(N)+PL\n");
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 2);
  EXPECT_NE(t.err.find("veldarin: a lexicon file (-l) is needed\n"), std::string::npos);
}

// One PAIR case: its name, the command typed, and the screen expected between the startup echo and
// the final prompt.
struct PairCase {
  const char* name;
  const char* command;
  std::string answer;
};

// Google Test finds this through argument-dependent lookup, so a failing case is printed by its
// name instead of by the struct's bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

// Reuses the Workbench fixture, so english.rul is already in the sandbox.
class PairCommand : public Workbench, public ::testing::WithParamInterface<PairCase> {};

// Only the rules are loaded, because PAIR needs no lexicon.
TEST_P(PairCommand, Answers) {
  const Transcript t = box_.run({"-q", "-r", "english"}, std::string(GetParam().command) + "\nexit\n");
  EXPECT_EQ(t.err, "VELDARIN>LOAD RULES english.rul\nRules being loaded from english.rul\nVELDARIN>\n" +
                       GetParam().answer + "VELDARIN>\n");
}

// The last argument names each test after its case, so names must be unique and made of letters,
// digits and underscores. A surface form without 0s, as in AlignmentFound, is aligned by inserting
// 0:p. When no alignment is accepted, the closest one is shown with its verdict.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairCommand,
    ::testing::Values(
        PairCase{"Accepted", "pair try+ed tri0ed", "  t:t r:r y:i +:0 e:e d:d\n  ACCEPTED\n\n"},
        PairCase{"TwoRulesReject", "pair stop+0ing stop0ping",
                 "  s:s t:t o:o p:p +:0 0:p i:i n:n g:g\n  REJECTED\n"
                 "    rule 5 \"Consonant doubling\" rejects 0:p at pair 6 in state 7\n"
                 "    rule 6 \"Doubled letter\" rejects 0:p at pair 6 in state 1\n\n"},
        PairCase{"InfeasiblePair", "pair bo0x box0",
                 "  b:b o:o 0:x x:0\n  REJECTED\n    pair 3 0:x is not a feasible pair\n\n"},
        PairCase{"AlignmentFound", "pair stop+ed stopped", "  s:s t:t o:o p:p 0:p +:0 e:e d:d\n  ACCEPTED\n\n"},
        PairCase{"ClosestWithANonFinalRule", "pair box+ boxe",
                 "  No alignment is accepted; the closest:\n  b:b o:o x:x +:e\n  REJECTED\n"
                 "    rule 2 \"e-insertion\" ends in non-final state 4\n\n"},
        PairCase{"NoAlignment", "pair kat dog", "  No alignment of feasible pairs\n\n"},
        PairCase{"MissingForm", "pair box+s", error_text(832, "Expected a lexical form and a surface form")},
        PairCase{"DifferentLengths", "pair box+s box0s0",
                 error_text(831, "Lexical form [ box+s ] and surface form [ box0s0 ] differ in length")},
        PairCase{"NotInAlphabet", "pair bo%x box",
                 error_text(800, "Form [ bo%x ] contains character not in alphabet: %")}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST_F(Workbench, PairTestFileReportsFailingLinesAndEndsWithStatusOne) {
  box_.write("pairs.ptp",
             "; verdicts\n"
             "box+s boxes\n"
             "reject try+ed try0ed\n"
             "accept try+ed try0ed\n"
             "reject box+s boxes\n"
             "box+s\n"
             "box+s box0s0\n");
  const Transcript t = box_.run({"-r", "english", "--pair-test", "pairs.ptp"});
  EXPECT_EQ(t.out,
            "Line 4: try+ed try0ed is rejected, expected accepted\n"
            "  t:t r:r y:y +:0 e:e d:d\n  REJECTED\n    rule 3 \"y to i\" rejects e:e at pair 5 in state 6\n"
            "Line 5: box+s boxes is accepted, expected rejected\n"
            "  b:b o:o x:x +:e s:s\n  ACCEPTED\n"
            "5 pairs tested, 4 failed\n");
  EXPECT_EQ(t.err, "Rules being loaded from english.rul\n" +
                       error_text(833, "Pair test line 6 of pairs.ptp: expected [accept|reject] lexical-form surface-form") +
                       error_text(831, "Lexical form [ box+s ] and surface form [ box0s0 ] differ in length"));
  EXPECT_EQ(t.status, 1);
  box_.write("good.ptp", "box+s boxes\nreject try+ed try0ed\n");
  const Transcript good = box_.run({"-r", "english", "--pair-test", "good.ptp"});
  EXPECT_EQ(good.out, "2 pairs tested, 0 failed\n");
  EXPECT_EQ(good.status, 0);
  const Transcript missing = box_.run({"-r", "english", "--pair-test", "none.ptp"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Cannot open input file none.ptp in --pair-test command"), std::string::npos);
}

// Every analysis of the Kyrgyz benchmark gives the surface forms that the
// compiled generator gives, as sets (the grammar's space symbol U+E000 read
// as a space).
std::map<std::string, std::set<std::string>> surface_sets(const std::string& text, bool transducer) {
  // Splits each line on tabs. The first field is the analysis and the second is a surface form.
  // Every analysis gets an entry, even one with no surface, so "no words" compares equal as an
  // empty set on both sides.
  std::map<std::string, std::set<std::string>> sets;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    std::set<std::string>& words = sets[fields[0]];
    if (fields.size() < 2 || fields[1].empty()) continue;
    // For the transducer's output, a line whose third field starts with "+?" adds no word.
    if (transducer && fields.size() > 2 && fields[2].rfind("+?", 0) == 0) continue;
    std::string word = fields[1];
    // Every occurrence of the three-byte sequence is replaced by a single space.
    for (std::size_t at; (at = word.find("\xee\x80\x80")) != std::string::npos;) word.replace(at, 3, " ");
    words.insert(word);
  }
  return sets;
}

// Skips if the benchmark files or hfst-optimized-lookup are missing. Otherwise it synthesizes
// every analysis, runs the compiled generator on the same input through the shell, and compares
// the surface sets analysis by analysis. All differences are counted, but only the first five are
// reported. The final size check also fails when synthesis gives analyses that the generator
// lacks.
TEST(WorkbenchBench, KyrgyzAnalysesGiveTheSurfaceFormsOfTheCompiledGenerator) {
  const std::filesystem::path bench = bench_folder();
  const std::filesystem::path analyses = bench / "kir" / "analyses.utf8.txt";
  if (!std::filesystem::exists(bench / "kir-utf8" / "lang.lex") || !std::filesystem::exists(analyses)) {
    GTEST_SKIP() << "the benchmark grammars are not at " << bench << " (set VELDARIN_BENCH_DIR)";
  }
  if (std::system("hfst-optimized-lookup --version > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "hfst-optimized-lookup is not installed (apt-get install hfst)";
  }
  Sandbox box;
  const std::string input = file_text(analyses);
  const Transcript ours = box.run({"-r", (bench / "kir-utf8" / "lang.rul").string(), "-l",
                                   (bench / "kir-utf8" / "lang.lex").string(), "--synthesize"},
                                  input);
  ASSERT_EQ(ours.status, 0) << ours.err;
  box.write("analyses.txt", input);
  const std::string command = "hfst-optimized-lookup -q " + (bench / "kir" / "gen.hfstol").string() + " < " +
                              box.path("analyses.txt") + " > " + box.path("hfst.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto expected = surface_sets(box.read("hfst.txt"), true);
  const auto found = surface_sets(ours.out, false);
  // Guards against an empty or truncated generator output passing.
  ASSERT_GT(expected.size(), 10000u);
  std::size_t differing = 0;
  for (const auto& [analysis, words] : expected) {
    const auto at = found.find(analysis);
    if (at != found.end() && at->second == words) continue;
    if (++differing <= 5) ADD_FAILURE() << "analysis " << analysis;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(found.size(), expected.size());
}

}  // namespace
}  // namespace veldarin::testing
