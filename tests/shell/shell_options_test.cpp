// Scanning the command-line options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options.h"
#include "tests/harness/stderr_capture.h"

namespace veldarin {
namespace {

// Scans `words` (the program name first) and keeps what was written.
struct Scan {
  // What scan_options returned.
  Options options;
  // Everything written to stderr during the scan.
  std::string err;
};

// The words are taken by value, so the char pointers into their buffers stay valid for the whole
// scan. The null pointer is appended as argv's terminator but left out of the count passed as
// argc.
Scan scan(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  testing::StderrCapture capture;
  Scan result{scan_options(static_cast<int>(words.size()), argv.data()), ""};
  result.err = capture.take();
  return result;
}

// Upper and lower case letters act alike: -R and -r set the rules file, -T and -t the command
// file. -l sets the lexicon file and -c the comment character.
TEST(OptionScan, TakesValuesFromTheSameOrTheNextWordInEitherCase) {
  const Scan s = scan({"vd", "-Rgreek", "-l", "greek", "-T", "-setup", "-c#"});
  EXPECT_EQ(s.err, "");
  EXPECT_FALSE(s.options.had_errors);
  EXPECT_EQ(s.options.rules_file, "greek");
  EXPECT_EQ(s.options.lexicon_file, "greek");
  // The next word is the value whatever it holds, even a leading "-".
  EXPECT_EQ(s.options.command_file, "-setup");
  EXPECT_EQ(s.options.comment_char, '#');
}

// Only the first character of the value is used.
TEST(OptionScan, CommentOptionUsesTheFirstCharacterOnly) {
  EXPECT_EQ(scan({"vd", "-c", "##"}).options.comment_char, '#');
  EXPECT_EQ(scan({"vd", "-C", "%"}).options.comment_char, '%');
  // An empty value makes the comment character zero: nothing is a comment.
  EXPECT_EQ(scan({"vd", "-c", ""}).options.comment_char, '\0');
  EXPECT_FALSE(scan({"vd"}).options.comment_char.has_value());
}

TEST(OptionScan, ALaterOptionReplacesAnEarlierOne) {
  EXPECT_EQ(scan({"vd", "-r", "a", "-r", "b"}).options.rules_file, "b");
}

// In "-cr", the c option takes the rest of the word, "r", as its value. "english" is then a plain
// word, which stops the scan and is reported.
TEST(OptionScan, CombinedLettersGiveTheRestOfTheWordAsValue) {
  const Scan s = scan({"vd", "-cr", "english"});
  EXPECT_EQ(s.options.comment_char, 'r');
  EXPECT_FALSE(s.options.rules_file.has_value());
  EXPECT_EQ(s.err, "vd: unexpected word -- english\n");
}

// A plain word, a lone "-" or "--" stops the scan, so the later -r is never seen. Words left after
// "--" are reported, but "--" with nothing after it is no error.
TEST(OptionScan, StopsAtAPlainWordALoneDashOrADoubleDashAndRefusesWhatIsLeft) {
  const Scan plain = scan({"vd", "english", "-r", "x"});
  EXPECT_FALSE(plain.options.rules_file.has_value());
  EXPECT_TRUE(plain.options.had_errors);
  EXPECT_EQ(plain.err, "vd: unexpected word -- english\n");
  EXPECT_FALSE(scan({"vd", "-", "-r", "x"}).options.rules_file.has_value());
  EXPECT_FALSE(scan({"vd", "--", "-r", "x"}).options.rules_file.has_value());
  const Scan dashes = scan({"vd", "-t", "x", "--", "-x"});
  EXPECT_EQ(dashes.options.command_file, "x");
  EXPECT_EQ(dashes.err, "vd: unexpected word -- -x\n");
  EXPECT_FALSE(scan({"vd", "-t", "x", "--"}).options.had_errors);
}

// The message names the later job first and the earlier one second. Repeating the same job is
// accepted.
TEST(OptionScan, TwoDifferentPipelineJobsAreAnError) {
  struct Case {
    std::vector<std::string> words;
    std::string err;
  };
  const Case cases[] = {
      {{"vd", "--recognize", "--generate"}, "vd: --generate cannot be used with --recognize\n"},
      {{"vd", "--generate", "--recognize"}, "vd: --recognize cannot be used with --generate\n"},
      {{"vd", "--recognize", "--compare", "pairs", "f"},
       "vd: --compare cannot be used with --recognize\n"},
      {{"vd", "--compare", "pairs", "f", "--generate"}, "vd: --generate cannot be used with --compare\n"},
      {{"vd", "--generate", "--generate"}, ""},
  };
  // had_errors is expected to be set exactly when a message is expected.
  for (const Case& c : cases) {
    const Scan s = scan(c.words);
    EXPECT_EQ(s.err, c.err);
    EXPECT_EQ(s.options.had_errors, !c.err.empty()) << c.err;
  }
}

// Each unknown letter is reported under argv[0] exactly as given, including "./", and the scan
// goes on. The "r" in the same word takes the next word as its value.
TEST(OptionScan, ReportsEachIllegalLetterAndGoesOn) {
  const Scan s = scan({"./vd", "-x:r", "english", "-k"});
  EXPECT_TRUE(s.options.had_errors);
  EXPECT_EQ(s.err,
            "./vd: illegal option -- x\n"
            "./vd: illegal option -- :\n"
            "./vd: illegal option -- k\n");
  EXPECT_EQ(s.options.rules_file, "english");
}

// -l is the last word, so it has no value; it is reported and the lexicon file stays unset.
TEST(OptionScan, AMissingValueEndsTheScan) {
  const Scan s = scan({"vd", "-x", "-l"});
  EXPECT_TRUE(s.options.had_errors);
  EXPECT_EQ(s.err,
            "vd: illegal option -- x\n"
            "vd: option requires an argument -- l\n");
  EXPECT_FALSE(s.options.lexicon_file.has_value());
}

// With argc 0 there is no program name at all; the scan writes nothing and finds no error.
TEST(OptionScan, SurvivesAnEmptyCommandLine) {
  std::vector<char*> argv{nullptr};
  testing::StderrCapture capture;
  const Options options = scan_options(0, argv.data());
  EXPECT_FALSE(options.had_errors);
  EXPECT_EQ(capture.take(), "");
}

}  // namespace
}  // namespace veldarin
