// Files the program reads are never mistaken or overwritten: no output is
// created over a running command file, a closed standard stream cannot lend
// its descriptor to a file, and a directory is refused where a file is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

std::string repeated(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// The search resumes one character past each match, so overlapping occurrences are counted too.
std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(CommandFileGuard, AFileOutputNamingTheRunningCommandFileIsRefused) {
  Sandbox box;
  batch::write_tiny_language(box);
  box.write("forms.txt", "a\n");
  // The FILE GENERATE line sits between 600 comment lines and 300 GENERATE lines, so the test sees
  // both that the refusal leaves the file untouched and that every command after it still runs.
  const std::string commands = repeated("; a comment line\n", 600) +
                               "file generate forms.txt selfout.tak\n" +
                               repeated("generate a\n", 300);
  box.write("selfout.tak", commands);
  const Transcript t = box.run({"-r", "tiny.rul", "-l", "tiny.lex", "-t", "selfout"}, "quit\n");
  // After ERROR 110 the forms of forms.txt are still generated, and their result appears on the
  // screen.
  EXPECT_NE(t.err.find(error_text(110, "Cannot open output file selfout.tak in FILE GENERATE command") +
                       "a\n  a     \n\n"),
            std::string::npos);
  // All 300 GENERATE commands that follow the refused one are read and run from the unchanged
  // command file.
  EXPECT_EQ(count_of(t.err, "VELDARIN>generate a\n  a     \n\n"), 300u);
  EXPECT_EQ(box.read("selfout.tak"), commands);
}

TEST(CommandFileGuard, EveryTakeLevelAndTheLogAreCovered) {
  Sandbox box;
  batch::write_tiny_language(box);
  box.write("forms.txt", "a\n");
  box.write("outer.tak", "take inner\n");
  // Both the outer command file, still open while the inner one runs, and the current one are
  // refused, as FILE GENERATE output and as a log.
  box.write("inner.tak", "file generate forms.txt outer.tak\nlog inner.tak\nlog outer.tak\n");
  const Transcript t = box.run(batch::tiny_options(), "take outer\nstatus\nquit\n");
  // STATUS names only the rules and lexicon, which fits none of the refused LOG commands having
  // opened a log.
  EXPECT_EQ(t.err, batch::tiny_preamble() + kConsolePrompt + echo("take inner") +
                       echo("file generate forms.txt outer.tak") +
                       error_text(110, "Cannot open output file outer.tak in FILE GENERATE command") +
                       "a\n  a     \n\n" + echo("log inner.tak") +
                       error_text(110, "Cannot open output file inner.tak in LOG command") +
                       echo("log outer.tak") +
                       error_text(110, "Cannot open output file outer.tak in LOG command") +
                       kConsolePrompt + status_text({.rules = "tiny.rul", .lexicon = "tiny.lex"}) +
                       kConsolePrompt);
  EXPECT_EQ(box.read("outer.tak"), "take inner\n");
}

// Runs the program through the shell with `redirections` applied, standard
// error going to screen.txt unless the redirections close it.
int run_with_redirections(const Sandbox& box, const std::string& arguments,
                          const std::string& redirections) {
  // The shell applies redirections left to right, so the ones given here come after 2>screen.txt
  // and override it; 2>&- closes standard error outright.
  const std::string command = "cd '" + box.dir() + "' && '" VELDARIN_BINARY "' " + arguments +
                              " 2>screen.txt " + redirections;
  return std::system(command.c_str());
}

TEST(ClosedStandardStreams, WithoutStandardErrorTheLogGetsOnlyWhatIsLogged) {
  Sandbox box;
  batch::write_tiny_language(box);
  box.write("input.txt", "log x.log\ngenerate a\nstatus\nquit\n");
  // With descriptor 2 closed, a file opened afterwards could be handed descriptor 2; the log must
  // then hold only the GENERATE output, not the prompts or the STATUS screen that go to standard
  // error.
  ASSERT_EQ(run_with_redirections(box, "-r tiny.rul -l tiny.lex", "<input.txt 2>&-"), 0);
  EXPECT_EQ(box.read("x.log"), "a\n  a     \n\n");
}

TEST(ClosedStandardStreams, WithoutStandardInputASubPromptReadsNothingFromTheCommandFile) {
  Sandbox box;
  batch::write_tiny_language(box);
  box.write("run.tak", "generate\na\nstatus\n");
  // <&- closes standard input, while the commands still come from run.tak through -t.
  ASSERT_EQ(run_with_redirections(box, "-r tiny.rul -l tiny.lex -t run", "<&-"), 0);
  const std::string screen = box.read("screen.txt");
  // The form line of the file is a command (an invalid one) rather than input
  // for the sub-prompt, which meets the end of its input at once.
  EXPECT_NE(screen.find("VELDARIN>generate\ngenerator>>\n" + echo("a")), std::string::npos) << screen;
  // The form line a is taken as a command, and ERROR 113 is what it produces.
  EXPECT_NE(screen.find("ERROR 113"), std::string::npos);
}

struct DirectoryCase {
  const char* name;
  const char* input;
  std::string expected;
  // Gives the case's name when googletest prints a failing parameter.
  friend void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }
};

