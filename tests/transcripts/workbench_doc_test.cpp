// The sessions shown in doc/workbench.md, run as they stand: a block that
// starts with "$ ./build/shell/veldarin ARGS" is a session at a terminal (its
// lines "VELDARIN>command" were typed) or, with "< FILE" or a pipeline option,
// a run whose standard error and output follow the command line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"

namespace veldarin::testing {
namespace {

// One run shown in the doc, with the command's words, the file named after "<", and every later
// line of the same fenced block.
struct DocRun {
  std::vector<std::string> args;
  std::string input_file;           // "< FILE", or empty
  std::vector<std::string> lines;   // the block after the command line
};

// Reads the text line by line. A line starting with three backticks switches between inside and
// outside a fenced block and closes the current run, so a run never spans two blocks. Inside a
// block, the first line with the command prefix opens a run. Every later line joins that run's
// lines, including further prefixed lines. Example: "$ ./build/shell/veldarin -r english < in.ana"
// gives args {"-r", "english"} and input_file "in.ana".
std::vector<DocRun> doc_runs(const std::string& text) {
  std::vector<DocRun> runs;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  DocRun* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      inside = !inside;
      current = nullptr;
      continue;
    }
    if (!inside) continue;
    const std::string prefix = "$ ./build/shell/veldarin ";
    if (current == nullptr && line.rfind(prefix, 0) == 0) {
      runs.emplace_back();
      current = &runs.back();
      std::istringstream words(line.substr(prefix.size()));
      for (std::string word; words >> word;) {
        // The word after "<" becomes the input file and is not passed as an argument.
        if (word == "<") {
          words >> current->input_file;
        } else {
          current->args.push_back(word);
        }
      }
      continue;
    }
    if (current != nullptr) current->lines.push_back(line);
  }
  return runs;
}

// Any argument starting with "--" makes the block a pipeline run, which is compared whole. Any
// other block is replayed as a terminal session.
bool is_pipeline(const DocRun& run) {
  for (const std::string& arg : run.args) {
    if (arg.rfind("--", 0) == 0) return true;
  }
  return false;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Drops trailing newlines until only one is left, so "a\n\n\n" becomes "a\n". A text without a
// trailing newline is returned unchanged.
std::string without_trailing_blank_lines(std::string text) {
  while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') text.pop_back();
  return text;
}

// The startup writes these prompts itself: they are not typed.
bool written_by_startup(const std::string& line) {
  // Such lines stay in the block but never become typed steps.
  return line.rfind("VELDARIN>LOAD RULES ", 0) == 0 || line.rfind("VELDARIN>LOAD LEXICON ", 0) == 0;
}

class WorkbenchDoc : public ::testing::Test {
 protected:
  // Each example file keeps its examples/ prefix in the sandbox.
  WorkbenchDoc() {
    for (const char* name : {"english.rul", "english.lex", "english.ana", "english.ptp", "english.why", "english.words"}) {
      box_.copy_from_source(std::string("examples/") + name, std::string("examples/") + name);
    }
  }

  // A pipeline run gets the named file's contents as standard input. Its standard error followed
  // by its standard output must match the block, apart from trailing blank lines. A terminal
  // session becomes steps, and each typed prompt line gives one step. That step pairs the text
  // expected before it (the previous line, a newline and the prompt) with what follows the
  // 9-character "VELDARIN>" plus a newline.
  void check(const DocRun& run) {
    if (is_pipeline(run)) {
      const std::string input = run.input_file.empty() ? "" : box_.read(run.input_file);
      const Transcript t = box_.run(run.args, input);
      EXPECT_EQ(without_trailing_blank_lines(t.err + t.out), without_trailing_blank_lines(joined(run.lines)));
      return;
    }
    std::vector<TerminalStep> steps;
    // When the first prompt opens the block, the first step expects "\n\nVELDARIN>".
    std::string previous = "\n";
    for (const std::string& line : run.lines) {
      if (line.rfind("VELDARIN>", 0) == 0 && !written_by_startup(line)) {
        steps.push_back({previous + "\nVELDARIN>", line.substr(9) + "\n"});
      }
      previous = line;
    }
    const Transcript t = box_.run_on_terminal_steps(run.args, steps, {"TERM=dumb", "HOME=" + box_.dir()});
    std::string screen = t.err;
    // Carriage returns from the terminal are removed before the screen is compared with the block.
    std::erase(screen, '\r');
    EXPECT_EQ(screen, joined(run.lines));
  }

  Sandbox box_;
};

TEST_F(WorkbenchDoc, EverySessionShownRunsAsShown) {
  const std::string text = file_text(std::filesystem::path(VELDARIN_SOURCE_DIR) / "doc" / "workbench.md");
  const std::vector<DocRun> runs = doc_runs(text);
  // Without this check, a doc in which no session is found would pass.
  ASSERT_FALSE(runs.empty());
  for (std::size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE("session " + std::to_string(k + 1) + " of doc/workbench.md");
    check(runs[k]);
  }
}

}  // namespace
}  // namespace veldarin::testing
