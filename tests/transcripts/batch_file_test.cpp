// FILE GENERATE and FILE RECOGNIZE: forms of an input file run through the
// engine, to the screen or to an output file with progress dots, and the
// refusal to write over the input file itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"

namespace veldarin::testing::batch {
namespace {

// A word in its column of a keyword listing.
std::string column(const std::string& word) { return word + std::string(19 - word.size(), ' '); }

// A form line, a comment-only line, a blank line, a line of several words
// (only the first counts) and a form with a comment after it.
constexpr const char* kForms =
    "a\n"
    "   ; a remark on a line of its own\n"
    "\n"
    "c  more words here\n"
    "a+b ; the boundary is not spelled\n";

// What FILE GENERATE makes of kForms, in the output or on the screen.
std::string generated_forms() {
  return "a\n" + generated({"a"}) + "c\n" + generated({"c", "b"}) + "a+b\n" + generated({"ab"});
}

// What FILE RECOGNIZE makes of kForms.
std::string recognized_forms() {
  return "a\n" + recognized({{"a", "A+0"}}) + "c\n" + recognized({}) + "a+b\n" + recognized({});
}

class FileCommand : public TinySession {
 protected:
  void SetUp() override {
    TinySession::SetUp();
    box_.write("forms.txt", kForms);
  }
};

TEST_F(FileCommand, GeneratesToTheScreenWithFirstWordsOnlyAndNoDots) {
  expect_screen({"file generate forms.txt"}, {generated_forms()});
}

TEST_F(FileCommand, RecognizesToTheScreen) {
  expect_screen({"FILE RECOGNIZE forms.txt"}, {recognized_forms()});
}

TEST_F(FileCommand, WritesTheOutputFileAndOneDotPerFormOnTheScreen) {
  expect_screen({"file generate forms.txt gen.out", "file rec forms.txt rec.out"},
                {dots(3) + "\n", dots(3) + "\n"});
  EXPECT_EQ(box_.read("gen.out"), generated_forms());
  EXPECT_EQ(box_.read("rec.out"), recognized_forms());
}

TEST_F(FileCommand, EmptiesAnExistingOutputFileFirst) {
  box_.write("gen.out", "old contents that are longer than the new ones will be, by far\n");
  expect_screen({"file generate forms.txt gen.out"}, {dots(3) + "\n"});
  EXPECT_EQ(box_.read("gen.out"), generated_forms());
}

TEST_F(FileCommand, WrapsTheDotsAfterSeventyEightToARow) {
  std::string many;
  std::string expected;
  for (int i = 0; i < 80; ++i) {
    many += "a\n";
    expected += "a\n" + generated({"a"});
  }
  box_.write("many.txt", many);
  expect_screen({"file generate many.txt many.out"}, {dots(78) + "\n" + dots(2) + "\n"});
  EXPECT_EQ(box_.read("many.out"), expected);
}

TEST_F(FileCommand, EndsAFullRowOfDotsWithOneNewline) {
  std::string many;
  for (int i = 0; i < 78; ++i) many += "a\n";
  box_.write("row.txt", many);
  expect_screen({"file generate row.txt row.out"}, {dots(78) + "\n"});
}

TEST_F(FileCommand, InputOfBlankAndCommentLinesGivesNoOutputDotsOrNewline) {
  box_.write("quiet.txt", "\n; nothing but remarks\n   \n\t; and blanks\n\n");
  expect_screen({"file generate quiet.txt", "file recognize quiet.txt quiet.out"}, {"", ""});
  ASSERT_TRUE(box_.exists("quiet.out"));
  EXPECT_EQ(box_.read("quiet.out"), "");
}

TEST_F(FileCommand, ReportsAMissingInputFileNameAndGivesTheUsageLines) {
  expect_screen(
      {"file generate", "file recognize", "file generate ?", "file recognize ? out.txt"},
      {error_message(108, "Missing input file argument in FILE GENERATE command"),
       error_message(108, "Missing input file argument in FILE RECOGNIZE command"),
       "FILE GENERATE <infile> [<outfile>] (no default filename or type)\n",
       "FILE RECOGNIZE <infile> [<outfile>] (no default filename or type)\n"});
  EXPECT_FALSE(box_.exists("out.txt"));
}

TEST_F(FileCommand, ReportsAnInputFileThatCannotBeOpenedAndCreatesNoOutput) {
  // No default type is added: "forms" is not "forms.txt".
  expect_screen({"file generate forms out.txt", "file recognize missing.txt out.txt"},
                {error_message(109, "Cannot open input file forms in FILE GENERATE command"),
                 error_message(109, "Cannot open input file missing.txt in FILE RECOGNIZE command")});
  EXPECT_FALSE(box_.exists("out.txt"));
}

TEST_F(FileCommand, SendsTheFormsToTheScreenWithoutDotsWhenTheOutputCannotBeCreated) {
  expect_screen({"file generate forms.txt no/such/folder/out.txt"},
                {error_message(110, "Cannot open output file no/such/folder/out.txt in FILE "
                                    "GENERATE command") +
                 generated_forms()});
}

// Writing the results over the input would destroy the forms being read.
TEST_F(FileCommand, RefusesToWriteOverItsOwnInputFile) {
  ASSERT_EQ(symlink("forms.txt", box_.path("alias.txt").c_str()), 0);
  ASSERT_EQ(link(box_.path("forms.txt").c_str(), box_.path("hard.txt").c_str()), 0);
  const struct {
    const char* name;
    const char* output;
  } cases[] = {
      {"same name", "forms.txt"},
      {"path to the same file", "./forms.txt"},
      {"symbolic link", "alias.txt"},
      {"hard link", "hard.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_screen({std::string("file generate forms.txt ") + c.output},
                  {error_message(110, std::string("Cannot open output file ") + c.output +
                                          " in FILE GENERATE command") +
                   generated_forms()});
    EXPECT_EQ(box_.read("forms.txt"), kForms);
  }
}

// A second handle on the open log would empty it and interleave the two.
TEST_F(FileCommand, RefusesToWriteIntoTheOpenLogFile) {
  expect_screen({"log session.log", "file generate forms.txt session.log", "close"},
                {"",
                 error_message(110, "Cannot open output file session.log in FILE GENERATE command") +
                     generated_forms(),
                 ""});
  EXPECT_EQ(box_.read("session.log"), generated_forms());
}

TEST_F(FileCommand, CopiesFormsAndResultsToTheLogWhereverTheOutputGoes) {
  expect_screen({"log session.log", "file generate forms.txt gen.out", "file recognize forms.txt",
                 "close"},
                {"", dots(3) + "\n", recognized_forms(), ""});
  EXPECT_EQ(box_.read("session.log"), generated_forms() + recognized_forms());
}

TEST_F(FileCommand, ReportsKeywordProblemsInTheNameOfFile) {
  expect_screen({"file", "file frobnicate forms.txt", "file ?"},
                {error_message(103, "Missing keyword in FILE command"),
                 error_message(106, "Invalid keyword in FILE command: frobnicate"),
                 "One of the following:\n " + column("compare") + column("generate") +
                     column("recognize") + "\nType HELP FILE for more help\n"});
}

TEST_F(FileCommand, CompareKeywordLeadsToTheCompareCommand) {
  box_.write("data.gen", "a\na\n");
  expect_screen({"file compare generate", "file co gen ?"},
                {dots(1) + "\n",
                 "COMPARE GENERATE [<file>] (default name is data.gen, default type is .gen)\n"});
}

TEST_F(FileCommand, ReportsOneElapsedTimeForTheWholeFile) {
  const Transcript t =
      box_.run(tiny_options(), commands_input({"set timing on", "file generate forms.txt gen.out"}));
  const std::string head = session_screen(tiny_preamble(), {""}) + dots(3) + "\n";
  ASSERT_EQ(t.err.substr(0, head.size()), head);
  const std::string rest = t.err.substr(head.size());
  EXPECT_TRUE(std::regex_match(rest, std::regex("  Elapsed time = [0-9]+\\.[0-9][0-9] seconds\n" +
                                                std::string(kPrompt))))
      << rest;
}

// Ctrl-C in the middle of a long run: the command is abandoned, the output
// file is closed holding every result written so far, and the next FILE
// command works normally.
TEST_F(FileCommand, InterruptLeavesTheOutputFileHoldingWhatWasWritten) {
  constexpr int kForms = 400000;
  std::string many;
  many.reserve(2 * kForms);
  for (int i = 0; i < kForms; ++i) many += "a\n";
  box_.write("many.txt", many);
  // With tracing on, every form puts a RESULT line on the screen, so the
  // screen output reaches the test long before the run could end.
  const Transcript t = box_.run_interrupted(
      tiny_options(),
      commands_input({"set tracing 1", "file generate many.txt many.out", "set tracing 0",
                      "file generate forms.txt gen.out"}),
      "RESULT = a");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.out, "");
  const std::string returning = "\nRETURNING TO VELDARIN COMMAND PROCESSING\n";
  ASSERT_NE(t.err.find(returning), std::string::npos);

