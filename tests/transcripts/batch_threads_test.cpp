// FILE GENERATE and FILE RECOGNIZE with -j N: the output file, the screen
// (messages, results and dots) and the log are byte for byte what one thread
// writes, on the example languages and on a real grammar; a trace keeps the
// run on one thread; Ctrl-C leaves whole records; a failing output or log
// behaves as on one thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"
#include "tests/transcripts/batch_language.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {
namespace {

// What one run left behind: the transcript and the files it wrote.
struct ThreadedRun {
  Transcript transcript;
  std::vector<std::string> files;
};

// Runs `commands` with `args` and `-j threads` and reads the files named in
// `written` afterwards.
ThreadedRun run_with_threads(const Sandbox& box, std::vector<std::string> args, const char* threads,
                     const std::vector<std::string>& commands,
                     const std::vector<std::string>& written) {
  args.insert(args.end(), {"-j", threads});
  ThreadedRun run{box.run(args, batch::commands_input(commands)), {}};
  for (const std::string& name : written) run.files.push_back(box.exists(name) ? box.read(name) : "(none)");
  return run;
}

// Checks that -j 2, 3 and 8 give what -j 1 gives; returns the -j 1 run.
ThreadedRun expect_same_on_any_thread_count(const Sandbox& box, const std::vector<std::string>& args,
                                    const std::vector<std::string>& commands,
                                    const std::vector<std::string>& written) {
  const ThreadedRun one = run_with_threads(box, args, "1", commands, written);
  for (const char* threads : {"2", "3", "8"}) {
    SCOPED_TRACE(std::string("-j ") + threads);
    const ThreadedRun many = run_with_threads(box, args, threads, commands, written);
    EXPECT_EQ(many.transcript.err, one.transcript.err);
    EXPECT_EQ(many.transcript.out, one.transcript.out);
    EXPECT_EQ(many.transcript.status, one.transcript.status);
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(many.files[i], one.files[i]) << written[i];
  }
  return one;
}

// `count` lines taking the forms of `forms` in turn, with a form outside the
// alphabet every 37th line and a comment or a blank line now and then.
std::string form_lines(const std::vector<std::string>& forms, int count, const std::string& outsider) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    if (i % 37 == 5) lines += outsider + std::to_string(i) + "\n";
    if (i % 53 == 0) lines += "   ; a remark\n";
    if (i % 41 == 0) lines += "\n";
    lines += forms[static_cast<std::size_t>(i) % forms.size()] + "\n";
  }
  return lines;
}

// The screen's progress dots, 78 to a row.
class DotRow {
 public:
  std::string next() {
    if (room_ > 0) {
      --room_;
      return ".";
    }
    room_ = 77;
    return "\n.";
  }

 private:
  int room_ = 78;
};

// The lexical and surface forms of english.pai, in its order.
void read_pairs(const Sandbox& box, std::vector<std::string>& lexical, std::vector<std::string>& surface) {
  std::istringstream pairs(box.read("english.pai"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(pairs, line);) {
    if (!line.empty() && line[0] != ';') lines.push_back(line);
  }
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    lexical.push_back(lines[i]);
    surface.push_back(lines[i + 1]);
  }
}

TEST(FileThreads, TheEnglishExampleGivesTheSameFilesLogAndScreenOnAnyThreadCount) {
  Sandbox box;
  for (const char* type : {"rul", "lex", "pai"}) {
    box.copy_from_source(std::string("examples/english.") + type, std::string("english.") + type);
  }
  std::vector<std::string> lexical;
  std::vector<std::string> surface;
  read_pairs(box, lexical, surface);
  ASSERT_GT(surface.size(), 100u);
  box.write("words.txt", form_lines(surface, 1500, "Bad"));
  box.write("lexforms.txt", form_lines(lexical, 1500, "Bad"));
  const ThreadedRun one = expect_same_on_any_thread_count(
      box, {"-r", "english", "-l", "english"},
      {"log session.log", "file recognize words.txt rec.out", "file generate lexforms.txt gen.out",
       "file recognize words.txt", "close"},
      {"rec.out", "gen.out", "session.log"});
  // The run covered what it should: results, and refusals on the screen
  // and in the log.
  EXPECT_NE(one.files[0].find("try+ed     try(V)+PAST"), std::string::npos);
  EXPECT_EQ(count_occurrences(one.transcript.err, "\nERROR 800:\n    Form [ Bad5 ]"), 3u);
  EXPECT_EQ(count_occurrences(one.files[2], "Form [ Bad5 ] contains character not in alphabet: B\n"), 3u);
}

