// The line editor at a terminal that can show editing: recalling lines with
// the arrow keys, Tab completion, Ctrl-C abandoning the typed line, Ctrl-D
// ending a sub-prompt, and the history kept per prompt between sessions.
// Every step waits for what the screen must show before typing on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

// The key sequence that the line editor takes as the up arrow, used to recall earlier lines from
// the history.
const std::string kUp = "\x1b[A";

// The first command prompt, after the start-up loading has echoed its own.
const std::string kFirstPrompt = "english.lex\n" + kPrompt;

// The screen without the carriage returns that the editor's terminal
// settings add to each line end.
std::string plain(std::string screen) {
  // Every carriage return is removed, not just those at line ends, so expected texts can be
  // written with plain "\n" endings.
  std::erase(screen, '\r');
  return screen;
}

// A sandbox with the example language, whose home folder is the sandbox.
class LineEditing : public ::testing::Test {
 protected:
  LineEditing() {
    box_.copy_from_source("examples/english.rul", "english.rul");
    box_.copy_from_source("examples/english.lex", "english.lex");
  }

  // Each step waits until its first string appears on the screen, then types its second; a third
  // member, where given, is called with the process id of the run. Only the error stream is
  // cleaned by plain, because that is where the prompts and the echoed typing show up.
  Transcript run(const std::vector<TerminalStep>& steps,
                 std::vector<std::string> extra_env = {}) const {
    // HOME points into the sandbox, so the default history file ".veldarin_history" is written
    // there and tests can read it with box_.read. TERM is set so the editor has a known terminal
    // type.
    std::vector<std::string> env{"TERM=vt100", "HOME=" + box_.dir()};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    // The rules and lexicon are loaded at start-up in every fixture run, which is why each
    // transcript first waits for kFirstPrompt rather than kPrompt.
    Transcript t =
        box_.run_on_terminal_steps({"-q", "-r", "english", "-l", "english"}, steps, env);
    t.err = plain(t.err);
    return t;
  }

  Sandbox box_;
};

