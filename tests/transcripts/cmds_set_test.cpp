// SET at the prompt: every keyword and value error, and STATUS after changes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/cmds_session.h"

namespace veldarin::testing {
namespace {

// Answer to "?" after a keyword that takes only ON or OFF; each word is padded with blanks to a
// fixed column, so the trailing blanks after "on" belong to the expected text.
constexpr const char* kOnOffListing =
    "One of the following:\n"
    " off                on                 \n";

// Answer to "set ?": every SET keyword in alphabetical order, four to a line, with the same column
// padding kept on the shorter last line.
constexpr const char* kSetListing =
    "One of the following:\n"
    " comment            limit              rules              timing\n"
    " tracing            verbose            \n";

// Fills only the five fields that SET can change; every other field of the status_text argument
// keeps its initializer, so a test that also opens a log needs a different helper.
std::string status_with(const std::string& comment, const std::string& limit,
                        const std::string& timing, const std::string& tracing,
                        const std::string& verbose) {
  return status_text({.comment = comment,
                      .limit = limit,
                      .timing = timing,
                      .tracing = tracing,
                      .verbose = verbose});
}

// The screen STATUS must show when nothing has been changed: ";" as the comment character, LIMIT,
// TIMING and VERBOSE off, and tracing level 0.
const std::string kDefaultStatus = status_with(";", "OFF", "OFF", "0", "OFF");

// The name is also the gtest parameter name returned by the generator lambdas below, so it must be
// a valid identifier and unique within its instantiation; the same name may reappear in another
// instantiation, as "Missing" does.
struct SetCase {
  const char* name;
  const char* command;
  std::string answer;
};

// Shows the case by its name in test lists and failure reports.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

// Holds no state; the five instantiations below share this one test body and differ only in their
// case lists.
class SetErrors : public ::testing::TestWithParam<SetCase> {};

// Each case is followed by STATUS, which must still show the defaults: no
// error or listing changes a setting.
TEST_P(SetErrors, ReportsAndChangesNothing) {
  const SetCase& c = GetParam();
  // A fresh sandbox per case, so no setting can carry over from an earlier case.
  Sandbox sandbox;
  expect_session(sandbox, {{c.command, c.answer}, {"status", kDefaultStatus}});
}

// "t" prefixes both tracing and timing, so it is ambiguous; the rejected word is echoed in lower
// case ("XYZ" becomes "xyz"); a "?" at the end of a prefix such as "li" still lists every keyword,
// not only the matching ones.
INSTANTIATE_TEST_SUITE_P(
    Keyword, SetErrors,
    ::testing::Values(
        SetCase{"Missing", "set", error_text(103, "Missing keyword in SET command")},
        SetCase{"Ambiguous", "set t", error_text(105, "Ambiguous keyword in SET command: t")},
        SetCase{"Invalid", "SET XYZ", error_text(106, "Invalid keyword in SET command: xyz")},
        SetCase{"Listed", "set ?", std::string(kSetListing) + "Type HELP SET for more help\n"},
        SetCase{"ListedInsideAWord", "set li?", std::string(kSetListing) + "Type HELP SET for more help\n"}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return info.param.name; });

// Abbreviated keywords resolve before the value is checked: "set ti" and "set v" report a missing
// value for TIMING and VERBOSE. "o" prefixes both on and off and so is ambiguous, even when typed
// as "O".
INSTANTIATE_TEST_SUITE_P(
    Flags, SetErrors,
    ::testing::Values(
        SetCase{"LimitMissing", "set limit", error_text(103, "Missing keyword in SET LIMIT command")},
        SetCase{"LimitAmbiguous", "set limit o",
                error_text(105, "Ambiguous keyword in SET LIMIT command: o")},
        SetCase{"LimitInvalid", "set limit yes",
                error_text(106, "Invalid keyword in SET LIMIT command: yes")},
        SetCase{"LimitListed", "set limit ?", kOnOffListing},
        SetCase{"TimingMissing", "set ti", error_text(103, "Missing keyword in SET TIMING command")},
        SetCase{"TimingInvalid", "set timing 1",
                error_text(106, "Invalid keyword in SET TIMING command: 1")},
        SetCase{"TimingListed", "set timing ?", kOnOffListing},
        SetCase{"VerboseMissing", "set v", error_text(103, "Missing keyword in SET VERBOSE command")},
        SetCase{"VerboseAmbiguous", "set verbose O",
                error_text(105, "Ambiguous keyword in SET VERBOSE command: o")},
        SetCase{"VerboseListed", "set verbose ?", kOnOffListing}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return info.param.name; });

// TRACING takes ON, OFF or a single digit from 0 to 3: "01" is refused even though it has the
// value 1, a sign is refused, and a bad word is echoed folded to lower case.
INSTANTIATE_TEST_SUITE_P(
    Tracing, SetErrors,
    ::testing::Values(
        SetCase{"Missing", "set tr", error_text(103, "Missing keyword in SET TRACING command")},
        SetCase{"Ambiguous", "set tracing o",
                error_text(105, "Ambiguous keyword in SET TRACING command: o")},
        SetCase{"Listed", "set tracing ?", "Either ON or OFF or a number between 0 and 3\n"},
        SetCase{"AboveThree", "set tracing 4",
                error_text(107, "Invalid argument in SET TRACING command: 4")},
        SetCase{"LeadingZero", "set tracing 01",
                error_text(107, "Invalid argument in SET TRACING command: 01")},
        SetCase{"Negative", "set tracing -1",
                error_text(107, "Invalid argument in SET TRACING command: -1")},
        SetCase{"WordShownFolded", "set tracing YES",
                error_text(107, "Invalid argument in SET TRACING command: yes")}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return info.param.name; });

// COMMENT takes an argument rather than a keyword, so a missing value gives error 104 where the
// ON/OFF settings give 103; a two-byte UTF-8 letter is refused whole and echoed as typed.
INSTANTIATE_TEST_SUITE_P(
    Comment, SetErrors,
    ::testing::Values(
        SetCase{"Missing", "set comment", error_text(104, "Missing argument in SET COMMENT command")},
        SetCase{"Usage", "set comment ?",
                "Single character used to begin comments in files (use ?? for ?)\n"},
        // Its first byte alone would cut words inside letters.
        SetCase{"OutsideAscii", "set comment \xC3\xA4",
                error_text(107, "Invalid argument in SET COMMENT command: \xC3\xA4")}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return info.param.name; });

// RULES takes an ON/OFF switch, then ALL or rule numbers. Number errors name "SET RULE" rather
// than "SET RULES". 0 is refused, any number is refused while no rules are loaded, and a number
// past the 32-bit unsigned range is echoed in full. ALL, even abbreviated to "a", is accepted
// silently with no rules loaded.
INSTANTIATE_TEST_SUITE_P(
    Rules, SetErrors,
    ::testing::Values(
        SetCase{"SwitchMissing", "set rules", error_text(103, "Missing keyword in SET RULES command")},
        SetCase{"SwitchAmbiguous", "set rules o",
                error_text(105, "Ambiguous keyword in SET RULES command: o")},
        SetCase{"SwitchInvalid", "set rules maybe",
                error_text(106, "Invalid keyword in SET RULES command: maybe")},
        SetCase{"SwitchListed", "set rules ?", kOnOffListing},
        SetCase{"NumbersMissing", "set rules on",
                error_text(104, "Missing argument in SET RULES command")},
        SetCase{"NumbersUsage", "set rules off ?", "Either keyword ALL or one or more rule numbers\n"},
        SetCase{"NeitherAllNorNumber", "set rules on Alpha",
                error_text(107, "Invalid argument in SET RULES command: alpha")},
        SetCase{"Zero", "set rules on 0", error_text(107, "Invalid argument in SET RULE command: 0")},
        SetCase{"NoRulesLoaded", "set rules off 1",
                error_text(107, "Invalid argument in SET RULE command: 1")},
        SetCase{"HugeNumber", "set rules off 4294967297",
                error_text(107, "Invalid argument in SET RULE command: 4294967297")},
        SetCase{"AllWithoutRules", "set rules on ALL", ""},
        SetCase{"AbbreviatedAll", "set rules off a", ""}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return info.param.name; });

TEST(SetCommand, ChangesShowInStatus) {
  Sandbox sandbox;
  expect_session(sandbox, {{"set limit ON", ""},
                           {"set timing on", ""},
                           {"set verbose on", ""},
                           {"set tracing 3", ""},
                           {"set comment #", ""},
                           {"status", status_with("#", "ON", "ON", "3", "ON")},
                           {"set limit of", ""},
                           {"set tracing on", ""},
                           {"set comment ??", ""},
                           {"status", status_with("?", "OFF", "ON", "2", "ON")},
                           {"set tracing OFF", ""},
                           {"set timing off", ""},
                           {"set verbose OF", ""},
                           {"set comment %percent", ""},
                           {"status", status_with("%", "OFF", "OFF", "0", "OFF")}});
}

// Each bad SET targets a setting that was changed just before, and STATUS shows all three earlier
// values unchanged.
TEST(SetCommand, ErrorsLeaveEarlierChangesAlone) {
  Sandbox sandbox;
  expect_session(sandbox,
                 {{"set limit on", ""},
                  {"set tracing 1", ""},
                  {"set comment !", ""},
                  {"set limit yes", error_text(106, "Invalid keyword in SET LIMIT command: yes")},
                  {"set tracing 9", error_text(107, "Invalid argument in SET TRACING command: 9")},
                  {"set comment", error_text(104, "Missing argument in SET COMMENT command")},
                  {"status", status_with("!", "ON", "OFF", "1", "OFF")}});
}

// With "#" as the comment character, the whole-comment line in the file is not echoed at all, and
// the second line is echoed as plain "status" with its trailing comment cut.
TEST(SetCommand, TheNewCommentCharacterCutsCommandFileLines) {
  Sandbox sandbox;
  sandbox.write("cmds.tak", "# a comment line\nstatus # trailing comment\n");
  expect_session(sandbox, {{"set comment #", ""},
                           {"take cmds",
                            "VELDARIN>status\n" + status_with("#", "OFF", "OFF", "0", "OFF")}});
}

// Three rules: rule 2 alone names c:c and rule 3 alone names a:b; each covers
// the other pairs with an ANY column, so loading gives no warnings.
constexpr const char* kThreeRules =
    "ALPHABET a b c\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"First\" 1 4\n"
    "  a b # @\n"
    "  a b # @\n"
    "  1: 1 1 1 1\n"
    "RULE \"Second\" 1 2\n"
    "  c @\n"
    "  c @\n"
    "  1: 1 1\n"
    "RULE \"Third\" 1 2\n"
    "  a @\n"
    "  b @\n"
    "  1: 1 1\n"
    "END\n";

// "on " is passed with a trailing blank so that both states fill the same width as "off" before
// the rule name.
std::string rule_list(const char* second, const char* third) {
  return std::string("  1 on  First\n  2 ") + second + " Second\n  3 " + third + " Third\n";
}

// "off 2 x 3" applies the numbers before the bad word and none after it: rule 2 goes off, but rule
// 3 stays on. Dropping rule 2 removes c from the pairs, and dropping rule 3 removes the a:b pair.
// "3rd" is accepted as rule 3, 4 is refused with three rules loaded, and "Al" is taken as ALL.
TEST(SetCommand, RulesSwitchUpToABadWordAndTheFeasiblePairsFollow) {
  Sandbox sandbox;
  sandbox.write("three.rul", kThreeRules);
  const std::vector<Step> steps = {
      {"list pairs", "a b # c a \na b # c b \n\n"},
      {"set rules off 2 x 3", error_text(107, "Invalid argument in SET RULE command: x")},
      {"list rules", rule_list("off", "on ")},
      {"list pairs", "a b # a \na b # b \n\n"},
      {"set rules OFF 3rd", ""},
      {"list rules", rule_list("off", "off")},
      {"list pairs", "a b # \na b # \n\n"},
      {"set rules on 4", error_text(107, "Invalid argument in SET RULE command: 4")},
      {"set rules on Al", ""},
      {"list rules", rule_list("on ", "on ")},
      {"list pairs", "a b # c a \na b # c b \n\n"},
  };
  std::string screen = session_screen(steps);
  // The rules named by -r load before the first step, and their load is echoed as a typed command
  // right after the banner, so it is spliced in at that point of the expected screen.
  screen.insert(std::string(kBanner).size(),
                "VELDARIN>LOAD RULES three.rul\nRules being loaded from three.rul\n");
  const Transcript t = sandbox.run({"-r", "three"}, session_input(steps));
  EXPECT_EQ(t.err, screen);
  EXPECT_EQ(t.out, "");
  // Every answer goes to standard error and none to standard output.
  EXPECT_EQ(t.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
