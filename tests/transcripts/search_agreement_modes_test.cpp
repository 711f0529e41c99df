// The ways a corpus is recognized agree, over random small grammars and forms
// from every input class (fuzz/search_agreement.h): the pipeline mode at -j 1
// and -j 4, FILE RECOGNIZE at the prompt at -j 1 and -j 4, and the traced
// search run in this process, which takes none of the untraced shortcuts.
// Results, their order and repeats must be the same everywhere, and the
// messages (ERROR 800 for a refused form, WARNINGs 805 and 806) the same in
// both modes; --compare recognize, given those results as test data, agrees
// with every group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/recognizer.h"
#include "fuzz/search_agreement.h"
#include "lexicon/lexicon_reader.h"
#include "rules/rules_reader.h"
#include "tests/harness/stderr_capture.h"
#include "tests/harness/transcript.h"

namespace veldarin::testing {
namespace {

using agreement::FormClass;

constexpr int kGrammars = 12;
constexpr int kFormsPerClass = 5;

// One form's results: (lexical form, gloss) in order.
using Record = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// The runs of lines that empty lines part: one for each form.
std::vector<std::vector<std::string>> blocks_of(const std::string& text) {
  std::vector<std::vector<std::string>> blocks;
  bool open = false;
  for (const std::string& line : lines_of(text)) {
    if (line.empty()) {
      open = false;
      continue;
    }
    if (!open) blocks.emplace_back();
    open = true;
    blocks.back().push_back(line);
  }
  return blocks;
}

// "form\tresult\tgloss" lines, or "form\t" alone, each form's ended by an
// empty line.
std::vector<Record> pipeline_records(const std::string& out) {
  std::vector<Record> records;
  for (const std::vector<std::string>& block : blocks_of(out)) {
    records.push_back({block.front().substr(0, block.front().find('\t')), {}});
    for (const std::string& line : block) {
      const std::size_t tab = line.find('\t');
      if (tab + 1 == line.size()) continue;
      const std::size_t second = line.find('\t', tab + 1);
      records.back().second.emplace_back(line.substr(tab + 1, second - tab - 1), line.substr(second + 1));
    }
  }
  return records;
}

// The form, then "  result     gloss" lines or "  *** NONE ***", then an
// empty line.
std::vector<Record> file_records(const std::string& out) {
  std::vector<Record> records;
  for (const std::vector<std::string>& block : blocks_of(out)) {
    records.push_back({block.front(), {}});
    for (std::size_t i = 1; i < block.size(); ++i) {
      if (block[i] == "  *** NONE ***") continue;
      const std::size_t gap = block[i].find("     ", 2);
      records.back().second.emplace_back(block[i].substr(2, gap - 2), block[i].substr(gap + 5));
    }
  }
  return records;
}

// The numbered messages of a screen, each as its two first lines.
// The pipeline writes a message repeated within one form once, in the order
// first met, followed by "    (N times)"; it counts here as N messages.
std::vector<std::string> messages_of(const std::string& screen) {
  std::vector<std::string> messages;
  const std::vector<std::string> lines = lines_of(screen);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("ERROR ") || lines[i].starts_with("WARNING ")) {
      std::size_t times = 1;
      if (i + 2 < lines.size() && lines[i + 2].starts_with("    (") && lines[i + 2].ends_with(" times)")) {
        times = std::stoul(lines[i + 2].substr(5));
      }
      messages.insert(messages.end(), times, lines[i] + "\n" + (i + 1 < lines.size() ? lines[i + 1] : ""));
    }
  }
  return messages;
}

// The traced search of this process, at tracing 1 for long forms (the plain
// search keeps no dead set) and 2 for the others.
std::vector<Record> traced_records(const std::vector<std::string>& forms, const std::vector<FormClass>& kinds,
                                   const Language& language) {
  std::vector<Record> records;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    if (forms[i].empty()) continue;  // a blank line is no form
    StderrCapture capture;
    const ResultList results = recognize(forms[i], language, false, kinds[i] == FormClass::Long ? 1 : 2);
    capture.take();
    Record record{forms[i], {}};
    for (const Result& r : results) record.second.emplace_back(r.form, r.gloss);
    records.push_back(std::move(record));
  }
  return records;
}