// The second step sends only the arrow, and the third waits for "status" to be redrawn before
// pressing Enter, so the recalled line is what gets run and the status text appears twice.
TEST_F(LineEditing, AnUpArrowRecallsThePreviousLine) {
  const Transcript t = run({{kFirstPrompt, "status\n"},
                            {kPrompt, kUp},
                            {"status", "\n"},
                            {kPrompt, "quit\n"}});
  EXPECT_EQ(count_occurrences(t.err, "Status of VELDARIN:"), 2u) << t.err;
  EXPECT_EQ(t.err.find("ERROR"), std::string::npos) << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST_F(LineEditing, EditingKeysChangeTheLineBeforeItIsRun) {
  // Ctrl-A, a letter, Ctrl-E, Left and Backspace make "tatuss" "status".
  const Transcript t = run({{kFirstPrompt, "tatuss\x01s\x05\x1b[D\x7f\n"},
                            {kPrompt, "quit\n"}});
  EXPECT_NE(t.err.find("Status of VELDARIN:"), std::string::npos) << t.err;
  EXPECT_EQ(t.err.find("ERROR"), std::string::npos) << t.err;
  // The history keeps the finished line, not the keystrokes. Each entry is the prompt's letter, a
  // tab and the line: "c" for the command prompt. Tracing the keys: Ctrl-A goes to the start, "s"
  // makes "statuss", Ctrl-E goes to the end, Left puts the cursor before the last "s", and
  // Backspace removes the "s" before it, leaving "status".
  EXPECT_EQ(box_.read(".veldarin_history"), "c\tstatus\nc\tquit\n");
}

TEST_F(LineEditing, CharactersBeyondAsciiAreKeptUnderThePlainCLocale) {
  // LC_ALL=C gives the plainest locale, in which the editor must still pass the two high bytes
  // through unchanged.
  const Transcript t = run({{kFirstPrompt, "recognize d\xd0\xb4gs\n"}, {kPrompt, "quit\n"}},
                           {"LC_ALL=C"});
  // The form in the error message and in the history below is byte for byte what was typed.
  EXPECT_NE(t.err.find("Form [ d\xd0\xb4gs ] contains character not in alphabet"), std::string::npos)
      << t.err;
  EXPECT_EQ(box_.read(".veldarin_history"), "c\trecognize d\xd0\xb4gs\nc\tquit\n");
}

TEST_F(LineEditing, TabCompletesACommandWord) {
  // Tab inserts the rest of the command word followed by a space, which is what the second step
  // waits for before typing the argument.
  const Transcript t = run({{kFirstPrompt, "gen\t"},
                            {"erate ", "try+ed\n"},
                            {kPrompt, "quit\n"}});
  // "try+ed" is generated as "tried", shown in its padded output column.
  EXPECT_NE(t.err.find("  tried     \n"), std::string::npos) << t.err;
  EXPECT_EQ(t.err.find("ERROR"), std::string::npos) << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST_F(LineEditing, TabCompletesAKeywordAndAFileName) {
  box_.write("setup.tak", "status\n");
  // "se" completes to the full file name, extension included, and the take then runs its "status"
  // line; the step with empty keys only waits for that output. "lim" is completed as a keyword of
  // the set command.
  const Transcript t = run({{kFirstPrompt, "take se\t"},
                            {"tup.tak ", "\n"},
                            {"Status of VELDARIN:", ""},
                            {kPrompt, "set lim\t"},
                            {"it ", "on\n"},
                            {kPrompt, "status\n"},
                            {"Limit is ON", ""},
                            {kPrompt, "quit\n"}});
  EXPECT_NE(t.err.find("Limit is ON"), std::string::npos) << t.err;
  EXPECT_EQ(t.err.find("ERROR"), std::string::npos) << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST_F(LineEditing, CtrlCAbandonsTheTypedLineAndGivesAFreshPrompt) {
  // The second step waits for the typed "stat" to be echoed, so that Ctrl-C arrives while the line
  // is still being edited.
  const Transcript t = run({{kFirstPrompt, "stat"},
                            {"stat", "\x03"},
                            {kPrompt, "quit\n"}});
  // The screen shows "^C", ends the line and gives a new prompt without running anything.
  EXPECT_NE(t.err.find("stat^C\n" + kPrompt), std::string::npos) << t.err;
  EXPECT_EQ(t.err.find("Status of VELDARIN:"), std::string::npos) << t.err;
  // The abandoned-command message belongs to interrupting a running command, as in the next test,
  // and not to abandoning a line being typed.
  EXPECT_EQ(t.err.find("RETURNING TO VELDARIN"), std::string::npos) << t.err;
  EXPECT_EQ(t.status, 0);
  // The abandoned line is not kept either.
  EXPECT_EQ(box_.read(".veldarin_history"), "c\tquit\n");
}

TEST_F(LineEditing, CtrlCDuringACommandStillReturnsToThePrompt) {
  std::string words;
  // 200000 lines of input keep the file recognize command running long enough to be interrupted
  // part way through.
  for (int i = 0; i < 100000; ++i) words += "tries\nmoving\n";
  box_.write("many.txt", words);
  const Transcript t = run({{kFirstPrompt, "file recognize many.txt many.out\n"},
                            {std::string(78, '.'), "\x03"},
                            {"RETURNING TO VELDARIN COMMAND PROCESSING", ""},
                            {kPrompt, "quit\n"}});
  EXPECT_NE(t.err.find("RETURNING TO VELDARIN COMMAND PROCESSING\n" + kPrompt + "quit\n"),
            std::string::npos)
      << t.err.substr(t.err.size() > 400 ? t.err.size() - 400 : 0);
  EXPECT_EQ(t.status, 0);
}

TEST_F(LineEditing, CtrlDOnAnEmptyLineEndsASubPromptOnly) {
  // Ctrl-D on an empty "generator>>" line goes back to the command prompt, where "status" still
  // runs, instead of ending the program.
  const Transcript t = run({{kFirstPrompt, "generate\n"},
                            {"generator>>", "\x04"},
                            {kPrompt, "status\n"},
                            {kPrompt, "quit\n"}});
  EXPECT_NE(t.err.find("Status of VELDARIN:"), std::string::npos) << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST_F(LineEditing, CtrlDOnAnEmptyLineAtTheCommandPromptEndsTheProgram) {
  const Transcript t = run({{kFirstPrompt, "\x04"}});
  // The program ends with a newline, so the shell that follows starts on a new line, and it exits
  // with status 0.
  EXPECT_TRUE(t.err.ends_with("\n")) << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST_F(LineEditing, EachPromptKeepsItsOwnHistoryFromOneSessionToTheNext) {
  run({{kFirstPrompt, "recognize\n"}, {"recognizer>>", "tries\n"}, {"recognizer>>", "\n"},
       {kPrompt, "quit\n"}});
  // The entries are grouped by prompt: both "c" lines come before the "r" line, even though
  // "tries" was typed before "quit". The empty line that left the sub-prompt is not stored.
  EXPECT_EQ(box_.read(".veldarin_history"), "c\trecognize\nc\tquit\nr\ttries\n");
  // The sub-prompt's arrow recalls its own form, not a command.
  const Transcript t = run({{kFirstPrompt, "recognize\n"},
                            {"recognizer>>", kUp},
                            {"tries", "\n"},
                            {"recognizer>>", "\n"},
                            {kPrompt, "quit\n"}});
  // The recognizer's analysis of "tries" shows that the recalled line was the form from the "r"
  // history.
  EXPECT_NE(t.err.find("  try+s     try(N)+PL\n"), std::string::npos) << t.err;
  EXPECT_EQ(t.status, 0);
}

TEST_F(LineEditing, CommandFileLinesAreNotKept) {
  box_.write("setup.tak", "status\n");
  // This test builds its own environment and calls the harness directly, without loading rules or
  // a lexicon, so the command file's output comes before the first plain prompt.
  std::vector<std::string> env{"TERM=vt100", "HOME=" + box_.dir()};
  const Transcript t =
      box_.run_on_terminal_steps({"-q", "-t", "setup"},
                                 {{"Status of VELDARIN:", ""}, {kPrompt, "quit\n"}}, env);
  EXPECT_EQ(t.status, 0);
  // Only "quit", typed at the terminal, is stored; the "status" line read from setup.tak is not.
  EXPECT_EQ(box_.read(".veldarin_history"), "c\tquit\n");
}

TEST_F(LineEditing, TheHistoryVariableMovesTheFileOrTurnsItOff) {
  // A path in VELDARIN_HISTORY replaces the default file in HOME.
  run({{kFirstPrompt, "quit\n"}}, {"VELDARIN_HISTORY=" + box_.path("elsewhere")});
  EXPECT_EQ(box_.read("elsewhere"), "c\tquit\n");
  EXPECT_FALSE(box_.exists(".veldarin_history"));
  // An empty value writes no history file at all.
  run({{kFirstPrompt, "quit\n"}}, {"VELDARIN_HISTORY="});
  EXPECT_FALSE(box_.exists(".veldarin_history"));
}

TEST_F(LineEditing, AHistoryThatCannotBeSavedIsReportedAtTheEnd) {
  const Transcript t =
      run({{kFirstPrompt, "quit\n"}}, {"VELDARIN_HISTORY=" + box_.path("missing/history")});
  // A folder that does not exist makes saving fail. The warning names the path and the system's
  // error text, and the exit status is still 0.
  EXPECT_NE(t.err.find("WARNING 123:\n    Console history could not be saved in " +
                       box_.path("missing/history") + ": No such file or directory\n"),
            std::string::npos)
      << t.err;
  EXPECT_EQ(t.status, 0);
}

// The kinds of file a history name may be instead of a regular file.
mode_t file_type(const std::string& path) {
  // lstat is used so that a symbolic link is described itself and not the file it points to. A
  // path that does not exist gives 0.
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return 0;
  // S_IFMT keeps only the file type bits, such as regular file, link, FIFO or character device.
  return status.st_mode & S_IFMT;
}

mode_t permissions(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return 0;
  // 07777 keeps the permission bits together with the set-user-id, set-group-id and sticky bits.
  return status.st_mode & 07777;
}

TEST_F(LineEditing, NothingPlantedAtTheOldTemporaryNameReceivesTheHistory) {
  // The temporary file was once "<history>.new<process id>", a name another
  // user could foresee and plant a link or a readable file at.
  box_.write("precious", "kept as it was\n");
  const std::string history = box_.path(".veldarin_history");
  // The callback places a link to "precious" at the name "<history>.new<pid>", using the process
  // id of the run.
  const auto plant_link = [&](pid_t pid) {
    std::filesystem::create_symlink(box_.path("precious"), history + ".new" + std::to_string(pid));
  };
  run({{kFirstPrompt, "quit\n", plant_link}});
  // The file behind the link is unchanged, the history is written as a new file, and that file's
  // mode is 0600.
  EXPECT_EQ(box_.read("precious"), "kept as it was\n");
  EXPECT_EQ(box_.read(".veldarin_history"), "c\tquit\n");
  EXPECT_EQ(permissions(history), 0600u);

  // Removing the history makes the second run create it again instead of replacing a file that is
  // already there.
  std::filesystem::remove(history);
  std::string planted;
  const auto plant_open_file = [&](pid_t pid) {
    planted = history + ".new" + std::to_string(pid);
    // box_.write takes a name relative to the sandbox, so the folder and its following slash are
    // cut off the full path.
    box_.write(planted.substr(box_.dir().size() + 1), "");
    // The planted file is made readable and writable by everyone, so the test can check that the
    // history does not take on this mode.
    chmod(planted.c_str(), 0666);
  };
  run({{kFirstPrompt, "status\n", plant_open_file}, {kPrompt, "quit\n"}});
  EXPECT_EQ(box_.read(".veldarin_history"), "c\tstatus\nc\tquit\n");
  EXPECT_EQ(permissions(history), 0600u) << "others could read the lines typed";
  // The planted file is still an empty regular file: the history was neither written into it nor
  // put in its place.
  EXPECT_EQ(file_type(planted), static_cast<mode_t>(S_IFREG));
  EXPECT_EQ(box_.read(planted.substr(box_.dir().size() + 1)), "");
}

TEST_F(LineEditing, AHistoryNameThatIsNoRegularFileIsLeftAsItIs) {
  box_.write("target", "c\tstatus\n");
  std::filesystem::create_symlink(box_.path("target"), box_.path("link"));
  ASSERT_EQ(mkfifo(box_.path("pipe").c_str(), 0600), 0);
  // As root a device made here stands for /dev/null, which a test run as
  // root must not risk; another user cannot replace /dev/null anyway.
  std::string device = box_.path("null");
  // mknod fails without privilege. In that case the test uses /dev/null itself as the device name.
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
  for (const std::string& name : {box_.path("link"), box_.path("pipe"), device}) {
    // The type is read before the run so that it can be compared afterwards, proving the name was
    // neither replaced nor removed.
    const mode_t type = file_type(name);
    const Transcript t = run({{kFirstPrompt, "quit\n"}}, {"VELDARIN_HISTORY=" + name});
    EXPECT_EQ(file_type(name), type) << name;
    EXPECT_NE(t.err.find("WARNING 123:\n    Console history could not be saved in " + name +
                         ": not a regular file\n"),
              std::string::npos)
        << t.err;
    EXPECT_EQ(t.status, 0) << name;
  }
  // The link's target still has its contents, and the link itself still points to it.
  EXPECT_EQ(box_.read("target"), "c\tstatus\n");
  EXPECT_EQ(std::filesystem::read_symlink(box_.path("link")), box_.path("target"));
}

}  // namespace
}  // namespace veldarin::testing
