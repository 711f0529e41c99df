// The pipeline mode under pressure: threads the system refuses, very
// ambiguous forms under a memory limit, memory running out in a worker,
// SIGINT and SIGTERM in mid-run, standard input that cannot be read, and
// input lines that would break the output's layout.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

const std::string kLoaded =
    "Rules being loaded from english.rul\nLexicon being loaded from english.lex\n";

// A language in which every "a" has four analyses: a form of n letters has
// 4^n of them, each a line of output.
constexpr const char* kAmbiguousRules =
    "ALPHABET a\nNULL 0\nANY @\nBOUNDARY #\nRULE \"Pairs\" 1 1\n   a\n   a\n1: 1\nEND\n";
constexpr const char* kAmbiguousLexicon =
    "ALTERNATION More INITIAL\n"
    "LEXICON INITIAL\n"
    "a More \"1\"\na More \"2\"\na More \"3\"\na More \"4\"\n"
    "a # \"1\"\na # \"2\"\na # \"3\"\na # \"4\"\n"
    "END\n";

class PipelineReliability : public ::testing::Test {
 protected:
  PipelineReliability() {
    box_.copy_from_source("examples/english.rul", "english.rul");
    box_.copy_from_source("examples/english.lex", "english.lex");
    box_.write("ambiguous.rul", kAmbiguousRules);
    box_.write("ambiguous.lex", kAmbiguousLexicon);
  }

