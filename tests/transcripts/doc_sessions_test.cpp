// The session transcripts of README.md and doc/*.md run against the program,
// so that the documents cannot drift from it. Every Markdown file there is
// read at run time: a new document is checked without any change here.
//
// The conventions a document follows:
// - A session is a fenced block (```) holding a line that starts with the
//   prompt "VELDARIN>". The text after the prompt is what was typed; the
//   lines up to the next prompt are the program's answer, exactly.
// - The line just before the block says how the program was started:
//     <!-- session: OPTIONS -->
//   runs `veldarin -q OPTIONS` and compares what the session shows after
//   the start-up (the LOAD lines that -r and -l echo are not part of it).
//   A block whose first line is "$ veldarin OPTIONS" (or any program path)
//   needs no such line: it shows the start-up too, banner and all, and its
//   first prompt lines are the LOAD lines the start-up writes for -r and -l.
// - After "VELDARIN>take FILE", as many prompt lines as FILE has commands
//   are the ones TAKE shows as it runs them, not typed.
// - A session that cannot run as it stands (a terminal, Ctrl-C, a program of
//   the reader's) is marked instead, with the reason, which the test prints:
//     <!-- session not run: REASON -->
//   A session with neither mark fails the test, so none is skipped silently.
// - Each document runs in a folder of its own holding the files of
//   examples/, both at the top and under examples/. The sessions of a
//   document run in order in that folder, so files they write stay for the
//   later ones. A file a session needs is given by a comment,
//     <!-- file: NAME
//     its lines
//     -->
//   or by "<!-- file: NAME -->" on the line before a fenced block, whose text
//   is then the file (the block stays visible to the reader).
// - The session ends with QUIT when it does not end itself.
// - Lines are compared without the blanks at their ends, and an answer
//   without the empty lines at its end, which a reader cannot see.
// - The sub-prompts generator>> and recognizer>> take typed lines too.
// - A block whose last line is "..." shows the beginning of the session's
//   screen only: it is compared up to there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/transcript.h"

namespace veldarin::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrompt = "VELDARIN>";
// The prompts after which a line is typed: the command prompt, and those of
// GENERATE and RECOGNIZE without a form.
constexpr std::string_view kPrompts[] = {kPrompt, "generator>>", "recognizer>>"};

std::string_view prompt_of(const std::string& line) {
  for (const std::string_view prompt : kPrompts) {
    if (line.starts_with(prompt)) return prompt;
  }
  return {};
}

// The screen as a reader compares it: no blanks at the ends of lines, and
// no empty lines at the end of an answer (before a prompt or the end).
std::string as_read(const std::string& screen) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < screen.size()) {
    std::size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    std::string line = screen.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!prompt_of(line).empty()) {
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
    }
    lines.push_back(line);
    at = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> read_lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// README.md and every doc/*.md, in name order.
std::vector<fs::path> documents() {
  const fs::path top(VELDARIN_SOURCE_DIR);
  std::vector<fs::path> files{top / "README.md"};
  std::vector<fs::path> docs;
  for (const fs::directory_entry& entry : fs::directory_iterator(top / "doc")) {
    if (entry.path().extension() == ".md") docs.push_back(entry.path());
  }
  std::sort(docs.begin(), docs.end());
  files.insert(files.end(), docs.begin(), docs.end());
  return files;
}

