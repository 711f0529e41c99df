// LOAD RULES, LOAD LEXICON and NEW at the prompt: default names and types,
// keyword errors and usage lines, what a failed load leaves behind, and the
// interrupt of a load in progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/transcripts/rules_transcript_support.h"

namespace veldarin::testing {
namespace {

TEST(RulesLoadCommand, TakesDefaultNameAndType) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  box.write("english.rul", kTwoRules);
  box.write("english.dat", kTwoRules);
  // "L R" with no file loads rules.rul. A name without a type gets .rul added. A name with its own
  // type, english.dat, is loaded as given even though english.rul exists.
  const Transcript run = box.run(
      {}, "L R\nstatus\nload rules english\nstatus\nLOAD RULES english.dat\nstatus\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + status_screen("rules.rul", "(none)") +
                          kTyped + loading("english.rul") +
                          kTyped + status_screen("english.rul", "(none)") +
                          kTyped + loading("english.dat") +
                          kTyped + status_screen("english.dat", "(none)") + kTyped);
}

TEST(RulesLoadCommand, KeywordErrorsListingAndUsageLines) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  // "?" after LOAD lists its keywords. "load rules ?" and "LOAD LE ?" print usage lines with the
  // default name and type, and load nothing.
  const Transcript run = box.run(
      {}, "load\nload x\nload ?\nl r\nload rules ?\nLOAD LE ?\nstatus\nquit\n");
  expect_session(run, kTyped + numbered_error(103, "Missing keyword in LOAD command") +
                          kTyped + numbered_error(106, "Invalid keyword in LOAD command: x") +
                          kTyped + "One of the following:\n"
                                   " lexicon            rules              \n"
                                   "Type HELP LOAD for more help\n" +
                          kTyped + loading("rules.rul") +
                          kTyped + "LOAD RULES [<file>] (default name is rules.rul, default type is .rul)\n" +
                          kTyped + "LOAD LEXICON [<file>] (default name is lexicon.lex, default type is .lex)\n" +
                          // The usage lines released nothing.
                          kTyped + status_screen("rules.rul", "(none)") + kTyped);
}

TEST(RulesLoadCommand, FailedLoadLeavesNoRules) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  box.write("broken.rul", "ALPHABET a\nBOUNDARY a\n");
  // The broken file fails with 217, giving the line and file. Afterwards STATUS shows no rules at
  // all, not the earlier rules.rul. A missing file does the same with 200, naming it with .rul
  // added.
  const Transcript run = box.run(
      {}, "load rules\nload rules broken\nstatus\nlist rules\nlist pairs\n"
          "load rules\nload rules missing\nstatus\nquit\n");
  expect_session(
      run, kTyped + loading("rules.rul") +
               kTyped + loading("broken.rul") +
               "\nERROR 217 on line 2 of broken.rul:\n"
               "    Value given for BOUNDARY symbol was already declared as alphabetic: a\n\n" +
               kTyped + status_screen("(none)", "(none)") +
               kTyped + kTyped +  // nothing to list
               kTyped + loading("rules.rul") +
               kTyped + numbered_error(200, "Rules file could not be opened: missing.rul") +
               kTyped + status_screen("(none)", "(none)") + kTyped);
}

TEST(RulesLoadCommand, LexiconNeedsRules) {
  Sandbox box;
  box.write("small.lex", kSmallLexicon);
  // LOAD LEXICON before any rules is error 111 and loads nothing.
  const Transcript run = box.run({}, "load lexicon small\nstatus\nquit\n");
  expect_session(run, kTyped + numbered_error(111, "Must load rules before loading lexicon") +
                          kTyped + status_screen("(none)", "(none)") + kTyped);
}

