// Rule pictures.
#include "commands/rule_picture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commands/settings.h"
#include "rules/language.h"
#include "support/file_handle.h"
#include "support/messages.h"
#include "support/output.h"

// The process environment, handed to posix_spawnp so that dot runs with the same environment as
// this program.
extern char** environ;

namespace veldarin {
namespace {

// `text` as the inside of a DOT string.
std::string dot_escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // A quote or backslash gets a backslash before it, so a"b becomes a\"b and the label cannot
    // end the DOT string early.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Runs dot on `dot_file`, writing `svg_file`; true when it succeeded. The
// names go to the program as they are, through no shell.
bool run_dot(const std::string& dot_file, const std::string& svg_file) {
  // The output name follows -o and the input DOT file comes last.
  std::vector<std::string> words{"dot", "-Tsvg", "-o", svg_file, dot_file};
  std::vector<char*> argv;
  // posix_spawnp takes non-const char pointers, so they point into `words`, which lives until the
  // call returns; the list must end with nullptr.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "dot", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // A wait interrupted by a signal is retried; any other wait failure counts as dot not having
  // run.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // Success requires a normal exit with status 0, so a crash or kill by a signal counts as
  // failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string rule_dot(int number, const Language& language) {
  // Rule numbers count from 1, so rule 1 is rules[0]; the caller must pass a number from 1 to the
  // rule count.
  const Rule& rule = language.rules[static_cast<std::size_t>(number - 1)];
  const CharacterTable& characters = language.characters;
  std::string text = "digraph \"rule " + std::to_string(number) + ": " + dot_escaped(characters.spelled(rule.name)) +
                     "\" {\n  rankdir=LR;\n  node [shape=circle];\n  start [shape=point];\n  start -> 1;\n";
  for (int state = 1; state <= rule.state_count; ++state) {
    // States run from 1 and final_states is indexed by state - 1; any nonzero entry marks a final
    // state.
    const bool final = rule.final_states[static_cast<std::size_t>(state - 1)] != 0;
    text += "  " + std::to_string(state) + (final ? " [shape=doublecircle];\n" : ";\n");
  }
  for (int state = 1; state <= rule.state_count; ++state) {
    // Targets in ascending order, each with its columns in rule order.
    std::map<int, std::string> labels;
    for (const Column& column : rule.columns) {
      const int next = column.next_state[static_cast<std::size_t>(state - 1)];
      if (next == 0) continue;
      // Columns that lead to the same target share one edge. For example, in state 2 the columns
      // a:a and b:b going to 3 and c:c going to 1 give the edges 2 -> 1 "c:c" and 2 -> 3 "a:a,
      // b:b".
      std::string& label = labels[next];
      if (!label.empty()) label += ", ";
      label += characters.spelled(column.lexical_text) + ":" + characters.spelled(column.surface_text);
    }
    for (const auto& [next, label] : labels) {
      text += "  " + std::to_string(state) + " -> " + std::to_string(next) + " [label=\"" + dot_escaped(label) + "\"];\n";
    }
  }
  return text + "}\n";
}

void show_rule_picture(int number, const char* file) {
  const std::string text = rule_dot(number, language());
  if (file == nullptr) {
    write_screen(text);
    return;
  }
  const std::string dot_file(file);
  {
    FileHandle out(std::fopen(dot_file.c_str(), "w"));
    if (!out || std::fputs(text.c_str(), out.get()) < 0) {
      report_message(836, no_place(), number, dot_file.c_str());
      return;
    }
    // The stream is closed explicitly so that a write error that shows only when the buffer is
    // flushed still gives ERROR 836.
    if (close_stream(out.release()) != 0) {
      report_message(836, no_place(), number, dot_file.c_str());
      return;
    }
  }
  // "r.dot" becomes "r.svg", and "r" becomes "r.svg". A name already ending in .svg gives the same
  // name, so dot is skipped rather than overwriting its own input.
  const std::string svg_file = std::filesystem::path(dot_file).replace_extension(".svg").string();
  if (svg_file != dot_file && run_dot(dot_file, svg_file)) {
    print_screen("Rule %d written to %s and %s\n", number, dot_file.c_str(), svg_file.c_str());
  } else {
    print_screen("Rule %d written to %s (no SVG: Graphviz dot did not run)\n", number, dot_file.c_str());
  }
}

}  // namespace veldarin
