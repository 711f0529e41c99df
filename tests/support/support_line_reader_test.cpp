// The line reader shared by every text file the program reads.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "support/interrupt.h"
#include "support/line_reader.h"

namespace veldarin {
namespace {

// A temporary file holding `content`, positioned at its start.
class TextFile {
 public:
  // The content is written and the file rewound, so the first read starts at its beginning.
  explicit TextFile(const std::string& content) : file_(std::tmpfile()) {
    std::fwrite(content.data(), 1, content.size(), file_);
    std::rewind(file_);
  }
  ~TextFile() { std::fclose(file_); }
  // Copying is deleted so two objects never close the same FILE.
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  FILE* get() const { return file_; }

 private:
  FILE* file_;
};

TEST(LineReader, CutsCommentsAndTrimsBothEnds) {
  TextFile file("  abc def  ;remark  \nabc;def\n   \n\t x\t\n");
  long counter = 0;
  // The text before ';' is trimmed at both ends, so "  abc def  " comes back as "abc def".
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "abc def");
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "abc");
  // A blank line without a comment is returned empty, unlike a comment-only line, which is
  // skipped.
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "");  // blank, no comment: returned
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "x");
  EXPECT_EQ(read_line(file.get(), counter, ';'), nullptr);
  // Four lines plus the attempt that met end of file make 5.
  EXPECT_EQ(counter, 5);
}

TEST(LineReader, SkipsCommentLinesButCountsThem) {
  TextFile file("  ; remark\nword\n");
  long counter = 0;
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "word");
  EXPECT_EQ(counter, 2);
}

TEST(LineReader, ACommentOnlyFileEndsAtOnceAfterCountingEveryAttempt) {
  TextFile file(";one\n;two\n;three\n");
  long counter = 0;
  EXPECT_EQ(read_line(file.get(), counter, ';'), nullptr);
  // The three comment lines and the end-of-file attempt are all read within this single call,
  // giving 4.
  EXPECT_EQ(counter, 4);
}

TEST(LineReader, DropsTheCarriageReturnOfCrLfLines) {
  TextFile file("take a\r\n\r\nquit\r\n");
  long counter = 0;
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "take a");
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "");
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "quit");
  EXPECT_EQ(read_line(file.get(), counter, ';'), nullptr);
}

TEST(LineReader, ReadsLongLinesWholeAndShortOnesAfterThem) {
  const std::string long_line(1000, 'a');
  const std::string boundary_line(255, 'b');
  TextFile file(long_line + "\n" + "short\n" + boundary_line + "\nend\n");
  long counter = 0;
  EXPECT_EQ(read_line(file.get(), counter, ';'), long_line);
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "short");
  EXPECT_EQ(read_line(file.get(), counter, ';'), boundary_line);
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "end");
}

TEST(LineReader, ReturnsALastLineWithoutNewline) {
  TextFile file("first\nlast");
  long counter = 0;
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "first");
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "last");
  EXPECT_EQ(read_line(file.get(), counter, ';'), nullptr);
  // The last line lacks a newline but still counts once, and the failing attempt makes 3.
  EXPECT_EQ(counter, 3);
}

TEST(LineReader, AZeroCommentCharacterCutsNothingAndSkipsBlankLines) {
  TextFile file("a;b\n\n   \nc\n");
  long counter = 0;
  // With '\0' nothing is a comment, so ';' stays as text, yet the two blank lines are skipped; the
  // counter stops at 4 because "c" was returned.
  EXPECT_STREQ(read_line(file.get(), counter, '\0'), "a;b");
  EXPECT_STREQ(read_line(file.get(), counter, '\0'), "c");
  EXPECT_EQ(counter, 4);
}

TEST(LineReader, EndsTheTextAtAZeroByteAndKeepsHighBytes) {
  // The length 12 is given so the embedded zero byte and the text after it are written to the
  // file.
  TextFile file(std::string("\xe4x\0hidden\n\xff\n", 12));
  long counter = 0;
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "\xe4x");
  EXPECT_STREQ(read_line(file.get(), counter, ';'), "\xff");
}

TEST(LineReader, AnEndlessLineGivesWayToAPendingInterrupt) {
  FILE* zeros = std::fopen("/dev/zero", "r");
  ASSERT_NE(zeros, nullptr);
  install_interrupt_handler();
  // The interrupt is made pending before reading, and /dev/zero never supplies a newline, so only
  // the interrupt can end the call.
  std::raise(SIGINT);
  long counter = 0;
  EXPECT_THROW(read_line(zeros, counter, ';'), Interrupted);
  // Throwing also consumes the pending interrupt.
  EXPECT_FALSE(interrupt_pending());
  // The default handler is restored so later tests see ordinary SIGINT behaviour.
  std::signal(SIGINT, SIG_DFL);
  std::fclose(zeros);
}

}  // namespace
}  // namespace veldarin
