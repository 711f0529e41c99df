// The workbench's reports: WHY and --why-not, SHOW RULE n DOT, and the JSON
// lines of the pipeline modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

// The echo on standard error that -r, and then -l, leave before the first typed command.
const std::string kRulesLoaded = "VELDARIN>LOAD RULES english.rul\nRules being loaded from english.rul\n";
const std::string kEnglishLoaded =
    kRulesLoaded + "VELDARIN>LOAD LEXICON english.lex\nLexicon being loaded from english.lex\n";

class Reports : public ::testing::Test {
 protected:
  Reports() {
    box_.copy_from_source("examples/english.rul", "english.rul");
    box_.copy_from_source("examples/english.lex", "english.lex");
  }

  // The answer to one command typed after the English grammar was loaded.
  std::string answer(const std::string& command, bool with_lexicon = true) const {
    std::vector<std::string> args{"-q", "-r", "english"};
    if (with_lexicon) args.insert(args.end(), {"-l", "english"});
    const Transcript t = box_.run(args, command + "\nexit\n");
    EXPECT_EQ(t.status, 0);
    const std::string head = (with_lexicon ? kEnglishLoaded : kRulesLoaded) + "VELDARIN>\n";
    EXPECT_EQ(t.err.substr(0, head.size()), head);
    std::string rest = t.err.substr(std::min(head.size(), t.err.size()));
    const std::string tail = "VELDARIN>\n";
    if (rest.ends_with(tail)) rest.resize(rest.size() - tail.size());
    return rest;
  }

  Sandbox box_;
};

// The expected analysis try+ed is generated as "tried", so the report lists the paths that read
// furthest into "tryed". Each path names the rule or lexicon that stops it.
TEST_F(Reports, WhyNamesTheRuleThatStopsTheExpectedAnalysis) {
  EXPECT_EQ(answer("why tryed try(V)+PAST"),
            "  Expected lexical form try+ed (the rules make tried)\n"
            "  Furthest paths, 3 of 5 characters read:\n"
            "    try+e     try     rule 3 \"y to i\" rejects e:e at pair 5 in state 6\n"
            "    try+     try     lexicon NOUN_ENDINGS has no continuation for \"e\"\n"
            "    try+     try     rule 2 \"e-insertion\" rejects +:e at pair 4 in state 1\n\n");
}

// When every character is read, the report names what is left unfinished: a rule in a non-final
// state, or a lexicon still expecting more.
TEST_F(Reports, WhyNamesRulesLeftInNonFinalStatesAtTheEndOfTheForm) {
  EXPECT_EQ(answer("why tri"),
            "  Furthest paths, 3 of 3 characters read:\n"
            "    try+e     try     rule 4 \"e-deletion\" rejects e:0 at pair 5 in state 1\n"
            "    try+     try     the form ends inside lexicon NOUN_ENDINGS, which goes on with \"s\"\n"
            "    try     try(N)+SG     the form ends with rule 3 \"y to i\" in non-final state 3\n"
            "    try     try(V)+BASE     the form ends with rule 3 \"y to i\" in non-final state 3\n\n");
  EXPECT_EQ(answer("why boxe box+"),
            "  Expected lexical form box+ (the rules make box)\n"
            "  Furthest paths, 4 of 4 characters read:\n"
            "    box+     box     the form ends inside lexicon NOUN_ENDINGS, which goes on with \"s\"\n\n");
}

// An analysed form lists its analyses before the furthest paths. An unknown letter stops the
// lexicon path at the "z".
TEST_F(Reports, WhyListsTheAnalysesAndTheLexiconThatHasNoContinuation) {
  EXPECT_EQ(answer("why dogs"),
            "  Analyses:\n    dog+s     dog(N)+PL\n"
            "  Furthest paths, 3 of 4 characters read:\n"
            "    dog     dog(N)+SG     the word ends in lexicon NOUN_ENDINGS with \"s\" left\n\n");
  EXPECT_EQ(answer("why dogz"),
            "  Furthest paths, 3 of 4 characters read:\n"
            "    dog+     dog     lexicon NOUN_ENDINGS has no continuation for \"z\"\n"
            "    dog     dog(N)+SG     the word ends in lexicon NOUN_ENDINGS with \"z\" left\n\n");
  // Only the first 88 characters are compared, which are exactly the two header lines (54 + 34).
  // The rest of this report is therefore not fixed by the test.
  EXPECT_EQ(answer("why tried try(V)+PAST").substr(0, 88),
            "  Expected lexical form try+ed (the rules make tried)\n  The expected analysis is found:\n");
}