// What the comment on the line before a block says.
std::string mark_value(const std::string& line, std::string_view kind) {
  const std::string head = "<!-- " + std::string(kind);
  if (!line.starts_with(head) || !line.ends_with("-->")) return {};
  std::string value = line.substr(head.size(), line.size() - head.size() - 3);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  while (!value.empty() && value.front() == ' ') value.erase(value.begin());
  return value.empty() ? std::string(" ") : value;
}

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class DocumentRun {
 public:
  explicit DocumentRun(const fs::path& document) : name_(document.filename().string()) {
    const fs::path examples = fs::path(VELDARIN_SOURCE_DIR) / "examples";
    fs::create_directories(box_.path("examples"));
    for (const fs::directory_entry& entry : fs::directory_iterator(examples)) {
      const std::string file = entry.path().filename().string();
      box_.copy_from_source("examples/" + file, file);
      box_.copy_from_source("examples/" + file, "examples/" + file);
    }
    lines_ = read_lines(document);
    if (document.filename() == "README.md") return;
    name_ = "doc/" + name_;
  }

  void run() {
    std::size_t ran = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string& line = lines_[i];
      if (line.starts_with("<!-- file: ") && !line.ends_with("-->")) {
        i = write_commented_file(i);
        continue;
      }
      if (!line.starts_with("```")) continue;
      const std::size_t end = closing_fence(i);
      const std::vector<std::string> block(lines_.begin() + static_cast<long>(i) + 1,
                                           lines_.begin() + static_cast<long>(end));
      const std::string before = i > 0 ? lines_[i - 1] : "";
      if (const std::string file = mark_value(before, "file:"); !file.empty()) write_block_file(file, block);
      if (is_session(block)) {
        ran += run_block(i + 1, before, block);
      }
      i = end;
    }
    std::cout << name_ << ": " << ran << " sessions run, " << not_run_ << " not run\n";
  }

 private:
  std::size_t closing_fence(std::size_t open) const {
    for (std::size_t j = open + 1; j < lines_.size(); ++j) {
      if (lines_[j].starts_with("```")) return j;
    }
    ADD_FAILURE() << name_ << ":" << open + 1 << ": a fenced block that never closes";
    return lines_.size();
  }

  static bool is_session(const std::vector<std::string>& block) {
    return std::any_of(block.begin(), block.end(), [](const std::string& l) { return l.starts_with(kPrompt); });
  }

  std::size_t write_commented_file(std::size_t at) {
    const std::string name = lines_[at].substr(std::string("<!-- file: ").size());
    std::string content;
    std::size_t j = at + 1;
    for (; j < lines_.size() && lines_[j] != "-->"; ++j) content += lines_[j] + "\n";
    box_.write(name, content);
    return j;
  }

  void write_block_file(const std::string& name, const std::vector<std::string>& block) {
    std::string content;
    for (const std::string& l : block) content += l + "\n";
    box_.write(name, content);
  }

  // The command lines of the command file `name` (.tak added to a name
  // without a period), which TAKE shows after prompts as it runs them.
  std::size_t commands_in(std::string name) const {
    if (name.find('.') == std::string::npos) name += ".tak";
    if (!box_.exists(name)) return 0;
    std::size_t count = 0;
    std::istringstream in(box_.read(name));
    for (std::string line; std::getline(in, line);) {
      const std::size_t start = line.find_first_not_of(" \t");
      count += start != std::string::npos && line[start] != ';';
    }
    return count;
  }

  // Runs one session; returns 1 when it ran.
  std::size_t run_block(std::size_t first_line, const std::string& before, const std::vector<std::string>& block) {
    const std::string where = name_ + ":" + std::to_string(first_line);
    if (const std::string reason = mark_value(before, "session not run:"); !reason.empty()) {
      std::cout << where << ": session not run: " << reason << "\n";
      ++not_run_;
      return 0;
    }
    std::vector<std::string> args;
    std::size_t from = 0;
    const bool shows_start = !block.empty() && block[0].starts_with("$ ");
    std::size_t start_up_loads = 0;  // prompt lines the program writes itself (start-up, TAKE)
    if (shows_start) {
      args = words_of(block[0].substr(2));
      args.erase(args.begin());  // the program's own path
      from = 1;
      start_up_loads = static_cast<std::size_t>(std::count(args.begin(), args.end(), "-r") +
                                                std::count(args.begin(), args.end(), "-l"));
    } else {
      const std::string options = mark_value(before, "session:");
      if (options.empty()) {
        ADD_FAILURE() << where << ": a session with neither <!-- session: OPTIONS --> nor "
                      << "<!-- session not run: REASON --> on the line before it";
        return 0;
      }
      args = words_of(options);
      args.insert(args.begin(), "-q");
    }
    std::string typed, expected;
    bool ended = false;
    const bool elided = block.back() == "...";
    for (std::size_t k = from; k < block.size() - (elided ? 1 : 0); ++k) {
      const std::string& l = block[k];
      const std::string_view prompt = prompt_of(l);
      if (prompt.empty() || (prompt == kPrompt && start_up_loads > 0 && start_up_loads--)) {
        expected += l + "\n";
        continue;
      }
      const std::string command = l.substr(prompt.size());
      typed += command + "\n";
      expected += std::string(prompt) + "\n";
      const std::vector<std::string> words = words_of(command);
      std::string first = words.empty() ? "" : words[0];
      std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::toupper(c); });
      ended = first == "QUIT" || first == "EXIT";
      if (first == "TAKE" && words.size() > 1) start_up_loads += commands_in(words[1]);
    }
    if (!ended) {
      typed += "quit\n";
      if (!elided) expected += std::string(kPrompt) + "\n";
    }
    std::string start;
    // Compiled twolc rules are cached in the document's folder, not the user's.
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + box_.path(".cache")};
    if (!shows_start) start = box_.run(args, "quit\n", env).err;
    if (start.ends_with(std::string(kPrompt) + "\n")) start.resize(start.size() - kPrompt.size() - 1);
    const Transcript t = box_.run(args, typed, env);
    const std::string shown = as_read(t.err);
    const std::string written = as_read(start + expected);
    if (elided) {
      EXPECT_EQ(shown.substr(0, written.size()), written) << where << ": the session as the program begins it";
    } else {
      EXPECT_EQ(shown, written) << where << ": the session as the program runs it";
    }
    return 1;
  }

  std::string name_;
  std::vector<std::string> lines_;
  Sandbox box_;
  std::size_t not_run_ = 0;
};

TEST(DocSessions, EverySessionInTheDocumentsRunsAsWritten) {
  for (const fs::path& document : documents()) {
    SCOPED_TRACE(document.filename().string());
    DocumentRun(document).run();
  }
}

}  // namespace
}  // namespace veldarin::testing
