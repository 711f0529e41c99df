// --compare as a test runner: groups that expect nothing (a form that must
// not be recognized), the closing count, several files in one run, every
// message on standard error, and test data or a lexicon read from a named
// pipe (opened once, each line checked for UTF-8 as it is read).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

const std::string kBothLoaded = "Rules being loaded from english.rul\nLexicon being loaded from english.lex\n";

class CompareOption : public ::testing::Test {
 protected:
  CompareOption() {
    for (const char* name : {"english.rul", "english.lex", "english.rec", "harmony.rul", "harmony.lex"}) {
      box_.copy_from_source(std::string("examples/") + name, name);
    }
  }

  Transcript compare(std::vector<std::string> files, const char* mode = "recognize") const {
    std::vector<std::string> args{"-r", "english", "-l", "english", "--compare", mode};
    args.insert(args.end(), files.begin(), files.end());
    return box_.run(args);
  }

  // Runs the program with `args` while another thread writes `content` into
  // the named pipe `name`; a program still running after three seconds is
  // killed (status -1).
  Transcript run_with_pipe(const std::vector<std::string>& args, const std::string& name,
                           const std::string& content) const {
    const std::string path = box_.path(name);
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::thread writer([&] {
      const int fd = open(path.c_str(), O_WRONLY);
      if (fd < 0) return;
      std::size_t done = 0;
      while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    });
    const Transcript t = box_.run_interrupted(args, "", "no such text on the screen", 1, std::chrono::seconds(3));
    // A program that never opened the pipe leaves the writer waiting: open
    // the reading end once, so that it ends.
    const int unblock = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (unblock >= 0) close(unblock);
    return t;
  }

  Sandbox box_;
};

TEST_F(CompareOption, AGroupThatExpectsNothingAgreesWhenNothingIsFound) {
  box_.write("negative.rec", "dogs\ndog+s dog(N)+PL\n\nxyzzy\n\nboxs\n");
  const Transcript t = compare({"negative.rec"});
  EXPECT_EQ(t.out, "...\n3 groups agreed, 0 did not\n");
  EXPECT_EQ(t.err, kBothLoaded);
  EXPECT_EQ(t.status, 0);
}

TEST_F(CompareOption, AGroupThatExpectsNothingFailsWhenSomethingIsFound) {
  box_.write("negative.rec", "xyzzy\n\ndogs\n");
  const Transcript t = compare({"negative.rec"});
  EXPECT_EQ(t.out,
            ".\n  3. dogs\n  4.   dog+s   dog(N)+PL" + std::string(40 - 20, ' ') +
                " :In result list but not in file\n  4.\n1 groups agreed, 1 did not\n");
  EXPECT_EQ(t.status, 1);
}

// At the prompt such a group is printed as before: *** NONE ***.
TEST_F(CompareOption, TheCompareCommandStillPrintsAGroupThatExpectsNothing) {
  box_.write("negative.rec", "xyzzy\n");
  const Transcript t = box_.run({"-q", "-r", "english", "-l", "english"}, "compare recognize negative.rec\n");
  EXPECT_NE(t.err.find("VELDARIN>\n\n  1. xyzzy\n  2.   *** NONE ***\n  2.\n"), std::string::npos) << t.err;
}

TEST_F(CompareOption, TakesSeveralFilesAndCountsOverAll) {
  box_.write("a.rec", "dogs\ndog+s dog(N)+PL\n\nxyzzy\n");
  box_.write("b.rec", "tries\ntry+s try(N)+PL\ntry+s try(V)+3SG\n");
  const Transcript t = compare({"a.rec", "b.rec", "english.rec"});
  const Transcript whole = compare({"english.rec"});
  EXPECT_EQ(t.out, "..\n.\n" + whole.out.substr(0, whole.out.rfind('\n', whole.out.size() - 2) + 1) +
                       "26 groups agreed, 0 did not\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(whole.out.substr(whole.out.rfind('\n', whole.out.size() - 2) + 1), "23 groups agreed, 0 did not\n");
}

TEST_F(CompareOption, AFileThatCannotBeOpenedFailsTheRunAndTheOthersAreStillCompared) {
  box_.write("a.rec", "dogs\ndog+s dog(N)+PL\n");
  const Transcript t = compare({"none.rec", "a.rec"});
  EXPECT_EQ(t.out, ".\n1 groups agreed, 0 did not\n");
  EXPECT_EQ(t.err, kBothLoaded + error_text(109, "Cannot open input file none.rec in --compare command"));
  EXPECT_EQ(t.status, 1);
}

TEST_F(CompareOption, CountsPairs) {
  box_.write("two.pai", "dog+s\ndogs\n\nbox+s\nboxs\n");
  const Transcript t = compare({"two.pai"}, "pairs");
  EXPECT_TRUE(t.out.ends_with("   Generator:    1 errors    1 ok\n1 pairs agreed, 1 did not\n")) << t.out;
  EXPECT_EQ(t.status, 1);
}

TEST_F(CompareOption, WritesEveryMessageToStandardError) {
  box_.write("odd.rec", "xx9\nfoo\n");
  const Transcript t = compare({"odd.rec"});
  EXPECT_EQ(t.out.find("ERROR"), std::string::npos) << t.out;
  EXPECT_EQ(t.err, kBothLoaded + error_text(800, "Form [ xx9 ] contains character not in alphabet: 9"));
  EXPECT_EQ(t.status, 1);
}

// A file opened twice over hangs on a pipe whose writer has already gone
// when the second open comes, which depends on timing: a few runs meet it.
TEST_F(CompareOption, ReadsTestDataFromANamedPipe) {
  const std::string data = box_.read("english.rec");
  const Transcript from_file = compare({"english.rec"});
  for (int run = 0; run < 20; ++run) {
    const std::string pipe = "pipe" + std::to_string(run) + ".rec";
    const Transcript t =
        run_with_pipe({"-r", "english", "-l", "english", "--compare", "recognize", pipe}, pipe, data);
    ASSERT_EQ(t.status, 0) << "run " << run;
    EXPECT_EQ(t.out, from_file.out);
    EXPECT_EQ(t.err, kBothLoaded);
  }
}

TEST_F(CompareOption, ChecksEachLineOfTestDataFromAPipeForUtf8) {
  const Transcript t =
      run_with_pipe({"-r", "harmony", "-l", "harmony", "--compare", "recognize", "pipe.rec"}, "pipe.rec",
                    "talossa\ntalo+ssA house+INE\n\nkyl\xE4\n");
  EXPECT_EQ(t.err, std::string("Rules being loaded from harmony.rul\nLexicon being loaded from harmony.lex\n") +
                       "\nERROR 401 on line 4 of pipe.rec:\n    Comparison file line is not valid UTF-8\n\n");
  EXPECT_EQ(t.status, 1);
}

TEST_F(CompareOption, ChecksEachLineOfALexiconFromAPipeForUtf8) {
  const Transcript t = run_with_pipe({"-r", "harmony", "-l", "pipe.lex", "--recognize"}, "pipe.lex",
                                     "LEXICON INITIAL\ntalo # \"house\"\nkylä # \"vill\xE4ge\"\nEND\n");
  EXPECT_EQ(t.err, std::string("Rules being loaded from harmony.rul\nLexicon being loaded from pipe.lex\n") +
                       "\nERROR 318 on line 3 of pipe.lex:\n    Lexicon line is not valid UTF-8\n\n");
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 1);
}

}  // namespace
}  // namespace veldarin::testing