TEST_F(Reports, WhyRefusesWhatItCannotExplain) {
  EXPECT_EQ(answer("why"), error_text(835, "Expected a surface form"));
  EXPECT_EQ(answer("why Dogs"), error_text(800, "Form [ Dogs ] contains character not in alphabet: D"));
  EXPECT_EQ(answer("why dogs", false), error_text(834, "Cannot explain forms without a lexicon"));
  // A second word that is neither an analysis nor a lexical form gets a plain note, not an error.
  EXPECT_EQ(answer("why dogs do%g"), "  [ do%g ] is neither an analysis in the lexicon nor a lexical form\n\n");
}

// Each path is one tab-separated line led by the input, and each input ends with an empty line.
// "Dogs" has a letter outside the alphabet and gives only its input and an empty field. Without
// -l, the second run ends with status 2.
TEST_F(Reports, WhyNotInThePipelineWritesOneLinePerPathAndAnEmptyLine) {
  const Transcript t = box_.run({"-r", "english", "-l", "english", "--why-not"}, "tryed try(V)+PAST\nDogs\n");
  EXPECT_EQ(t.out,
            "tryed\ttry+e\ttry\trule 3 \"y to i\" rejects e:e at pair 5 in state 6\n"
            "tryed\ttry+\ttry\tlexicon NOUN_ENDINGS has no continuation for \"e\"\n"
            "tryed\ttry+\ttry\trule 2 \"e-insertion\" rejects +:e at pair 4 in state 1\n\n"
            "Dogs\t\n\n");
  EXPECT_EQ(t.status, 3);
  const Transcript missing = box_.run({"-r", "english", "--why-not"}, "dogs\n");
  EXPECT_EQ(missing.status, 2);
}

// SHOW RULE n DOT with no file name writes Graphviz text to the screen. Each edge's label lists
// every pair that leads between those two states, and final states are drawn as double circles.
TEST_F(Reports, ShowRuleDotWritesTheAutomaton) {
  EXPECT_EQ(answer("show rule 3 dot", false),
            "digraph \"rule 3: y to i\" {\n"
            "  rankdir=LR;\n"
            "  node [shape=circle];\n"
            "  start [shape=point];\n"
            "  start -> 1;\n"
            "  1 [shape=doublecircle];\n"
            "  2 [shape=doublecircle];\n"
            "  3;\n"
            "  4;\n"
            "  5 [shape=doublecircle];\n"
            "  6 [shape=doublecircle];\n"
            "  1 -> 1 [label=\"y:y, +:@, e:@, @:@\"];\n"
            "  1 -> 2 [label=\"C:@, s:@\"];\n"
            "  2 -> 1 [label=\"+:@, e:@, @:@\"];\n"
            "  2 -> 2 [label=\"C:@, s:@\"];\n"
            "  2 -> 3 [label=\"y:i\"];\n"
            "  2 -> 5 [label=\"y:y\"];\n"
            "  3 -> 4 [label=\"+:@\"];\n"
            "  4 -> 1 [label=\"e:@\"];\n"
            "  4 -> 2 [label=\"s:@\"];\n"
            "  5 -> 1 [label=\"e:@, @:@\"];\n"
            "  5 -> 2 [label=\"C:@, s:@\"];\n"
            "  5 -> 3 [label=\"y:i\"];\n"
            "  5 -> 5 [label=\"y:y\"];\n"
            "  5 -> 6 [label=\"+:@\"];\n"
            "  6 -> 1 [label=\"+:@, @:@\"];\n"
            "  6 -> 2 [label=\"C:@\"];\n"
            "  6 -> 3 [label=\"y:i\"];\n"
            "  6 -> 5 [label=\"y:y\"];\n"
            "}\n");
}