class DirectoriesAreRefused : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoriesAreRefused, WithTheCommandsCannotOpenMessage) {
  Sandbox box;
  batch::write_tiny_language(box);
  // Folders named like the files the commands look for once the default extension is added; dir
  // serves FILE RECOGNIZE, which adds none, and adir.lex serves the INCLUDE below.
  for (const char* folder : {"dir.rul", "dir.lex", "dir.tak", "dir", "dir.gen", "adir.lex"}) {
    std::filesystem::create_directory(box.path(folder));
  }
  box.write("incl.lex", "INCLUDE adir\nEND\n");
  const Transcript t = box.run({"-r", "tiny.rul"}, std::string(GetParam().input) + "\nquit\n");
  const std::string loaded = std::string(kBanner) + "VELDARIN>LOAD RULES tiny.rul\n"
                             "Rules being loaded from tiny.rul\n" + kConsolePrompt;
  EXPECT_EQ(t.err, loaded + GetParam().expected + kConsolePrompt);
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, DirectoriesAreRefused,
    ::testing::Values(
        DirectoryCase{"LoadRules", "load rules dir",
                      error_text(200, "Rules file could not be opened: dir.rul")},
        DirectoryCase{"LoadLexicon", "load lexicon dir",
                      error_text(300, "Lexicon file could not be opened: dir.lex")},
        DirectoryCase{"Take", "take dir", error_text(109, "Cannot open input file dir.tak in TAKE command")},
        DirectoryCase{"FileRecognize", "file recognize dir",
                      error_text(109, "Cannot open input file dir in FILE RECOGNIZE command")},
        DirectoryCase{"Compare", "compare generate dir",
                      error_text(109, "Cannot open input file dir.gen in [FILE] COMPARE GENERATE command")},
        DirectoryCase{"Include", "load lexicon incl",
                      "Lexicon being loaded from incl.lex\n" +
                          std::string("\nERROR 316 on line 1 of incl.lex:\n    "
                                      "Lexicon INCLUDE file could not be opened: adir.lex\n\n")}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

TEST(DirectoriesAreRefusedAtStartUp, AsRulesAndCommandFile) {
  Sandbox box;
  std::filesystem::create_directory(box.path("dir.rul"));
  std::filesystem::create_directory(box.path("dir.tak"));
  // No language files are written; both -r and -t name directories, and start-up reports each
  // error and still reaches the prompt.
  const Transcript t = box.run({"-r", "dir", "-t", "dir"}, "quit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + "VELDARIN>LOAD RULES dir.rul\n" +
                       error_text(200, "Rules file could not be opened: dir.rul") +
                       error_text(109, "Cannot open input file dir.tak in TAKE command") +
                       kConsolePrompt);
}

}  // namespace
}  // namespace veldarin::testing
