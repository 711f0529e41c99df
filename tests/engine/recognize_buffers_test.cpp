// The recognizer's buffers outlive a call: what one word leaves in them,
// grown, interrupted or cut short by LIMIT, never shows in the next word's
// results. And the search refuses a lexicon that no load has prepared.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "engine/recognizer.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "support/interrupt.h"
#include "tests/harness/stderr_capture.h"
#include "tests/lexicon/lexicon_test_language.h"

namespace veldarin {
namespace {

using testing::StderrCapture;
using Analyses = std::vector<std::pair<std::string, std::string>>;

const std::string kLongStem(600, 'a');
const std::string kLongGloss(400, 'G');

class RecognizeBuffersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The suffix language's lexicon with one long stem that has a long gloss.
    std::string text = testing::kSuffixLexicon;
    text.insert(text.find("LEXICON Number"),
                "LEXICON INITIAL\n" + kLongStem + " Nominal \"" + kLongGloss + "\"\n");
    const std::string path = folder_.write("buffers.lex", text);
    StderrCapture capture;
    const int status = load_lexicon(path.c_str(), language_, ';');
    const std::string screen = capture.take();
    ASSERT_EQ(status, 0) << screen;
  }

  Analyses run(const std::string& form, bool limit = false) {
    StderrCapture capture;
    const ResultList results = recognize(form, language_, limit, 0);
    screen_ = capture.take();
    Analyses out;
    for (const Result& r : results) out.emplace_back(r.form, r.gloss);
    return out;
  }

  testing::LexiconFolder folder_;
  Language language_ = testing::suffix_language();
  std::string screen_;
};

TEST_F(RecognizeBuffersTest, LongWordsBetweenShortOnesLeaveNothingBehind) {
  const Analyses minds{{"minds", "mind(N)+PL"}, {"minds", "mind(V)+3SG"}};
  const Analyses long_plural{{kLongStem + "s", kLongGloss + "+PL"}};
  // Each round: a short word, the long one that grows every buffer, short
  // words again, LIMIT cutting a search short, and the long word once more.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(run("minds"), minds);
    EXPECT_EQ(run(kLongStem + "s"), long_plural);
    EXPECT_EQ(run("fox"), (Analyses{{"fox", "fox(N)+SG"}}));
    EXPECT_EQ(run("go", true), (Analyses{{"go", "go(V)"}}));
    EXPECT_EQ(run("moving"), (Analyses{{"moveing", "move(V)+PROG"}}));
    EXPECT_EQ(run(kLongStem + "es"), Analyses{});
    EXPECT_EQ(run(""), Analyses{});
    EXPECT_EQ(run("minds"), minds);
    EXPECT_EQ(run(kLongStem), (Analyses{{kLongStem, kLongGloss + "+SG"}}));
  }
  EXPECT_EQ(screen_, "");
}

TEST_F(RecognizeBuffersTest, AnInterruptedWordLeavesNothingForTheNext) {
  EXPECT_EQ(run(kLongStem + "s").size(), 1u);
  install_interrupt_handler();
  std::raise(SIGINT);
  {
    StderrCapture capture;
    EXPECT_THROW(recognize(kLongStem + "s", language_, false, 0), Interrupted);
    capture.take();
  }
  clear_interrupt();
  EXPECT_EQ(run("cats"), (Analyses{{"cats", "cat(N)+PL"}}));
  EXPECT_EQ(run("go"), (Analyses{{"go", "go(V)"}, {"go", "go(ADV)"}}));
}

TEST(RecognizeUnpreparedLexicon, ReportsAnInvalidLexiconAndFindsNothing) {
  // Built by hand and never frozen, as no load would leave it.
  Language language = testing::suffix_language();
  language.lexicon = std::make_shared<Lexicon>();
  Lexicon& lexicon = *language.lexicon;
  lexicon.initial = add_sublexicon("INITIAL", lexicon);
  lexicon.entries.push_back(LexicalEntry{"go", kNone, "go", kNone});
  lexicon.sublexicons[0].root = insert_form(lexicon, kNone, "go", 0, append_entry, kMaxTreeDepth);
  {
    StderrCapture capture;
    EXPECT_TRUE(recognize("go", language, false, 0).empty());
    EXPECT_EQ(capture.take(), "\nERROR 802:\n    Invalid lexicon for recognizer\n\n");
  }
  freeze_lexicon(lexicon);
  StderrCapture capture;
  const ResultList results = recognize("go", language, false, 0);
  EXPECT_EQ(capture.take(), "");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].form, "go");
}

}  // namespace
}  // namespace veldarin
