// SYSTEM, "!" and EDIT: what reaches the command processor and the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/cmds_session.h"

namespace veldarin::testing {
namespace {

namespace fs = std::filesystem;

// Printed before an interactive shell starts, for a bare SYSTEM and for a bare "!".
constexpr const char* kShellHint = "Type EXIT to return to VELDARIN\n";

// Writes an executable shell script `name` into the sandbox.
void write_script(const Sandbox& sandbox, const std::string& name, const std::string& body) {
  // The shebang makes /bin/sh run the body when the file is executed directly.
  sandbox.write(name, "#!/bin/sh\n" + body);
  // perm_options::add keeps the file's existing bits and adds read, write and execute for the
  // owner, without which the program could not exec the script.
  fs::permissions(sandbox.path(name), fs::perms::owner_all, fs::perm_options::add);
}

// A program that records each of its arguments in brackets, one per line,
// in `record`.
void write_recorder(const Sandbox& sandbox, const std::string& name, const std::string& record) {
  // The redirection covers the whole loop, so each run rewrites the record and holds only the last
  // call's arguments; a call with no arguments still creates the file, empty.
  write_script(sandbox, name,
               "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done > " +
                   sandbox.path(record) + "\n");
}

// The three blanks inside the quotes reach the shell intact, and the second command, through the
// abbreviation SYS, appends to the same file.
TEST(SystemCommand, RunsTheRestOfTheLineWithItsInnerBlanks) {
  Sandbox sandbox;
  expect_session(sandbox, {{"system echo 'a   b' > out.txt", ""}, {"SYS echo hi >> out.txt", ""}});
  EXPECT_EQ(sandbox.read("out.txt"), "a   b\nhi\n");
}

TEST(SystemCommand, BangFormRunsWhatFollowsTheBang) {
  Sandbox sandbox;
  // The same command runs whether or not a blank follows the bang.
  expect_session(sandbox, {{"!echo bang > bang.txt", ""}, {"! echo  spaced > spaced.txt", ""}});
  EXPECT_EQ(sandbox.read("bang.txt"), "bang\n");
  EXPECT_EQ(sandbox.read("spaced.txt"), "spaced\n");
}

TEST(SystemCommand, AloneStartsTheShellNamedBySHELLAfterTheHint) {
  Sandbox sandbox;
  write_script(sandbox, "shell.sh", "echo shell >> " + sandbox.path("ran.txt") + "\n");
  write_script(sandbox, "comspec.sh", "echo comspec >> " + sandbox.path("ran.txt") + "\n");
  // A line of only blanks and a tab counts as no command. All three forms run the SHELL script
  // once each, and COMSPEC is never used while SHELL is set.
  expect_session(sandbox, {{"system", kShellHint}, {"system  \t ", kShellHint}, {"!", kShellHint}},
                 {"SHELL=" + sandbox.path("shell.sh"), "COMSPEC=" + sandbox.path("comspec.sh")});
  EXPECT_EQ(sandbox.read("ran.txt"), "shell\nshell\nshell\n");
}

TEST(SystemCommand, AloneFallsBackToCOMSPECWhenSHELLIsUnsetOrEmpty) {
  Sandbox sandbox;
  write_script(sandbox, "comspec.sh", "echo comspec >> " + sandbox.path("ran.txt") + "\n");
  // Both sessions share one sandbox and the script appends, so the two lines come from the first
  // session, which has no SHELL entry, and the second, which has an empty one.
  expect_session(sandbox, {{"system", kShellHint}}, {"COMSPEC=" + sandbox.path("comspec.sh")});
  expect_session(sandbox, {{"system", kShellHint}},
                 {"SHELL=", "COMSPEC=" + sandbox.path("comspec.sh")});
  EXPECT_EQ(sandbox.read("ran.txt"), "comspec\ncomspec\n");
}

TEST(SystemCommand, QuestionMarkShowsUsageAndRunsNothing) {
  Sandbox sandbox;
  write_script(sandbox, "shell.sh", "echo ran > " + sandbox.path("ran.txt") + "\n");
  expect_session(
      sandbox,
      {{"system ?", "SYSTEM [<command>] (default is DOS shell, type EXIT to return to VELDARIN)\n"}},
      {"SHELL=" + sandbox.path("shell.sh")});
  // The usage line alone is printed; the script would have created ran.txt.
  EXPECT_FALSE(sandbox.exists("ran.txt"));
}

TEST(SystemCommand, TheCommandsOwnFailureIsNotReported) {
  Sandbox sandbox;
  // A nonzero exit status and a command the shell cannot find both give an empty answer, with no
  // error line.
  expect_session(sandbox, {{"system exit 3", ""}, {"system no-such-program-here 2>/dev/null", ""}});
}

TEST(EditCommand, PassesTheFileNameAsOneArgumentThatRunsNothing) {
  Sandbox sandbox;
  write_recorder(sandbox, "editor.sh", "args.txt");
  // The name carries shell separators, quotes, command substitutions and a pipe; the recorder must
  // see it as one unchanged argument, with none of the three touch commands run and the words
  // after the name dropped.
  const std::string name = R"(a;touch${IFS}ran1'$(touch${IFS}ran2)'"`touch${IFS}ran3`|x&&y.lex)";
  expect_session(sandbox, {{"edit " + name + " ignored words", ""}},
                 {"EDITOR=" + sandbox.path("editor.sh")});
  EXPECT_EQ(sandbox.read("args.txt"), "[" + name + "]\n");
  EXPECT_FALSE(sandbox.exists("ran1"));
  EXPECT_FALSE(sandbox.exists("ran2"));
  EXPECT_FALSE(sandbox.exists("ran3"));
}

TEST(EditCommand, UsesTheEditorValueAsGivenAndTheNameAsTyped) {
  Sandbox sandbox;
  write_recorder(sandbox, "editor.sh", "args.txt");
  // The EDITOR value is split at blanks, so "--wait" arrives as its own argument before the file
  // name, and the name keeps its capital letter.
  expect_session(sandbox, {{"EDIT English", ""}},
                 {"EDITOR=" + sandbox.path("editor.sh") + " --wait"});
  EXPECT_EQ(sandbox.read("args.txt"), "[--wait]\n[English]\n");
}

TEST(EditCommand, RunsViWhenEDITORIsUnset) {
  Sandbox sandbox;
  write_recorder(sandbox, "vi", "args.txt");
  // With no EDITOR entry, the program named vi is found through PATH, where the sandbox directory
  // comes first.
  expect_session(sandbox, {{"edit rules.rul", ""}},
                 {"PATH=" + sandbox.dir() + ":/usr/bin:/bin"});
  EXPECT_EQ(sandbox.read("args.txt"), "[rules.rul]\n");
}

TEST(EditCommand, ANameLikeAnEditorOptionReachesTheEditorAsAFileName) {
  Sandbox box;
  write_recorder(box, "vi", "args.txt");
  const std::string name = "+!touch${IFS}pwned";
  expect_session(box, {{"edit " + name, ""}}, {"PATH=" + box.dir() + ":/usr/bin:/bin"});
  // A leading "+" gets "./" in front, so vi receives a path and not a "+" command, and the touch
  // inside the name never runs.
  EXPECT_EQ(box.read("args.txt"), "[./" + name + "]\n");
  EXPECT_FALSE(box.exists("pwned"));
}

// Only a name an editor could take for an option or a command is changed;
// every other name, dots and slashes included, goes as typed.
TEST(EditCommand, OnlyNamesStartingWithAMinusOrPlusGetADotSlash) {
  struct Case {
    std::string typed;
    std::string argument;
  };
  const Case cases[] = {
      {"-R", "./-R"},          {"--help", "./--help"},    {"+10", "./+10"},
      {"english.rul", "english.rul"}, {"./x.lex", "./x.lex"}, {"a-b+c", "a-b+c"},
      {"../up.rul", "../up.rul"},
  };
  // A new sandbox for each case, so args.txt holds only that case's call; the typed name is
  // streamed into any failure message.
  for (const Case& c : cases) {
    Sandbox box;
    write_recorder(box, "editor.sh", "args.txt");
    expect_session(box, {{"edit " + c.typed, ""}}, {"EDITOR=" + box.path("editor.sh")});
    EXPECT_EQ(box.read("args.txt"), "[" + c.argument + "]\n") << c.typed;
  }
}

TEST(EditCommand, AFileNameLongerThanAnyFixedLineStillArrivesWhole) {
  Sandbox sandbox;
  write_recorder(sandbox, "editor.sh", "args.txt");
  // 240 characters, passed whole as a single argument.
  const std::string name(240, 'n');
  expect_session(sandbox, {{"edit " + name, ""}}, {"EDITOR=" + sandbox.path("editor.sh")});
  EXPECT_EQ(sandbox.read("args.txt"), "[" + name + "]\n");
}

TEST(EditCommand, WithoutANameOrWithQuestionMarkRunsNothing) {
  Sandbox sandbox;
  write_recorder(sandbox, "editor.sh", "args.txt");
  // A missing name gives error 116 and "?" gives usage; because the recorder creates args.txt even
  // when called with no arguments, its absence shows that the editor never ran.
  expect_session(sandbox,
                 {{"edit", error_text(116, "Missing filename for EDIT command")},
                  {"edit ?", "EDIT <file> (no default filename or type)\n"}},
                 {"EDITOR=" + sandbox.path("editor.sh")});
  EXPECT_FALSE(sandbox.exists("args.txt"));
}

}  // namespace
}  // namespace veldarin::testing