// A language whose generator cuts a loop (WARNING 805) and, under SET
// MAXIMUM 3, stops at three results (WARNING 806).
constexpr const char* kLoopRules =
    "ALPHABET a y\nNULL 0\nANY @\nBOUNDARY #\n"
    "RULE \"Pairs\" 1 3\n a 0 #\n a y #\n 1: 1 1 1\n"
    "RULE \"Toggle\" 2 2\n 0 @\n y @\n 1: 2 1\n 2: 1 1\nEND\n";

TEST(FileThreads, MessagesAboutAFormStayWithItsRecord) {
  Sandbox box;
  box.write("loop.rul", kLoopRules);
  box.write("forms.txt", form_lines({"a", "aa", "aaa"}, 600, "Q"));
  const std::vector<std::string> commands{
      "log session.log", "file generate forms.txt gen.out", "set maximum 3",
      "file generate forms.txt cut.out", "file generate forms.txt", "close"};
  const ThreadedRun one = expect_same_on_any_thread_count(box, {"-r", "loop"}, commands,
                                                  {"gen.out", "cut.out", "session.log"});
  const std::string& screen = one.transcript.err;
  EXPECT_GT(count_occurrences(screen, "\nWARNING 805:\n    Search for [ aa ]"), 100u);
  EXPECT_GT(count_occurrences(screen, "\nWARNING 806:\n    Search for [ aa ] stopped at 3 results"), 100u);
  EXPECT_GT(count_occurrences(screen, "\nERROR 800:\n    Form [ Q"), 30u);
  // The first form, "a", cuts a loop: its warning opens the first run.
  EXPECT_NE(screen.find("VELDARIN>\n\nWARNING 805:\n    Search for [ a ] repeats a loop"), std::string::npos);
}

TEST(FileThreads, UnreadableLinesOfAUtf8LanguageAreReportedBetweenTheRightRecords) {
  Sandbox box;
  for (const char* type : {"rul", "lex"}) {
    box.copy_from_source(std::string("examples/harmony.") + type, std::string("harmony.") + type);
  }
  std::string words;
  for (int i = 0; i < 400; ++i) {
    words += i % 29 == 3 ? "kyl\xE4\n" : i % 31 == 7 ? "stra\xC3\x9F" "e\n" : "talossa\nkyl\xC3\xA4ss\xC3\xA4\n";
  }
  box.write("words.txt", words);
  const ThreadedRun one = expect_same_on_any_thread_count(
      box, {"-r", "harmony", "-l", "harmony"},
      {"log session.log", "file recognize words.txt out.txt", "close"}, {"out.txt", "session.log"});
  EXPECT_NE(one.transcript.err.find("\nERROR 121 on line 7 of words.txt:\n    Input line is not valid UTF-8\n\n"),
            std::string::npos);
  EXPECT_GT(count_occurrences(one.transcript.err, "\nERROR 800:\n    Form [ straße ]"), 10u);
  EXPECT_NE(one.files[0].find("kyl\xC3\xA4+ssA     village+INE"), std::string::npos);
}

// A trace is written while its search runs, so a traced FILE runs on one
// thread whatever -j says.
TEST(FileThreads, ATracedRunIsTheOneThreadRun) {
  Sandbox box;
  batch::write_tiny_language(box);
  std::string forms;
  for (int i = 0; i < 200; ++i) forms += i % 2 == 0 ? "ab\n" : "c\n";
  box.write("forms.txt", forms);
  const ThreadedRun one = expect_same_on_any_thread_count(
      box, batch::tiny_options(),
      {"set tracing 1", "file recognize forms.txt", "set tracing 2", "file recognize forms.txt rec.out"},
      {"rec.out"});
  EXPECT_GT(count_occurrences(one.transcript.err, "RESULT = a+b"), 199u);
}

TEST(FileThreads, OutputsAndLogsThatCannotBeWrittenFailAsOnOneThread) {
  Sandbox box;
  batch::write_tiny_language(box);
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "a+b\n";
  box.write("many.txt", many);
  box.write("two.txt", "a\nc\n");
  const ThreadedRun one = expect_same_on_any_thread_count(
      box, batch::tiny_options(),
      {"file recognize many.txt /dev/full", "file generate two.txt /dev/full", "log /dev/full",
       "file generate many.txt many.out", "recognize a"},
      {"many.out"});
  const std::string& screen = one.transcript.err;
  EXPECT_EQ(count_occurrences(screen, "\nERROR 117:\n    Cannot write output file /dev/full"), 2u);
  EXPECT_EQ(count_occurrences(screen, "\nRETURNING TO VELDARIN COMMAND PROCESSING\n"), 1u);
  EXPECT_EQ(count_occurrences(screen, "\nERROR 118:\n    Cannot write log file /dev/full"), 1u);
  EXPECT_EQ(count_occurrences(one.files[0], "a+b\n"), 3000u);
}

