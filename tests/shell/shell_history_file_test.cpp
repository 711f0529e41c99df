// The history file's reader: the tail it reads, the lines it keeps, and a
// huge file read in a bounded time and space.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/history_file.h"

namespace veldarin {
namespace {

TEST(HistoryFile, LinesGoToTheirPromptsAndLinesWithoutATabAreSkipped) {
  const Histories histories =
      parse_histories("c\tstatus\nno tab here\nr\ttries\ng\ttry+ed\nc\tstatus\nc\tquit\n", false);
  ASSERT_EQ(histories.size(), 3u);
  EXPECT_EQ(histories.at("VELDARIN>"), (PromptHistory{"status", "quit"}));
  EXPECT_EQ(histories.at("recognizer>>"), (PromptHistory{"tries"}));
  EXPECT_EQ(histories.at("generator>>"), (PromptHistory{"try+ed"}));
  // An empty entry makes no history, so what is read is what is saved.
  EXPECT_TRUE(parse_histories("c\t\n", false).empty());
}

TEST(HistoryFile, ATailThatStartsInsideALineSkipsThatLine) {
  const Histories histories = parse_histories("atus\nc\tquit", true);
  EXPECT_EQ(histories.at("VELDARIN>"), (PromptHistory{"quit"}));
  EXPECT_TRUE(parse_histories("c\tno newline at all", true).empty());
}

TEST(HistoryFile, EachPromptKeepsItsLastLines) {
  std::string text;
  for (std::size_t i = 0; i < 2 * kHistoryLength; ++i) text += "r\tform" + std::to_string(i) + "\n";
  const Histories histories = parse_histories(text, false);
  const PromptHistory& kept = histories.at("recognizer>>");
  ASSERT_EQ(kept.size(), kHistoryLength);
  EXPECT_EQ(kept.front(), "form" + std::to_string(kHistoryLength));
  EXPECT_EQ(kept.back(), "form" + std::to_string(2 * kHistoryLength - 1));
}

// A file of 8 GiB, all but its end a hole that takes no room on disk: read
// whole, as it once was, it would take seconds and gigabytes.
TEST(HistoryFile, OnlyTheTailOfAHugeFileIsRead) {
  std::string name = (std::filesystem::temp_directory_path() / "history-XXXXXX").string();
  const int fd = mkstemp(name.data());
  ASSERT_GE(fd, 0);
  const std::string ending = "\nc\tstatus\nc\tquit\n";
  const off_t hole = off_t{8} << 30;
  const bool made = ftruncate(fd, hole) == 0 &&
                    pwrite(fd, ending.data(), ending.size(), hole) ==
                        static_cast<ssize_t>(ending.size());
  close(fd);
  if (!made) {
    std::filesystem::remove(name);
    GTEST_SKIP() << "the temporary folder's file system takes no 8 GiB file with a hole";
  }
  const auto start = std::chrono::steady_clock::now();
  const Histories histories = load_histories(name);
  const auto took = std::chrono::steady_clock::now() - start;
  std::filesystem::remove(name);
  EXPECT_EQ(histories.at("VELDARIN>"), (PromptHistory{"status", "quit"}));
  EXPECT_LT(took, std::chrono::seconds(1));
}

TEST(HistoryFile, NoRegularFileGivesNoHistory) {
  EXPECT_TRUE(load_histories("/dev/zero").empty());
  EXPECT_TRUE(load_histories(std::filesystem::temp_directory_path().string()).empty());
  EXPECT_TRUE(load_histories("/nonexistent/history").empty());
}

}  // namespace
}  // namespace veldarin