TEST(SearchAgreementModes, PipelineAndFileAtOneAndFourThreadsAgreeWithTheTracedSearch) {
  agreement::SeededChoices choices(1718);
  int loaded = 0;
  std::size_t results = 0, messages = 0;
  for (int g = 0; g < kGrammars; ++g) {
    const agreement::Grammar grammar = agreement::random_grammar(choices);
    Sandbox box;
    box.write("g.rul", grammar.rules);
    box.write("g.lex", grammar.lexicon);
    Language language;
    {
      StderrCapture capture;
      if (load_rules(box.path("g.rul").c_str(), language, ';') != 0 ||
          load_lexicon(box.path("g.lex").c_str(), language, ';') != 0) {
        continue;
      }
    }
    ++loaded;
    std::vector<std::string> forms;
    std::vector<FormClass> kinds;
    std::string input;
    for (int k = 0; k < static_cast<int>(FormClass::Count); ++k) {
      for (int n = 0; n < kFormsPerClass; ++n) {
        kinds.push_back(static_cast<FormClass>(k));
        forms.push_back(agreement::random_form(choices, kinds.back()));
        input += forms.back() + "\n";
      }
    }
    box.write("forms.txt", input);
    const std::string context = "grammar " + std::to_string(g) + "\n" + grammar.rules + grammar.lexicon;

    const Transcript one = box.run({"-r", "g", "-l", "g", "--recognize"}, input);
    const Transcript four = box.run({"-r", "g", "-l", "g", "-j", "4", "--recognize"}, input);
    EXPECT_EQ(four.out, one.out) << context;
    EXPECT_EQ(four.err, one.err) << context;
    EXPECT_EQ(four.status, one.status) << context;

    const std::string session = "file recognize forms.txt out.txt\nquit\n";
    const Transcript file_one = box.run({"-q", "-r", "g", "-l", "g"}, session);
    const std::string out_one = box.read("out.txt");
    const Transcript file_four = box.run({"-q", "-j", "4", "-r", "g", "-l", "g"}, session);
    EXPECT_EQ(box.read("out.txt"), out_one) << context;
    EXPECT_EQ(file_four.err, file_one.err) << context;

    const std::vector<Record> piped = pipeline_records(one.out);
    EXPECT_EQ(file_records(out_one), piped) << context;
    // The pipeline gathers a form's repeated messages, so compare them as
    // collections.
    std::vector<std::string> file_messages = messages_of(file_one.err);
    std::vector<std::string> piped_messages = messages_of(one.err);
    std::sort(file_messages.begin(), file_messages.end());
    std::sort(piped_messages.begin(), piped_messages.end());
    EXPECT_EQ(file_messages, piped_messages) << context;
    EXPECT_EQ(traced_records(forms, kinds, language), piped) << context;
    // --compare recognize over the pipeline's results as test data: every
    // group agrees, a form without results as a group that expects nothing.
    // (A repeated result would stay unmatched by its one line: such forms
    // are left out.)
    std::string test_data;
    std::size_t groups = 0;
    for (const Record& r : piped) {
      auto sorted = r.second;
      std::sort(sorted.begin(), sorted.end());
      if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;
      test_data += r.first + "\n";
      for (const auto& [form, gloss] : r.second) test_data += form + " " + gloss + "\n";
      test_data += "\n";
      ++groups;
    }
    box.write("forms.rec", test_data);
    const Transcript compared = box.run({"-r", "g", "-l", "g", "--compare", "recognize", "forms.rec"});
    EXPECT_TRUE(compared.out.ends_with(std::to_string(groups) + " groups agreed, 0 did not\n"))
        << compared.out << context;
    EXPECT_EQ(compared.status, 0) << context;
    for (const Record& r : piped) results += r.second.size();
    messages += messages_of(one.err).size();
  }
  EXPECT_GT(loaded, kGrammars / 2);
  EXPECT_GT(results, 0u);
  EXPECT_GT(messages, 0u);
}

}  // namespace
}  // namespace veldarin::testing
