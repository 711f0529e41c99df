// The UTF-8 edition of the Kyrgyz benchmark grammar, from the shared bench
// folder beside the source tree (or VELDARIN_BENCH_DIR): FILE RECOGNIZE and
// FILE GENERATE must give its expected files byte for byte. Skipped when the
// folder is not there, since the grammar is not part of the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"

namespace veldarin::testing {
namespace {

TEST(KyrgyzUtf8Bench, GivesTheExpectedResultsByteForByte) {
  const std::filesystem::path dir = bench_folder() / "kir-utf8";
  if (!std::filesystem::exists(dir / "lang.rul")) {
    GTEST_SKIP() << "no benchmark grammar at " << dir.string();
  }
  Sandbox box;
  // The word list spells the grammar's space symbol U+E000, as the grammar
  // and the expected output do, so it is read as it stands.
  const std::string words = (dir / "words.txt").string();
  const std::string rules = (dir / "lang.rul").string();
  const std::string lexicon = (dir / "lang.lex").string();
  const std::string lexforms = (dir / "lexforms.txt").string();
  const Transcript t = box.run({"-r", rules, "-l", lexicon},
                               "file recognize " + words + " recognize.out\n"
                               "file generate " + lexforms + " generate.out\n"
                               "quit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.err.find("ERROR"), std::string::npos) << t.err.substr(0, 2000);
  EXPECT_TRUE(box.read("recognize.out") == file_text(dir / "recognize.expected"));
  EXPECT_TRUE(box.read("generate.out") == file_text(dir / "generate.expected"));
}

}  // namespace
}  // namespace veldarin::testing
