// HELP at the prompt: the summaries, the way topic words are found, and the
// errors, each framed by the empty lines HELP writes before and after.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/cmds_session.h"

namespace veldarin::testing {
namespace {

// The answer to HELP with no argument, checked byte for byte between the empty lines that framed
// adds; the eighteen names here are the same ones the "help ?" listing shows in lowercase.
constexpr const char* kCommandSummary =
    "CLOSE      close the current log file\n"
    "COMPARE    compare prepared data from a file to results of processing data\n"
    "EDIT       edit a file\n"
    "EXIT       exit VELDARIN (same as QUIT)\n"
    "FILE       process data from a file\n"
    "GENERATE   process lexical form to produce surface form(s)\n"
    "HELP       display this list of commands\n"
    "LIST       list rule names, feasible pairs, or sublexicon names\n"
    "LOAD       load rules or a lexicon from a file\n"
    "LOG        open a log file\n"
    "NEW        start a new language, erasing existing rules and lexicon\n"
    "QUIT       quit VELDARIN (same as EXIT)\n"
    "RECOGNIZE  process surface form to produce lexical form(s)\n"
    "SET        set processing flags\n"
    "SHOW       show status, rule, or sublexicon\n"
    "STATUS     show current files and flag settings\n"
    "SYSTEM     execute an operating system command or program\n"
    "TAKE       take VELDARIN commands from a file\n"
    "\n"
    "For more information, type HELP with a specific command name.\n";

// Expected for both "help l" and "help load", so the single letter L reaches LOAD even though LIST
// also starts with L.
constexpr const char* kLoadSummary =
    "LOAD RULES [<file>]    loads a new rules file\n"
    "LOAD LEXICON [<file>]  loads a new lexicon file (rules must be loaded first)\n"
    "\n"
    "L is a sufficient synonym for LOAD.\n"
    "\n"
    "Type HELP LOAD RULES or HELP LOAD LEXICON for more information.\n";

// The answer to "help set"; it is compared byte for byte, so any change to the program's wording
// must be made here as well.
constexpr const char* kSetSummary =
    "SET COMMENT <char>\n"
    "                selects the comment character for reading from files\n"
    "SET LIMIT {ON|OFF}\n"
    "                turns limit output mode ON or OFF\n"
    "SET RULES {ON|OFF} {ALL|<number(s)}\n"
    "                turns selected rules ON or OFF\n"
    "SET TIMING {ON|OFF}\n"
    "                turns timing mode ON or OFF\n"
    "SET TRACING {<level>|ON|OFF}\n"
    "                sets the tracing level (ON = 2, OFF = 0)\n"
    "SET VERBOSE {ON|OFF}\n"
    "                turns verbose comparison mode ON or OFF\n"
    "\n"
    "Type HELP SET COMMENT, HELP SET LIMIT, HELP SET RULES, HELP SET TIMING,\n"
    "HELP SET TRACING, or HELP SET VERBOSE for more information.\n";

// Shared by "help co" and "help file compare": COMPARE and FILE COMPARE give the same summary.
constexpr const char* kCompareSummary =
    "[FILE] COMPARE GENERATE <file>  produces and compares surface forms from a file\n"
    "[FILE] COMPARE RECOGNIZE <file> produces and compares lexical forms from a file\n"
    "[FILE] COMPARE PAIRS <file>     produces and compares both surface and lexical\n"
    "                                forms from a file\n"
    "\n"
    "COMPARE is a synonym for FILE COMPARE.\n"
    "\n"
    "Type HELP [FILE] COMPARE GENERATE, HELP [FILE] COMPARE RECOGNIZE, or\n"
    "HELP [FILE] COMPARE PAIRS for more information.\n";

// The answer to "help f"; F alone is enough because no other command begins with it.
constexpr const char* kFileSummary =
    "[FILE] COMPARE {GENERATE|RECOGNIZE|PAIRS} <infile>\n"
    "                read test data from a file, comparing computed results\n"
    "FILE GENERATE <infile> [<outfile>]\n"
    "                read lexical forms from a file, computing surface forms\n"
    "FILE RECOGNIZE <infile> [<outfile>]\n"
    "                read surface forms from a file, computing lexical forms\n"
    "\n"
    "Type HELP FILE COMPARE, HELP FILE GENERATE, OR HELP FILE RECOGNIZE for more\n"
    "information.\n";

// Reached by "help li"; "l" alone already goes to LOAD, so LIST needs two letters.
constexpr const char* kListSummary =
    "LIST LEXICON  displays the names of all the (sub)lexicons currently loaded\n"
    "LIST RULES    displays the name and status (ON or OFF) of each of the rules\n"
    "              currently loaded\n"
    "LIST PAIRS    displays all the feasible pairs for the current set of active\n"
    "              rules\n"
    "\n"
    "Type HELP LIST LEXICON, HELP LIST RULES, or HELP LIST PAIRS for more\n"
    "information.\n";

// Reached by "help sh"; "help s" alone is ambiguous and gives error 105 (see the Errors cases).
constexpr const char* kShowSummary =
    "SHOW LEXICON <name>\n"
    "                displays the contents of the specified (sub)lexicon\n"
    "SHOW RULE <number>\n"
    "                displays the state of the specified rule\n"
    "SHOW STATUS     is a synonym for STATUS\n"
    "\n"
    "SHOW            without any argument is also a synonym for STATUS\n"
    "\n"
    "Type HELP SHOW LEXICON, HELP SHOW RULE, or HELP [SHOW] STATUS for more\n"
    "information.\n";

// What HELP writes around any outcome.
std::string framed(const std::string& text) { return "\n" + text + "\n"; }

// The screen of a session that gives the HELP commands `commands` in turn,
// cut into the answer to each.
std::vector<std::string> answers_to(const std::vector<std::string>& commands) {
  // A fresh sandbox run with no arguments, so no rules or lexicon are loaded while HELP answers.
  Sandbox sandbox;
  std::vector<Step> steps;
  // Only the commands matter here; the empty answers are never compared.
  for (const std::string& command : commands) steps.push_back({command, ""});
  // session_input adds "exit", whose prompt closes the answer to the last HELP command.
  const Transcript t = sandbox.run({}, session_input(steps));
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
  std::vector<std::string> answers;
  const std::string prompt = "VELDARIN>\n";
  // The first prompt follows the banner, so the banner never becomes part of an answer.
  std::size_t at = t.err.find(prompt);
  while (at != std::string::npos && answers.size() < commands.size()) {
    // Each answer runs from just after one prompt to the start of the next. For the last command,
    // the next prompt is the one written before "exit" is read.
    const std::size_t next = t.err.find(prompt, at + prompt.size());
    answers.push_back(t.err.substr(at + prompt.size(), next - at - prompt.size()));
    at = next;
  }
  // Fewer prompts than commands shows up as a failure here rather than as a crash later.
  EXPECT_EQ(answers.size(), commands.size());
  // Pads with empty strings when answers are missing, so callers can index a[i] for every command
  // without reading past the end.
  answers.resize(commands.size());
  return answers;
}

// The same summary for lowercase and uppercase, so HELP is matched without regard to case.
TEST(HelpCommand, AloneShowsTheCommandSummaryBetweenEmptyLines) {
  Sandbox sandbox;
  expect_session(sandbox, {{"help", framed(kCommandSummary)}, {"HELP", framed(kCommandSummary)}});
}

// One exact expectation: name is the test's name suffix and must be unique within its
// instantiation; command is the typed line.
struct ExactCase {
  const char* name;
  const char* command;
  std::string text;  // between HELP's empty lines
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

// A value-parameterised fixture with three instantiations below; each case runs in its own fresh
// sandbox.
class HelpExact : public ::testing::TestWithParam<ExactCase> {};

// A one-command session: the whole screen must equal banner, prompt, the framed text and the final
// prompt.
TEST_P(HelpExact, WritesTheText) {
  const ExactCase& c = GetParam();
  Sandbox sandbox;
  expect_session(sandbox, {{c.command, framed(c.text)}});
}

// Summaries and short texts reached by full names, prefixes and uppercase; EXIT and QUIT give the
// same line.
INSTANTIATE_TEST_SUITE_P(
    FixedTexts, HelpExact,
    ::testing::Values(
        ExactCase{"Close", "help close", "CLOSE closes the log file opened by a LOG command.\n"},
        ExactCase{"Exit", "help ex", "Either EXIT or QUIT stops VELDARIN.\n"},
        ExactCase{"Quit", "help QUIT", "Either EXIT or QUIT stops VELDARIN.\n"},
        ExactCase{"LoadByItsShortName", "help l", kLoadSummary},
        ExactCase{"Load", "help load", kLoadSummary},
        ExactCase{"Set", "help set", kSetSummary},
        ExactCase{"Compare", "help co", kCompareSummary},
        ExactCase{"FileCompare", "help file compare", kCompareSummary},
        ExactCase{"File", "help f", kFileSummary},
        ExactCase{"List", "help li", kListSummary},
        ExactCase{"Show", "help sh", kShowSummary}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// A "?" lists the choices at that level, even after other letters, as "help compare x?" shows.
// Names are in alphabetical order, four to a row in fixed-width columns, and padding stays at the
// end of a short last row.
INSTANTIATE_TEST_SUITE_P(
    Listings, HelpExact,
    ::testing::Values(
        ExactCase{"Commands", "help ?",
                  "One of the following:\n"
                  " close              compare            edit               exit\n"
                  " file               generate           help               list\n"
                  " load               log                new                quit\n"
                  " recognize          set                show               status\n"
                  " system             take               \n"
                  "HELP without an argument displays a list of the commands\n"},
        ExactCase{"Set", "help set ?",
                  "One of the following:\n"
                  " comment            limit              rules              timing\n"
                  " tracing            verbose            \n"
                  "HELP SET without an argument displays a list of the SET commands\n"},
        ExactCase{"Compare", "help compare x?",
                  "One of the following:\n"
                  " generate           pairs              recognize          \n"
                  "HELP [FILE] COMPARE without an argument displays a list of the [FILE] COMPARE\n"
                  "commands\n"},
        ExactCase{"FileCompare", "help file compare ?",
                  "One of the following:\n"
                  " generate           pairs              recognize          \n"
                  "HELP [FILE] COMPARE without an argument displays a list of the [FILE] COMPARE\n"
                  "commands\n"},
        ExactCase{"File", "help file ?",
                  "One of the following:\n"
                  " compare            generate           recognize          \n"
                  "HELP FILE without an argument displays a list of the FILE commands\n"},
        ExactCase{"List", "help list ?",
                  "One of the following:\n"
                  " lexicon            pairs              rules              \n"
                  "HELP LIST without an argument displays a list of the LIST commands\n"},
        ExactCase{"Load", "help l ?",
                  "One of the following:\n"
                  " lexicon            rules              \n"
                  "HELP LOAD without an argument displays a list of the LOAD commands\n"},
        ExactCase{"Show", "help show ?",
                  "One of the following:\n"
                  " lexicon            rule               status             \n"
                  "HELP SHOW without an argument displays a list of the SHOW commands\n"}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// The unknown keyword is echoed in lowercase ("XYZ" becomes "xyz"). A word longer than a command,
// such as "taken", is refused rather than matched to TAKE. A prefix that fits several keywords
// gives 105 instead of 106.
INSTANTIATE_TEST_SUITE_P(
    Errors, HelpExact,
    ::testing::Values(
        ExactCase{"NoCommand", "help xyz", error_text(106, "Invalid keyword in HELP command: xyz")},
        ExactCase{"NoCommandShownFolded", "help XYZ",
                  error_text(106, "Invalid keyword in HELP command: xyz")},
        ExactCase{"TakeIsACommandButOnlyAsAWhole", "help taken",
                  error_text(106, "Invalid keyword in HELP command: taken")},
        ExactCase{"AmbiguousCommand", "help s",
                  error_text(105, "Ambiguous keyword in HELP command: s")},
        ExactCase{"SetKeyword", "help set xyz",
                  error_text(106, "Invalid keyword in HELP SET command: xyz")},
        ExactCase{"AmbiguousSetKeyword", "help set t",
                  error_text(105, "Ambiguous keyword in HELP SET command: t")},
        ExactCase{"CompareKeyword", "help compare x",
                  error_text(106, "Invalid keyword in HELP [FILE] COMPARE command: x")},
        ExactCase{"FileCompareKeyword", "help file compare x",
                  error_text(106, "Invalid keyword in HELP [FILE] COMPARE command: x")},
        ExactCase{"FileKeyword", "help file pairs",
                  error_text(106, "Invalid keyword in HELP FILE command: pairs")},
        ExactCase{"ShowKeyword", "help show rules",
                  error_text(106, "Invalid keyword in HELP SHOW command: rules")},
        ExactCase{"AmbiguousLoadKeyword", "help load x",
                  error_text(106, "Invalid keyword in HELP LOAD command: x")},
        ExactCase{"ListKeyword", "help list status",
                  error_text(106, "Invalid keyword in HELP LIST command: status")}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// rfind(x, 0) == 0 tests whether the answer starts with x. Words after the command ("more words")
// are ignored, and "r" is enough because only RECOGNIZE starts with R.
TEST(HelpCommand, AnyUnambiguousPrefixGivesTheSameDescription) {
  const auto a = answers_to({"help recognize", "help rec", "help r", "help RECOGNIZE more words"});
  EXPECT_EQ(a[0].rfind("\nRECOGNIZE [<surface-form>]\n", 0), 0u) << a[0];
  EXPECT_EQ(a[1], a[0]);
  EXPECT_EQ(a[2], a[0]);
  EXPECT_EQ(a[3], a[0]);
}

// "!" and "!x" both reach SYSTEM, the same as the full name and the prefix "sy".
TEST(HelpCommand, BangGivesTheSystemDescription) {
  const auto a = answers_to({"help system", "help !x", "help !", "help sy"});
  EXPECT_EQ(a[0].rfind("\nSYSTEM [<command>]\n", 0), 0u) << a[0];
  EXPECT_EQ(a[1], a[0]);
  EXPECT_EQ(a[2], a[0]);
  EXPECT_EQ(a[3], a[0]);
}

// Prefixes work at every level of the keyword path, as "fi co p" and "f c r" show, and the path
// may start with FILE or leave it out.
TEST(HelpCommand, FileCompareKeywordsGiveTheCompareDescriptions) {
  const auto a = answers_to({"help compare pairs", "help file compare pairs", "help fi co p",
                             "help compare generate", "help file compare gen",
                             "help compare recognize", "help f c r"});
  EXPECT_EQ(a[0].rfind("\n[FILE] COMPARE PAIRS [<file>]\n", 0), 0u) << a[0];
  EXPECT_EQ(a[1], a[0]);
  EXPECT_EQ(a[2], a[0]);
  EXPECT_EQ(a[3].rfind("\n[FILE] COMPARE GENERATE [<file>]\n", 0), 0u) << a[3];
  EXPECT_EQ(a[4], a[3]);
  EXPECT_EQ(a[5].rfind("\n[FILE] COMPARE RECOGNIZE [<file>]\n", 0), 0u) << a[5];
  EXPECT_EQ(a[6], a[5]);
}

// SHOW STATUS, its prefix "show st" and "st" at the top level all give the STATUS description.
TEST(HelpCommand, ShowStatusGivesTheStatusDescription) {
  const auto a = answers_to({"help status", "help show status", "help show st", "help st"});
  EXPECT_EQ(a[0].rfind("\nSTATUS\n", 0), 0u) << a[0];
  EXPECT_EQ(a[1], a[0]);
  EXPECT_EQ(a[2], a[0]);
  EXPECT_EQ(a[3], a[0]);
}

// Fifteen two-word forms, each of which must begin with its own syntax line and differ from every
// other.
TEST(HelpCommand, EveryKeywordFormHasItsOwnDescription) {
  const std::vector<std::string> commands = {
      "help file generate", "help file recognize", "help list lexicon", "help list pairs",
      "help list rules",    "help load rules",     "help load lexicon", "help set comment",
      "help set limit",     "help set rules",      "help set timing",   "help set tracing",
      "help set verbose",   "help show lexicon",   "help show rule"};
  const auto a = answers_to(commands);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // The description opens with the syntax line of that form, e.g.
    // "SET LIMIT {ON|OFF}" for HELP SET LIMIT.
    std::string form = commands[i].substr(5);
    // Uppercases ASCII letters by hand, so the result does not depend on the locale: "set limit"
    // becomes "SET LIMIT".
    for (char& c : form) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // The answer starts with the empty line HELP writes, followed directly by the form in
    // capitals.
    EXPECT_EQ(a[i].rfind("\n" + form, 0), 0u) << commands[i] << ":\n" << a[i];
    // The description's own final newline plus HELP's closing empty line, so the answer ends in
    // two newlines.
    EXPECT_EQ(a[i].substr(a[i].size() - 2), "\n\n") << commands[i];
    // Compares against every earlier answer, so two forms that shared a description would fail
    // here.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(a[i], a[j]) << commands[i];
  }
}

// Checks only the syntax line and that the text names the EDITOR variable and " vi " as a whole
// word, not the rest of the wording.
TEST(HelpCommand, EditNamesTheEditorVariableAndItsDefault) {
  const auto a = answers_to({"help edit"});
  EXPECT_EQ(a[0].rfind("\nEDIT <file>\n", 0), 0u) << a[0];
  EXPECT_NE(a[0].find("EDITOR"), std::string::npos);
  EXPECT_NE(a[0].find(" vi "), std::string::npos);
}

}  // namespace
}  // namespace veldarin::testing
