// The lexicon's lookahead is built once and read by every thread that
// recognizes: worker threads neither build their own copy nor keep one that
// a new lexicon has replaced.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/recognizer.h"
#include "engine/state_table.h"
#include "lexicon/lexicon_reader.h"
#include "rules/rules_reader.h"
#include "tests/harness/stderr_capture.h"

namespace veldarin {
namespace {

const std::string kExamples = std::string(VELDARIN_SOURCE_DIR) + "/examples/";

void load_english(Language& language) {
  testing::StderrCapture capture;
  ASSERT_EQ(load_rules((kExamples + "english.rul").c_str(), language, ';'), 0) << capture.take();
  ASSERT_EQ(load_lexicon((kExamples + "english.lex").c_str(), language, ';'), 0) << capture.take();
}

// Recognizes `form` on `count` new threads; returns the lookahead each used.
std::vector<const LexiconLookahead*> lookaheads_of_threads(const Language& language, const char* form, int count,
                                                          const ResultList& expected) {
  std::vector<const LexiconLookahead*> used(static_cast<std::size_t>(count), nullptr);
  std::vector<ResultList> found(used.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < used.size(); ++i) {
    threads.emplace_back([&, i] {
      found[i] = recognize(form, language, false, 0);
      used[i] = search_context().lookahead.get();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const ResultList& results : found) {
    EXPECT_EQ(results.size(), expected.size());
    for (std::size_t r = 0; r < results.size() && r < expected.size(); ++r) EXPECT_EQ(results[r].gloss, expected[r].gloss);
  }
  return used;
}

TEST(SharedLookahead, EveryThreadReadsTheOneCopyOfItsLexicon) {
  Language language;
  load_english(language);
  const ResultList expected = recognize("tries", language, false, 0);
  ASSERT_EQ(expected.size(), 2u);
  const LexiconLookahead* first = search_context().lookahead.get();
  ASSERT_NE(first, nullptr);
  for (const LexiconLookahead* used : lookaheads_of_threads(language, "tries", 4, expected)) EXPECT_EQ(used, first);

  // A lexicon loaded again is another lexicon: the threads build one new
  // copy for it and share that.
  load_english(language);
  const std::vector<const LexiconLookahead*> renewed = lookaheads_of_threads(language, "tries", 4, expected);
  ASSERT_NE(renewed[0], nullptr);
  EXPECT_TRUE(renewed[0]->serves(language, *language.lexicon));
  for (const LexiconLookahead* used : renewed) EXPECT_EQ(used, renewed[0]);
  EXPECT_FALSE(first->serves(language, *language.lexicon));
}

}  // namespace
}  // namespace veldarin
