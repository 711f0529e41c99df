// The bound on result lists: a search that finds SET MAXIMUM results (a
// million by default) stops there with WARNING 806 and shows what it found,
// so that a combinatorial search cannot take all memory.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

// Under english.rul with rules 2, 3, 5 and 6 off, generating this form yields enough results to
// reach the default bound of 1000000.
const std::string kCombinatorial = "stgeneraopped";

// Builds warning 806 for `form` cut at `count`. For example, form "c" and count 1 give "Search for
// [ c ] stopped at 1 results; the rest are not shown".
std::string cut_warning(const std::string& form, long count) {
  return warning_text(806, "Search for [ " + form + " ] stopped at " + std::to_string(count) +
                               " results; the rest are not shown");
}

// The run is capped at 768 MiB of address space (768 shifted left by 20). It passes only if the
// search stops at 1000000 without ERROR 900, ends its output with a blank line and the prompt, and
// the session quits with status 0.
TEST(ResultBound, TheDefaultBoundEndsACombinatorialGenerationUnderAMemoryLimit) {
  // Without an address-space cap the run could not show that memory stays bounded, so the test is
  // skipped where no limit can be set.
  if (!address_space_can_be_limited()) GTEST_SKIP() << kNoAddressSpaceLimit;
  Sandbox box;
  box.copy_from_source("examples/english.rul", "english.rul");
  const Transcript t = box.run_with_memory_limit(
      {"-r", "english.rul"}, "set rules off 2 3 5 6\ngenerate " + kCombinatorial + "\nquit\n",
      std::size_t{768} << 20);
  EXPECT_NE(t.err.find(cut_warning(kCombinatorial, 1000000)), std::string::npos);
  EXPECT_EQ(t.err.find("ERROR 900"), std::string::npos);
  EXPECT_TRUE(t.err.ends_with("\n\n" + kConsolePrompt));
  EXPECT_EQ(t.status, 0);
}

TEST(ResultBound, SetMaximumCutsGenerationAndRecognitionAndStatusShowsIt) {
  Sandbox box;
  batch::write_tiny_language(box);
  // With maximum 1, GENERATE and RECOGNIZE each stop after one result with 806. With LIMIT ON the
  // same GENERATE shows one result and no warning. Back at 1000000 with LIMIT OFF, "generate c"
  // lists both "c" and "b".
  const Transcript t = box.run(batch::tiny_options(),
                               "set maximum 1\ngenerate c\nrecognize ab\nset limit on\ngenerate c\n"
                               "status\nset maximum 1000000\nset limit off\ngenerate c\nstatus\nquit\n");
  const StatusShown tiny{.rules = "tiny.rul", .lexicon = "tiny.lex"};
  StatusShown tiny_limited = tiny;
  tiny_limited.limit = "ON";
  std::string status_with_maximum = status_text(tiny_limited);
  // The maximum line goes before the last character of the usual status text. After SET MAXIMUM
  // 1000000 the final STATUS shows no such line.
  status_with_maximum.insert(status_with_maximum.size() - 1, "    Maximum number of results is 1\n");
  EXPECT_EQ(t.err, batch::tiny_preamble() + kConsolePrompt + kConsolePrompt + cut_warning("c", 1) +
                       "  c     \n\n" + kConsolePrompt + cut_warning("ab", 1) + "  a+b     A+B\n\n" +
                       kConsolePrompt + kConsolePrompt + "  c     \n\n" + kConsolePrompt + status_with_maximum +
                       kConsolePrompt + kConsolePrompt + kConsolePrompt + "  c     \n  b     \n\n" +
                       kConsolePrompt + status_text(tiny) + kConsolePrompt);
}

TEST(ResultBound, SetMaximumTakesAWholeNumberFromOneUp) {
  Sandbox box;
  // No argument gives 104. The values 0, 12x and 99999999999 each give 107. "?" prints the usage
  // line, and "set m 7" shows the keyword may be shortened to "m"; STATUS then reports 7.
  const Transcript t = box.run({}, "set maximum\nset maximum 0\nset maximum 12x\n"
                                   "set maximum 99999999999\nset maximum ?\nset m 7\nstatus\nquit\n");
  std::string status = status_text();
  status.insert(status.size() - 1, "    Maximum number of results is 7\n");
  EXPECT_EQ(t.err, std::string(kBanner) + kConsolePrompt +
                       error_text(104, "Missing argument in SET MAXIMUM command") + kConsolePrompt +
                       error_text(107, "Invalid argument in SET MAXIMUM command: 0") + kConsolePrompt +
                       error_text(107, "Invalid argument in SET MAXIMUM command: 12x") + kConsolePrompt +
                       error_text(107, "Invalid argument in SET MAXIMUM command: 99999999999") +
                       kConsolePrompt +
                       "The most results one form may have, a number from 1 up (default is 1000000)\n" +
                       kConsolePrompt + kConsolePrompt + status + kConsolePrompt);
}

TEST(ResultBound, HelpSetMaximumExplainsTheBound) {
  Sandbox box;
  // HELP SET MAXIMUM prints the command form and a four-line description between blank lines.
  const Transcript t = box.run({}, "help set maximum\nquit\n");
  EXPECT_EQ(t.err, std::string(kBanner) + kConsolePrompt +
                       "\nSET MAXIMUM <number>\n"
                       "    Sets the most results that GENERATE and RECOGNIZE, and the FILE and\n"
                       "    COMPARE commands, keep for one form; the default is 1000000.  A\n"
                       "    search that finds that many stops with a warning and shows the\n"
                       "    results found so far, so that no search can take all memory.\n\n" +
                       kConsolePrompt);
}

}  // namespace
}  // namespace veldarin::testing