  static std::vector<std::string> english(std::vector<std::string> more) {
    std::vector<std::string> args{"-r", "english", "-l", "english"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  static std::vector<std::string> ambiguous(std::vector<std::string> more) {
    std::vector<std::string> args{"-r", "ambiguous", "-l", "ambiguous"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  // Runs `command` in the sandbox through the shell; returns the exit status.
  int shell(const std::string& command) const {
    const int status = std::system(("cd " + box_.dir() + " && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  Sandbox box_;
};

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Every record of pipeline output (its lines up to an empty line) is whole:
// it has `lines` lines, or is the one line of a form without results, and
// the output ends with a whole record.
::testing::AssertionResult whole_records(const std::string& out, std::size_t lines) {
  std::size_t at = 0;
  std::size_t records = 0;
  while (at < out.size()) {
    const std::size_t end = out.find("\n\n", at);
    if (end == std::string::npos) {
      return ::testing::AssertionFailure() << "a record is cut after " << records << " whole ones";
    }
    const std::string record = out.substr(at, end + 1 - at);
    const std::size_t count = count_occurrences(record, "\n");
    if (count != lines && !(count == 1 && record.ends_with("\t\n"))) {
      return ::testing::AssertionFailure() << "record " << records << " has " << count << " lines";
    }
    at = end + 2;
    ++records;
  }
  return ::testing::AssertionSuccess() << records << " whole records";
}

TEST_F(PipelineReliability, ThreadsTheSystemRefusesLeaveTheWorkToThoseThatStarted) {
  if (!address_space_can_be_limited()) GTEST_SKIP() << kNoAddressSpaceLimit;
  // 256 threads with their stacks need far more than 300 MB of address space.
  const std::string words = repeated("tries\nmoving\nxyzzy\n", 2000);
  const Transcript one = box_.run(english({"--recognize"}), words);
  const Transcript many = box_.run_with_memory_limit(english({"-j", "256", "--recognize"}), words,
                                                     300u << 20);
  EXPECT_EQ(many.status, 0) << many.err;
  EXPECT_EQ(many.out, one.out);
  EXPECT_TRUE(many.err.starts_with(kLoaded + "\nWARNING 126:\n    Only ")) << many.err;
  EXPECT_NE(many.err.find(" of 256 threads could be started: "), std::string::npos) << many.err;
}

TEST_F(PipelineReliability, FileRecognizeOnThreadsTheSystemRefusesKeepsTheSession) {
  if (!address_space_can_be_limited()) GTEST_SKIP() << kNoAddressSpaceLimit;
  box_.write("words.txt", repeated("tries\nmoving\n", 1000));
  const Transcript t = box_.run_with_memory_limit(
      english({"-q", "-j", "256"}), "file recognize words.txt words.out\nstatus\nquit\n",
      300u << 20);
  EXPECT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.err.find(" of 256 threads could be started: "), std::string::npos) << t.err;
  EXPECT_NE(t.err.find("Status of VELDARIN:"), std::string::npos) << t.err;
  EXPECT_EQ(count_occurrences(box_.read("words.out"), "tries\n"), 1000u);
}

TEST_F(PipelineReliability, VeryAmbiguousFormsAreWrittenAsTheyComeUnderAMemoryLimit) {
  if (!address_space_can_be_limited()) GTEST_SKIP() << kNoAddressSpaceLimit;
  // 64 forms of 4^7 analyses each: 25 MB of output, which a run that kept
  // the chunk's output whole could not hold under the limit.
  const std::string forms = repeated("aaaaaaa\n", 64);
  const Transcript limited =
      box_.run_with_memory_limit(ambiguous({"--recognize"}), forms, 24u << 20);
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_TRUE(whole_records(limited.out, 16384));
  EXPECT_EQ(count_occurrences(limited.out, "\n\n"), 64u);
  const Transcript threads = box_.run(ambiguous({"-j", "4", "--recognize"}), forms);
  EXPECT_EQ(threads.out, limited.out);
}

TEST_F(PipelineReliability, MemoryRunningOutInAWorkerIsReportedAfterTheWholeRecordsBefore) {
  if (!address_space_can_be_limited()) GTEST_SKIP() << kNoAddressSpaceLimit;
  // The second form's million analyses do not fit in 100 MB.
  const Transcript t = box_.run_with_memory_limit(ambiguous({"-j", "2", "--recognize"}),
                                                  "aa\naaaaaaaaaaaa\n", 100u << 20);
  EXPECT_EQ(t.status, 2);
  EXPECT_TRUE(t.err.ends_with(error_text(900, "Out of memory"))) << t.err;
  EXPECT_EQ(t.out, "aa\taa\t11\naa\taa\t12\naa\taa\t13\naa\taa\t14\naa\taa\t21\naa\taa\t22\n"
                   "aa\taa\t23\naa\taa\t24\naa\taa\t31\naa\taa\t32\naa\taa\t33\naa\taa\t34\n"
                   "aa\taa\t41\naa\taa\t42\naa\taa\t43\naa\taa\t44\n\n");
}

TEST_F(PipelineReliability, AStopSignalLeavesWholeRecordsAndTheConventionalStatus) {
  struct Case {
    int signal_number;
    const char* threads;
    int status;
  };
  const Case cases[] = {{SIGINT, "1", 130}, {SIGTERM, "1", 143}, {SIGTERM, "3", 143}};
  // Forms of 4^5 analyses, 18 kB of output each, 36 MB in all; the signal
  // comes once 1 MB is written.
  const std::string forms = repeated("aaaaa\n", 2000);
  for (const Case& c : cases) {
    const Transcript t = box_.run_signalled_after_output(
        ambiguous({"-j", c.threads, "--recognize"}), forms, 1u << 20, c.signal_number);
    EXPECT_EQ(t.status, c.status) << c.signal_number;
    EXPECT_TRUE(whole_records(t.out, 1024)) << c.signal_number;
    const std::size_t records = count_occurrences(t.out, "\n\n");
    EXPECT_GT(records, 0u) << c.signal_number;
    EXPECT_LT(records, 2000u) << "the signal came too late to test";
  }
}

TEST_F(PipelineReliability, AStopSignalEndsAWaitForInput) {
  // At a terminal the program waits for the next typed form; the message
  // about the form typed shows that it is waiting.
  const Transcript t = box_.run_on_terminal_steps(
      english({"--recognize"}),
      {{"english.lex\n", "Dogs\n"}, {"ERROR 800", "", [](pid_t pid) { kill(pid, SIGTERM); }}},
      {"TERM=dumb"}, std::chrono::seconds(10));
  EXPECT_EQ(t.status, 143) << t.err;
}

TEST_F(PipelineReliability, StandardInputThatCannotBeReadIsReported) {
  // A folder as standard input: every read fails.
  const std::string pipeline = std::string(VELDARIN_BINARY) +
                               " -r english -l english --recognize < . > out.txt 2> err.txt";
  EXPECT_EQ(shell(pipeline), 1);
  EXPECT_EQ(box_.read("err.txt"),
            kLoaded + error_text(127, "Standard input could not be read: Is a directory"));
  const std::string prompt = std::string(VELDARIN_BINARY) + " -q < . 2> err.txt";
  EXPECT_EQ(shell(prompt), 1);
  EXPECT_EQ(box_.read("err.txt"),
            "VELDARIN>" + error_text(127, "Standard input could not be read: Is a directory") + "\n");
}

TEST_F(PipelineReliability, ALineWithAZeroByteIsRefused) {
  const char input[] = "dogs\ndo\0gs\ntries x\0y\ndogs\n";
  const Transcript t = box_.run(english({"--recognize"}), std::string(input, sizeof input - 1));
  EXPECT_EQ(t.out, "dogs\tdog+s\tdog(N)+PL\n\ndogs\tdog+s\tdog(N)+PL\n\n");
  EXPECT_EQ(t.err, kLoaded + "\nERROR 128 on line 2:\n    Input line contains a zero byte\n\n" +
                       "\nERROR 128 on line 3:\n    Input line contains a zero byte\n\n");
  EXPECT_EQ(t.status, 3);
}

TEST_F(PipelineReliability, ATabInsideAGlossIsWrittenEscaped) {
  box_.write("tab.lex", "LEXICON INITIAL\ndog # \"dog\t(N)\"\nEND\n");
  const Transcript t = box_.run({"-r", "english", "-l", "tab", "--recognize"}, "dog\n");
  EXPECT_EQ(t.out, "dog\tdog\tdog\\t(N)\n\n");
  EXPECT_EQ(t.status, 0) << t.err;
}

TEST_F(PipelineReliability, AByteOrderMarkBeforeTheFirstFormIsSkipped) {
  const Transcript t = box_.run(english({"--recognize"}), "\xEF\xBB\xBF" "dogs\n\xEF\xBB\xBF" "dogs\n");
  // Only at the start: a mark inside the input is a character like others.
  EXPECT_TRUE(t.out.starts_with("dogs\tdog+s\tdog(N)+PL\n\n\xEF\xBB\xBF" "dogs\t\n\n")) << t.out;
  EXPECT_EQ(t.status, 3);
}

}  // namespace
}  // namespace veldarin::testing
