// The pipeline mode: forms on standard input, tab-separated results on
// standard output, messages on standard error, the exit statuses, -j with
// the output in input order, --compare, and the command-line texts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

// In pipeline mode only the loaders' messages reach standard error; there are none of the
// "VELDARIN>LOAD" echo lines that the prompt's start-up writes.
const std::string kRulesLoaded = "Rules being loaded from english.rul\n";
const std::string kBothLoaded = kRulesLoaded + "Lexicon being loaded from english.lex\n";

// Every test works on copies of the example language and its pairs file from the source tree.
class Pipeline : public ::testing::Test {
 protected:
  Pipeline() {
    box_.copy_from_source("examples/english.rul", "english.rul");
    box_.copy_from_source("examples/english.lex", "english.lex");
    box_.copy_from_source("examples/english.pai", "english.pai");
  }

  // Builds "-r english -l english", then any extra options, with --recognize last, and feeds
  // `input` on standard input.
  Transcript recognize(std::string_view input, std::vector<std::string> more = {}) const {
    std::vector<std::string> args{"-r", "english", "-l", "english"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("--recognize");
    return box_.run(args, input);
  }

  Sandbox box_;
};

// Each result line holds the form, the lexical form and the gloss, separated by tabs. A form with
// no results gives one line ending in a tab. Leading spaces are skipped and "extra" is ignored.
TEST_F(Pipeline, RecognizeWritesOneLinePerResultAndAnEmptyLineAfterEachForm) {
  // A line gives its first word; a blank line gives nothing.
  const Transcript t = recognize("tries\nxyzzy\n\n  dogs  extra\n");
  EXPECT_EQ(t.out,
            "tries\ttry+s\ttry(N)+PL\n"
            "tries\ttry+s\ttry(V)+3SG\n"
            "\n"
            "xyzzy\t\n"
            "\n"
            "dogs\tdog+s\tdog(N)+PL\n"
            "\n");
  EXPECT_EQ(t.err, kBothLoaded);
  EXPECT_EQ(t.status, 0);
}

// Generation writes only two columns, the form and the surface form.
TEST_F(Pipeline, GenerateNeedsNoLexiconAndWritesNoGloss) {
  const Transcript t = box_.run({"-r", "english", "--generate"}, "try+ed\nbox+s\n");
  EXPECT_EQ(t.out, "try+ed\ttried\n\nbox+s\tboxes\n\n");
  EXPECT_EQ(t.err, kRulesLoaded);
  EXPECT_EQ(t.status, 0);
}

// The refused form still gets its empty record, so the records keep pace with the input lines. The
// error goes to standard error and makes the status 3.
TEST_F(Pipeline, ARefusedFormIsReportedAndTheNextOneProcessedWithStatusThree) {
  const Transcript t = recognize("Tries\ndogs\n");
  EXPECT_EQ(t.out, "Tries\t\n\ndogs\tdog+s\tdog(N)+PL\n\n");
  EXPECT_EQ(t.err, kBothLoaded + error_text(800, "Form [ Tries ] contains character not in alphabet: T"));
  EXPECT_EQ(t.status, 3);
}

// A file that fails to load ends the run with status 1 before any input is read; broken.lex has no
// LEXICON heading at all.
TEST_F(Pipeline, AFileThatFailsToLoadEndsWithStatusOneBeforeAnyInput) {
  const Transcript t = box_.run({"-r", "missing", "--generate"}, "try+ed\n");
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.err, error_text(200, "Rules file could not be opened: missing.rul"));
  EXPECT_EQ(t.status, 1);
  box_.write("broken.lex", "nothing useful\n");
  const Transcript lexicon = box_.run({"-r", "english", "-l", "broken", "--recognize"}, "dogs\n");
  EXPECT_EQ(lexicon.out, "");
  EXPECT_EQ(lexicon.status, 1);
}

// Uses the shell so that standard output can be redirected to /dev/full. Writing there fails with
// "No space left on device".
TEST_F(Pipeline, ResultsThatCannotBeWrittenEndWithStatusOne) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
  box_.write("forms.txt", "try+ed\n");
  const std::string command = "cd " + box_.dir() + " && " + VELDARIN_BINARY +
                              " -r english --generate < forms.txt > /dev/full 2> err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(box_.read("err.txt"),
            kRulesLoaded + error_text(124, "Results could not be written: No space left on device"));
}