TEST(FileThreads, CtrlCLeavesWholeRecordsAndEveryOneBeforeTheCut) {
  Sandbox box;
  batch::write_tiny_language(box);
  // The refused forms first: their messages fill the screen's buffer, so
  // the screen reaches the test, and the interrupt the run, early.
  constexpr int kRefused = 1200;
  constexpr int kForms = 1000000;
  std::string lines;
  lines.reserve(8 * kRefused + 2 * kForms);
  for (int i = 0; i < kRefused; ++i) lines += "Q" + std::to_string(i) + "\n";
  for (int i = 0; i < kForms; ++i) lines += "a\n";
  box.write("many.txt", lines);
  box.write("forms.txt", "a\nc\n");
  const Transcript t = box.run_interrupted(
      {"-r", "tiny.rul", "-l", "tiny.lex", "-j", "3"},
      batch::commands_input({"file generate many.txt many.out", "file generate forms.txt gen.out"}),
      "Form [ Q500 ]", 1, std::chrono::seconds(60));
  EXPECT_EQ(t.status, 0);
  const std::string returning = "\nRETURNING TO VELDARIN COMMAND PROCESSING\n";
  const std::size_t cut = t.err.find(returning);
  ASSERT_NE(cut, std::string::npos) << t.err.substr(0, 300);

  // The file holds the first records of the input, whole, and no more.
  const std::string written = box.read("many.out");
  std::string expected_file;
  std::string expected_screen;
  DotRow dots;
  int records = 0;
  for (int i = 0; expected_file.size() < written.size(); ++i) {
    const std::string form = i < kRefused ? "Q" + std::to_string(i) : "a";
    if (i < kRefused) {
      expected_screen += batch::error_message(800, "Form [ " + form + " ] contains character not in alphabet: Q");
    }
    expected_file += form + "\n" + batch::generated(i < kRefused ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{"a"});
    expected_screen += dots.next();
    ++records;
  }
  ASSERT_EQ(written, expected_file);
  EXPECT_LT(records, kRefused + kForms) << "the run ended before the interrupt";
  // The screen shows those records' messages and dots, then the return.
  const std::string head = batch::tiny_preamble() + batch::kPrompt;
  ASSERT_TRUE(t.err.starts_with(head));
  EXPECT_EQ(t.err.substr(head.size(), cut - head.size()), expected_screen);
  EXPECT_EQ(box.read("gen.out"), "a\n" + batch::generated({"a"}) + "c\n" + batch::generated({"c", "b"}));
  EXPECT_TRUE(t.err.ends_with(returning + batch::kPrompt + batch::dots(2) + "\n" + batch::kPrompt));
}

TEST(FileThreads, TheThreadCountIsCheckedAtTheCommandPromptToo) {
  Sandbox box;
  const Transcript t = box.run({"-j", "0"}, "quit\n");
  EXPECT_EQ(t.status, 2);
  EXPECT_NE(t.err.find("veldarin: invalid number of threads -- 0\n"), std::string::npos) << t.err;
}

// A real grammar, when the shared bench folder is there: the expected files
// byte for byte on four threads, and the screen and log of one thread.
TEST(FileThreads, TheKyrgyzGrammarGivesTheExpectedFilesOnAnyThreadCount) {
  const std::filesystem::path dir = bench_folder() / "kir";
  if (!std::filesystem::exists(dir / "lang.rul")) {
    GTEST_SKIP() << "no benchmark grammar at " << dir.string();
  }
  Sandbox box;
  const std::string words = (dir / "words.txt").string();
  const std::string lexforms = (dir / "lexforms.txt").string();
  const std::vector<std::string> commands{"log session.log", "file recognize " + words + " recognize.out",
                                          "file generate " + lexforms + " generate.out", "close"};
  const std::vector<std::string> args{"-r", (dir / "lang.rul").string(), "-l", (dir / "lang.lex").string()};
  const std::vector<std::string> written{"recognize.out", "generate.out", "session.log"};
  const ThreadedRun one = run_with_threads(box, args, "1", commands, written);
  const ThreadedRun four = run_with_threads(box, args, "4", commands, written);
  EXPECT_EQ(four.files[0], file_text(dir / "recognize.expected"));
  EXPECT_EQ(four.files[1], file_text(dir / "generate.expected"));
  EXPECT_EQ(four.files, one.files);
  EXPECT_EQ(four.transcript.err, one.transcript.err);
  EXPECT_EQ(four.transcript.status, 0);
}

}  // namespace
}  // namespace veldarin::testing
