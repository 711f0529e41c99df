// A UTF-8 byte-order mark, which some editors write at the start of every
// file, is skipped at the start of each file read and of standard input: the
// run is the same as without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/transcript.h"

namespace veldarin::testing {
namespace {

const std::string kMark = "\xEF\xBB\xBF";

// The example language, a command file, a word list, and the file of the
// case with a mark before its first byte when `marked`.
void fill(const Sandbox& box, const std::string& marked_file, bool marked) {
  box.copy_from_source("examples/english.rul", "english.rul");
  box.copy_from_source("examples/english.lex", "english.lex");
  box.copy_from_source("examples/english.pai", "english.pai");
  box.write("setup.tak", "status\n");
  box.write("words.txt", "tries\nmoving\n");
  if (marked) box.write(marked_file, kMark + box.read(marked_file));
}

TEST(ByteOrderMark, IsSkippedAtTheStartOfEveryFileAndOfStandardInput) {
  struct Case {
    std::string marked_file;  // empty: standard input is marked
    std::vector<std::string> args;
    std::string input;
    std::string output_file;  // a file the run writes, if any
  };
  const std::vector<std::string> language{"-r", "english", "-l", "english"};
  const Case cases[] = {
      {"english.rul", language, "quit\n", ""},
      {"english.lex", language, "quit\n", ""},
      {"setup.tak", {"-t", "setup"}, "quit\n", ""},
      {"setup.tak", {}, "take setup\nquit\n", ""},
      {"words.txt", language, "file recognize words.txt out.txt\nquit\n", "out.txt"},
      {"english.pai", language, "compare pairs english.pai\nquit\n", ""},
      {"", {}, "status\nquit\n", ""},
  };
  for (const Case& c : cases) {
    Sandbox plain;
    Sandbox marked;
    fill(plain, c.marked_file, false);
    fill(marked, c.marked_file, !c.marked_file.empty());
    const Transcript expected = plain.run(c.args, c.input);
    const Transcript t = marked.run(c.args, c.marked_file.empty() ? kMark + c.input : c.input);
    const std::string what = c.marked_file.empty() ? "standard input" : c.marked_file;
    EXPECT_EQ(t.err, expected.err) << what;
    EXPECT_EQ(t.status, expected.status) << what;
    EXPECT_EQ(t.err.find("ERROR"), std::string::npos) << what << ":\n" << t.err;
    if (!c.output_file.empty()) {
      EXPECT_EQ(marked.read(c.output_file), plain.read(c.output_file)) << what;
    }
  }
}

}  // namespace
}  // namespace veldarin::testing
