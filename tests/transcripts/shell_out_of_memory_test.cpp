// Running out of memory ends the program with ERROR 900 and status 2 instead
// of a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

TEST(ShellOutOfMemory, EndlessCommandFileLineEndsWithErrorNineHundred) {
  if (!address_space_can_be_limited()) GTEST_SKIP() << kNoAddressSpaceLimit;
  Sandbox box;
  // A command file whose one line never ends: it is read whole, so memory
  // runs out under the limit set for the run.
  std::filesystem::create_symlink("/dev/zero", box.path("zeros.tak"));
  const Transcript t = box.run_with_memory_limit({}, "take zeros\nquit\n", 256u << 20);
  EXPECT_EQ(t.err, kBanner + kConsolePrompt + error_text(900, "Out of memory"));
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 2);
}

}  // namespace
}  // namespace veldarin::testing