// Each case must give status 2, nothing on standard output, and its own line followed by the usage
// text at the very end of standard error. "-j257" shows that the number may be joined to the
// option; 0 and 257 are both refused.
TEST_F(Pipeline, UsageErrorsEndWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  const Case cases[] = {
      {{"-r", "english", "--recognize"}, "veldarin: a lexicon file (-l) is needed\n"},
      {{"--generate"}, "veldarin: a rules file (-r) is needed\n"},
      {{"-r", "english", "-t", "x", "--generate"}, "veldarin: -t belongs to the command prompt\n"},
      {{"-r", "english", "-j", "0", "--generate"}, "veldarin: invalid number of threads -- 0\n"},
      {{"-r", "english", "-j257", "--generate"}, "veldarin: invalid number of threads -- 257\n"},
      {{"-r", "english", "--frobnicate"}, "veldarin: illegal option -- --frobnicate\n"},
      {{"-r", "english", "--compare", "pairs"}, "veldarin: option requires two arguments -- --compare\n"},
      {{"-r", "english", "--compare", "lexicon", "x"},
       "veldarin: invalid comparison (generate, recognize or pairs) -- lexicon\n"},
      {{"-r", "english", "-l", "english", "--recognize", "--generate"},
       "veldarin: --generate cannot be used with --recognize\n"},
      {{"-r", "english", "-l", "english", "words.txt", "--recognize"},
       "veldarin: unexpected word -- words.txt\n"},
  };
  for (const Case& c : cases) {
    const Transcript t = box_.run(c.args, "dogs\n");
    EXPECT_EQ(t.status, 2) << c.first_line;
    EXPECT_EQ(t.out, "") << c.first_line;
    EXPECT_TRUE(t.err.ends_with(c.first_line + kUsage)) << t.err;
  }
}

// i % 7 == 3 holds for i = 3, 10, …, 397, which gives 57 refused lines among 1,372 good forms.
// With 2, 4 or 16 threads, both streams must match the one-thread run byte for byte, errors
// included.
TEST_F(Pipeline, ThreadsKeepTheResultsAndTheMessagesInInputOrder) {
  std::string input;
  for (int i = 0; i < 400; ++i) {
    input += i % 7 == 3 ? "Bad" + std::to_string(i) + "\n" : "tries\nmoving\nxyzzy\nboxes\n";
  }
  const Transcript one = recognize(input);
  EXPECT_EQ(one.status, 3);
  for (const char* threads : {"2", "4", "16"}) {
    const Transcript many = recognize(input, {"-j", threads});
    EXPECT_EQ(many.out, one.out) << threads;
    EXPECT_EQ(many.err, one.err) << threads;
    EXPECT_EQ(many.status, 3) << threads;
  }
}

// The report goes to standard output, and standard error holds only the loaders' messages.
TEST_F(Pipeline, CompareWritesTheReportOnStandardOutput) {
  const Transcript t = box_.run({"-r", "english", "-l", "english", "--compare", "pairs", "english.pai"});
  EXPECT_EQ(t.out,
            std::string(78, '.') + "\n" + std::string(50, '.') +
                "\nSummary of results for 128 forms:\n"
                "   Recognizer:   0 errors  128 ok\n"
                "   Generator:    0 errors  128 ok\n"
                "128 pairs agreed, 0 did not\n");
  EXPECT_EQ(t.err, kBothLoaded);
  EXPECT_EQ(t.status, 0);
}

// Pairs are separated by a blank line; "boxs" for box+s gives one recognizer error. The modes are
// given as "PAIRS" and "gen". A missing input file still gets a summary of 0 groups, with error
// 109 and status 1.
TEST_F(Pipeline, CompareEndsWithStatusOneWhenAnItemFails) {
  box_.write("wrong.pai", "dog+s\ndogs\n\nbox+s\nboxs\n");
  const Transcript pairs = box_.run({"-r", "english", "-l", "english", "--compare", "PAIRS", "wrong.pai"});
  EXPECT_NE(pairs.out.find("boxs"), std::string::npos) << pairs.out;
  EXPECT_NE(pairs.out.find("   Recognizer:   1 errors    1 ok\n"), std::string::npos) << pairs.out;
  EXPECT_EQ(pairs.status, 1);
  box_.write("wrong.gen", "try+ed\ntryed\n");
  const Transcript groups = box_.run({"-r", "english", "--compare", "gen", "wrong.gen"});
  EXPECT_NE(groups.out.find("tryed"), std::string::npos) << groups.out;
  EXPECT_EQ(groups.status, 1);
  const Transcript missing = box_.run({"-r", "english", "--compare", "generate", "none.gen"});
  EXPECT_EQ(missing.out, "0 groups agreed, 0 did not\n");
  EXPECT_EQ(missing.err, kRulesLoaded + error_text(109, "Cannot open input file none.gen in --compare command"));
  EXPECT_EQ(missing.status, 1);
}

