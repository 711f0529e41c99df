// The real grammars' twolc rules compiled at load, with their lexc
// lexicons: generating each lexical form of lexforms.txt gives exactly the
// surface forms the reference toolkit gave (generate.expected.tsv), and
// recognizing each word of words.txt exactly its set of analyses
// (analyses.expected.tsv). Skips when the benchmark folder is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"

namespace veldarin::testing {
namespace {

using FormSets = std::map<std::string, std::set<std::string>>;

// "form<TAB>result" lines (with --recognize "form<TAB>lexical<TAB>gloss",
// the gloss taken when `column` is 2); a form's results end with an empty
// line, and a form without results has an empty result. An expected file
// lists all of a form's results on its line.
FormSets read_results(const std::string& text, bool expected_file, int column = 1) {
  FormSets sets;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string form, result;
    std::getline(fields, form, '\t');
    std::set<std::string>& results = sets[form];
    if (!expected_file) {
      for (int skip = 1; skip < column; ++skip) std::getline(fields, result, '\t');
    }
    while (std::getline(fields, result, '\t')) {
      if (!result.empty()) results.insert(result);
      if (!expected_file) break;
    }
  }
  return sets;
}

bool has_space(const std::set<std::string>& forms) {
  for (const std::string& form : forms) {
    if (form.find(' ') != std::string::npos) return true;
  }
  return false;
}

class TwolcBench : public ::testing::TestWithParam<const char*> {};

TEST_P(TwolcBench, GeneratesTheReferenceSurfaceForms) {
  const std::string language = GetParam();
  const std::filesystem::path source = bench_folder() / language / "source";
  if (!std::filesystem::exists(source / (language + ".twol"))) {
    GTEST_SKIP() << "no benchmark grammar at " << source.string();
  }
  Sandbox box;
  const std::string lexforms = file_text(source / "lexforms.txt");
  const Transcript run = box.run({"-q", "-r", (source / (language + ".twol")).string(), "-l",
                                  (source / (language + ".lexc")).string(), "--generate"},
                                 lexforms, {"XDG_CACHE_HOME=" + box.path("cache")});
  const FormSets got = read_results(run.out, false);
  const FormSets expected = read_results(file_text(source / "generate.expected.tsv"), true);
  std::istringstream forms(lexforms);
  int compared = 0;
  for (std::string form; std::getline(forms, form);) {
    const auto wanted = expected.find(form);
    ASSERT_NE(wanted, expected.end()) << form;
    // lexforms.txt writes a lexical form without its blank symbols, so a
    // form whose surface holds a blank cannot be generated from it.
    if (has_space(wanted->second)) continue;
    const auto found = got.find(form);
    EXPECT_EQ(found == got.end() ? std::set<std::string>{} : found->second, wanted->second)
        << "lexical form " << form;
    ++compared;
  }
  EXPECT_GT(compared, 500);
}

TEST_P(TwolcBench, RecognizesTheReferenceAnalyses) {
  const std::string language = GetParam();
  const std::filesystem::path source = bench_folder() / language / "source";
  if (!std::filesystem::exists(source / (language + ".twol"))) {
    GTEST_SKIP() << "no benchmark grammar at " << source.string();
  }
  Sandbox box;
  const std::string words = file_text(source / "words.txt");
  const Transcript run = box.run({"-q", "-r", (source / (language + ".twol")).string(), "-l",
                                  (source / (language + ".lexc")).string(), "--recognize"},
                                 words, {"XDG_CACHE_HOME=" + box.path("cache")});
  const FormSets got = read_results(run.out, false, 2);
  const FormSets expected = read_results(file_text(source / "analyses.expected.tsv"), true);
  std::istringstream lines(words);
  int compared = 0;
  for (std::string word; std::getline(lines, word);) {
    if (word.find(' ') != std::string::npos) continue;  // a blank splits a line into two words
    const auto wanted = expected.find(word);
    const auto found = got.find(word);
    EXPECT_EQ(found == got.end() ? std::set<std::string>{} : found->second,
              wanted == expected.end() ? std::set<std::string>{} : wanted->second)
        << "word " << word;
    ++compared;
  }
  EXPECT_GT(compared, 1000);
}

INSTANTIATE_TEST_SUITE_P(Languages, TwolcBench, ::testing::Values("kir", "tat"));

}  // namespace
}  // namespace veldarin::testing