  const std::string record = "a\n" + generated({"a"});
  const std::string written = box_.read("many.out");
  const std::size_t complete = written.size() / record.size();
  ASSERT_GT(complete, 0u);
  ASSERT_LT(complete, static_cast<std::size_t>(kForms));
  for (std::size_t i = 0; i < complete; ++i) {
    ASSERT_EQ(written.compare(i * record.size(), record.size(), record), 0) << "record " << i;
  }
  // The run may have stopped after writing a form but before its results.
  const std::string partial = written.substr(complete * record.size());
  EXPECT_TRUE(partial.empty() || partial == "a\n") << partial;
  // Every form whose results were written got its dot on the screen: nothing
  // written before the interrupt was lost from the file.
  const std::string preamble = tiny_preamble();
  ASSERT_EQ(t.err.compare(0, preamble.size(), preamble), 0);
  const std::string run = t.err.substr(preamble.size(), t.err.find(returning) - preamble.size());
  std::size_t screen_dots = 0;
  for (char c : run) screen_dots += c == '.' ? 1 : 0;
  EXPECT_EQ(screen_dots, complete);

  EXPECT_EQ(box_.read("gen.out"), generated_forms());
  EXPECT_TRUE(t.err.ends_with(dots(3) + "\n" + kPrompt)) << t.err.substr(t.err.size() - 200);
}

}  // namespace
}  // namespace veldarin::testing::batch