TEST(RulesLoadCommand, RulesLoadKeepsTheLexiconUntilTheNextLexiconLoad) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  box.write("other.rul", kTwoRules);
  box.write("small.lex", kSmallLexicon);
  // Loading other rules keeps small.lex, and so does a failed rules load. The following lexicon
  // load is refused with 111, and the lexicon is dropped as well.
  const Transcript run = box.run(
      {}, "load rules\nload lexicon small\nload rules other\nstatus\n"
          "load rules missing\nstatus\nload lexicon small\nstatus\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + "Lexicon being loaded from small.lex\n" +
                          kTyped + loading("other.rul") +
                          kTyped + status_screen("other.rul", "small.lex") +
                          kTyped + numbered_error(200, "Rules file could not be opened: missing.rul") +
                          kTyped + status_screen("(none)", "small.lex") +
                          // The lexicon goes even though the load is refused.
                          kTyped + numbered_error(111, "Must load rules before loading lexicon") +
                          kTyped + status_screen("(none)", "(none)") + kTyped);
}

TEST(RulesNewCommand, EmptiesTheLanguageAndKeepsTheSettings) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  box.write("small.lex", kSmallLexicon);
  // NEW ignores the words after it and empties the rules and lexicon. The LIMIT setting survives,
  // as STATUS shows with ON.
  const Transcript run = box.run(
      {}, "load rules\nload lexicon small\nset limit on\nnew these words are ignored\n"
          "status\nlist rules\nlist pairs\nlist lexicon\nquit\n");
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + "Lexicon being loaded from small.lex\n" +
                          kTyped + kTyped +  // SET and NEW write nothing
                          kTyped + status_screen("(none)", "(none)", "ON") +
                          kTyped + kTyped + kTyped + kTyped);
}

// Writes the start of a rules file into the pipe `path` once the program
// opens it, then keeps sending blank lines, never the rest of the file,
// until the program closes its end or ten seconds have passed.
void feed_endless_rules(const std::string& path) {
  using Clock = std::chrono::steady_clock;
  // One deadline bounds both the wait for a reader and the feeding, so the thread ends and can be
  // joined even if the program never opens or never closes the pipe.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int fd = -1;
  while (fd < 0 && Clock::now() < deadline) {
    // Under POSIX, a non-blocking open of a FIFO for writing fails while no reader has it open, so
    // the loop retries every 5 ms until the program opens the file.
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // If no reader appeared before the deadline, nothing is written.
  if (fd < 0) return;
  // A valid start that leaves rule "r" unfinished, so the load can never complete from what is
  // sent.
  const std::string start = "ALPHABET a b\nBOUNDARY #\nRULE \"r\" 1 1\n";
  if (write(fd, start.data(), start.size()) < 0) {
    close(fd);
    return;
  }
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A full pipe gives EAGAIN, which is tolerated. Any other failure, such as EPIPE once the
    // program has closed its end, stops the feeding.
    if (write(fd, "\n", 1) < 0 && errno != EAGAIN) break;
  }
  close(fd);
}

TEST(RulesLoadCommand, InterruptedLoadLeavesNoRules) {
  Sandbox box;
  box.write("rules.rul", kTwoRules);
  // A named pipe makes the load wait on reads that the writer thread controls, so the load is
  // still running when the interrupt comes.
  ASSERT_EQ(mkfifo(box.path("slow.rul").c_str(), 0600), 0);
  // With SIGPIPE ignored, the writer's write after the program closes the pipe returns an error
  // instead of ending the test process. The default is restored after the join.
  std::signal(SIGPIPE, SIG_IGN);
  std::thread writer(feed_endless_rules, box.path("slow.rul"));
  // The interrupt is sent once the "being loaded" line for slow.rul appears. The program returns
  // to command processing, and STATUS then shows no rules, the earlier rules.rul included.
  const Transcript run = box.run_interrupted(
      {}, "load rules\nload rules slow\nstatus\nlist rules\nquit\n", "Rules being loaded from slow.rul");
  writer.join();
  std::signal(SIGPIPE, SIG_DFL);
  expect_session(run, kTyped + loading("rules.rul") +
                          kTyped + loading("slow.rul") +
                          "\nRETURNING TO VELDARIN COMMAND PROCESSING\n" +
                          kTyped + status_screen("(none)", "(none)") +
                          kTyped + kTyped);
}

}  // namespace
}  // namespace veldarin::testing