// Graphviz is detected by running "dot -V". The expected message and the SVG checks depend on that
// result, but the .dot file is expected either way. The skip comes after the error cases, so those
// still run without Graphviz.
TEST_F(Reports, ShowRuleDotWritesAFileAndAnSvgWhereGraphvizIsInstalled) {
  const bool graphviz = std::system("dot -V > /dev/null 2>&1") == 0;
  const std::string said = answer("show rule 2 dot rule2.dot", false);
  EXPECT_EQ(box_.read("rule2.dot").rfind("digraph \"rule 2: e-insertion\" {\n", 0), 0u);
  if (graphviz) {
    EXPECT_EQ(said, "Rule 2 written to rule2.dot and rule2.svg\n");
  } else {
    EXPECT_EQ(said, "Rule 2 written to rule2.dot (no SVG: Graphviz dot did not run)\n");
  }
  EXPECT_EQ(answer("show rule 2 dot no/such/folder/r.dot", false),
            error_text(836, "Picture of rule 2 could not be written to no/such/folder/r.dot"));
  EXPECT_EQ(answer("show rule 9 dot", false), error_text(107, "Invalid argument in SHOW RULE command: 9"));
  if (!graphviz) GTEST_SKIP() << "Graphviz dot is not installed: the SVG picture was not checked";
  const std::string svg = box_.read("rule2.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The hyphen in the rule's name appears in the SVG as the entity &#45;.
  EXPECT_NE(svg.find("e&#45;insertion"), std::string::npos);
}

// In JSON mode each input gives one object per line. A rejected input has empty results and its
// error in messages, and an unknown word has both lists empty. Generation keeps the same shape
// with -j 2, and synthesis adds the lexical form to each result. TSV gives the input, a tab, the
// surface form and an empty line.
TEST_F(Reports, FormatJsonWritesOneObjectPerInput) {
  const Transcript recognized =
      box_.run({"-r", "english", "-l", "english", "--recognize", "--format", "json"}, "tries\nTries\nxyzzy\n");
  EXPECT_EQ(recognized.out,
            "{\"input\":\"tries\",\"results\":[{\"lexical\":\"try+s\",\"gloss\":\"try(N)+PL\"},"
            "{\"lexical\":\"try+s\",\"gloss\":\"try(V)+3SG\"}],\"messages\":[]}\n"
            "{\"input\":\"Tries\",\"results\":[],\"messages\":"
            "[\"ERROR 800: Form [ Tries ] contains character not in alphabet: T\"]}\n"
            "{\"input\":\"xyzzy\",\"results\":[],\"messages\":[]}\n");
  EXPECT_EQ(recognized.status, 3);
  const Transcript generated = box_.run({"-r", "english", "--generate", "--format", "json", "-j", "2"}, "try+ed\n");
  EXPECT_EQ(generated.out, "{\"input\":\"try+ed\",\"results\":[{\"surface\":\"tried\"}],\"messages\":[]}\n");
  const Transcript synthesized =
      box_.run({"-r", "english", "-l", "english", "--synthesize", "--format", "json"}, "try(V)+PAST\n");
  EXPECT_EQ(synthesized.out,
            "{\"input\":\"try(V)+PAST\",\"results\":[{\"surface\":\"tried\",\"lexical\":\"try+ed\"}],\"messages\":[]}\n");
  const Transcript tsv = box_.run({"-r", "english", "--generate", "--format", "tsv"}, "try+ed\n");
  EXPECT_EQ(tsv.out, "try+ed\ttried\n\n");
}

// An unknown format value, --format with a mode that reads no forms, and --format with no value
// each end with status 2 and a message on standard error.
TEST_F(Reports, FormatTakesTsvOrJsonAndOnlyWhereFormsAreRead) {
  const Transcript wrong = box_.run({"-r", "english", "--generate", "--format", "xml"}, "");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("invalid format (tsv or json) -- xml"), std::string::npos);
  const Transcript compare = box_.run({"-r", "english", "--format", "json", "--pair-test", "x.ptp"}, "");
  EXPECT_EQ(compare.status, 2);
  EXPECT_NE(compare.err.find("veldarin: --format json applies to --recognize, --generate, --synthesize and "
                             "--why-not\n"),
            std::string::npos);
  const Transcript missing = box_.run({"-r", "english", "--generate", "--format"}, "");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("option requires an argument -- --format"), std::string::npos);
}

// The help goes to standard output with status 0 and must contain each workbench option exactly as
// written here.
TEST(WorkbenchHelp, HelpNamesTheWorkbenchOptions) {
  Sandbox box;
  const Transcript help = box.run({"--help"});
  for (const char* option : {"--synthesize", "--why-not", "--pair-test file", "--format tsv|json"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