// Help and version are written to standard output with nothing on standard error. Help must name
// every option and each exit status.
TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  Sandbox box;
  const Transcript help = box.run({"--help"});
  EXPECT_TRUE(help.out.starts_with("Usage:  veldarin [-q] [-c char]")) << help.out;
  for (const char* option : {"-c char", "-r rulefile", "-l lexfile", "-t cmdfile", "-q ", "-j N",
                             "--generate", "--recognize", "--compare MODE file...", "--help",
                             "--compile-rules file.twol",
                             "--version", "Exit status:", "    1  ", "    2  ", "    3  ",
                             "    4  ", "  130  ", "  143  ", "ERROR 900"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.status, 0);
  const Transcript version = box.run({"--version"});
  EXPECT_EQ(version.out, "veldarin 1.0.0 (12 December 2026)\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, 0);
}

// -q drops the banner, so the whole screen is the one prompt at which quit was typed.
TEST(CommandLine, QuietStartsWithoutTheBanner) {
  Sandbox box;
  const Transcript t = box.run({"-q"}, "quit\n");
  EXPECT_EQ(t.err, kConsolePrompt);
  EXPECT_EQ(t.status, 0);
}

// Reads a file outside the sandbox as raw bytes.
std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Rewrites pipeline output in the layout of FILE RECOGNIZE's output file.
std::string as_file_output(const std::string& pipeline) {
  // Example: "tries\ttry+s\ttry(N)+PL" becomes "tries\n  try+s     try(N)+PL\n". "xyzzy\t" has no
  // second tab, so it becomes "xyzzy\n  *** NONE ***\n".
  std::string file;
  std::string previous_form;
  std::istringstream lines(pipeline);
  std::string line;
  bool first_of_form = true;
  while (std::getline(lines, line)) {
    // The blank line that ends a record stays, and the next line starts a new form.
    if (line.empty()) {
      file += "\n";
      first_of_form = true;
      continue;
    }
    const std::size_t tab = line.find('\t');
    const std::string form = line.substr(0, tab);
    // The form is written once per record, above its first analysis.
    if (first_of_form) file += form + "\n";
    first_of_form = false;
    const std::string rest = line.substr(tab + 1);
    const std::size_t gloss_tab = rest.find('\t');
    if (gloss_tab == std::string::npos) {
      file += "  *** NONE ***\n";
    } else {
      file += "  " + rest.substr(0, gloss_tab) + "     " + rest.substr(gloss_tab + 1) + "\n";
    }
  }
  return file;
}

// Runs FILE RECOGNIZE on the shared bench words through a command file. It then checks that the
// pipeline's output, rewritten by as_file_output, equals that file.
TEST(PipelineBench, GivesTheAnalysesOfFileRecognizeInTheSameOrder) {
  const std::string bench = (bench_folder() / "kir").string();
  if (!std::filesystem::exists(bench + "/words.txt")) {
    GTEST_SKIP() << "the shared bench grammars are not there (" << bench << "; VELDARIN_BENCH_DIR names another place)";
  }
  Sandbox box;
  // "-t run" finds run.tak, which runs the one command and quits.
  box.write("run.tak", "file recognize " + bench + "/words.txt file.out\nquit\n");
  const std::vector<std::string> load{"-r", bench + "/lang.rul", "-l", bench + "/lang.lex"};
  std::vector<std::string> interactive = load;
  interactive.insert(interactive.end(), {"-t", "run"});
  ASSERT_EQ(box.run(interactive).status, 0);
  const std::string file_output = box.read("file.out");
  ASSERT_FALSE(file_output.empty());
  std::vector<std::string> pipeline = load;
  pipeline.push_back("--recognize");
  const std::string words = slurp(bench + "/words.txt");
  const Transcript one = box.run(pipeline, words);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(as_file_output(one.out), file_output);
  // Putting -j 3 before the load options must not change the output.
  pipeline.insert(pipeline.begin(), {"-j", "3"});
  EXPECT_EQ(box.run(pipeline, words).out, one.out);
}

// Looks for parallel on the PATH through the shell's command -v.
bool parallel_installed() { return std::system("command -v parallel >/dev/null 2>&1") == 0; }

// Each round of six words is 39 bytes, so the input is 11,700 bytes. parallel splits it at line
// ends, and -k keeps the runs' outputs in input order.
TEST_F(Pipeline, ASplitRunUnderGnuParallelGivesTheOutputOfOneRun) {
  if (!parallel_installed()) GTEST_SKIP() << "GNU parallel is not installed";
  std::string words;
  for (int i = 0; i < 300; ++i) words += "tries\nmoving\nxyzzy\nboxes\nstopped\nhoped\n";
  box_.write("words.txt", words);
  const std::string command = std::string(VELDARIN_BINARY) + " -r english -l english --recognize";
  // Blocks of 1 kB split the 2,000 lines into a dozen runs.
  const std::string recipe = "cd " + box_.dir() + " && parallel --will-cite --pipe -k --block 1k " +
                             command + " < words.txt > split.out 2>/dev/null";
  // Standard error is dropped because each run writes its own loader messages.
  ASSERT_EQ(std::system(recipe.c_str()), 0);
  const Transcript one = recognize(words);
  ASSERT_EQ(one.status, 0);
  EXPECT_EQ(box_.read("split.out"), one.out);
}

}  // namespace
}  // namespace veldarin::testing
