// The bundled example language (examples/english.*): it loads cleanly, shows
// each of its phenomena, and agrees completely with its own test data.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/harness/transcript.h"
#include "tests/transcripts/batch_language.h"

namespace veldarin::testing::batch {
namespace {

// Each test gets a Sandbox of its own holding copies of the example files, and starts the program
// with -r english -l english, so rules and lexicon are loaded before the first typed command.
class EnglishExample : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rules and lexicon, plus the test data that COMPARE GENERATE, COMPARE RECOGNIZE and
    // COMPARE PAIRS read (gen, rec, pai), each copied under its own name.
    for (const char* type : {"rul", "lex", "gen", "rec", "pai"}) {
      const std::string name = std::string("english.") + type;
      box_.copy_from_source("examples/" + name, name);
    }
  }

  Transcript run(const std::vector<std::string>& commands) const {
    return box_.run({"-r", "english", "-l", "english"}, commands_input(commands));
  }

  // The screen before the first typed command: the banner, then the LOAD lines the start-up echoes
  // for -r and -l, each followed by its loading message.
  static std::string preamble() {
    return std::string(kBanner) +
           "VELDARIN>LOAD RULES english.rul\n"
           "Rules being loaded from english.rul\n"
           "VELDARIN>LOAD LEXICON english.lex\n"
           "Lexicon being loaded from english.lex\n";
  }

  Sandbox box_;
};

TEST_F(EnglishExample, GeneratesEachPhenomenon) {
  // Each lexical form must generate exactly one surface form; for example stop+ed doubles the
  // consonant to give stopped, while hope+ing drops the e to give hoping.
  const struct {
    const char* lexical;
    const char* surface;
  } cases[] = {
      {"dog", "dog"},          {"dog+s", "dogs"},       {"box+s", "boxes"},
      {"church+s", "churches"}, {"try+s", "tries"},      {"try+ed", "tried"},
      {"try+ing", "trying"},    {"play+ed", "played"},   {"move+ing", "moving"},
      {"move+s", "moves"},      {"stop+ed", "stopped"},  {"hop+ing", "hopping"},
      {"hope+ing", "hoping"},   {"need+ed", "needed"},   {"jump+ed", "jumped"},
  };
  std::vector<std::string> commands;
  std::vector<std::string> answers;
  for (const auto& c : cases) {
    commands.push_back(std::string("generate ") + c.lexical);
    // Commands and answers are built in step, so the nth answer is compared with what the screen
    // shows after the nth command.
    answers.push_back(generated({c.surface}));
  }
  const Transcript t = run(commands);
  EXPECT_EQ(t.err, session_screen(preamble(), answers));
}

TEST_F(EnglishExample, RecognizesWithGlossesIncludingAmbiguousForms) {
  // stops gives two results with the same lexical form, one noun and one verb; stopp is no word
  // and gives an empty recognition.
  const Transcript t = run({"recognize dog", "recognize flies", "recognize stops", "recognize hoped",
                            "recognize hopping", "recognize stopp"});
  EXPECT_EQ(t.err, session_screen(preamble(), {recognized({{"dog", "dog(N)+SG"}}),
                                               recognized({{"fly+s", "fly(N)+PL"}}),
                                               recognized({{"stop+s", "stop(N)+PL"},
                                                           {"stop+s", "stop(V)+3SG"}}),
                                               recognized({{"hope+ed", "hope(V)+PAST"}}),
                                               recognized({{"hop+ing", "hop(V)+PROG"}}),
                                               recognized({})}));
}

TEST_F(EnglishExample, AgreesCompletelyWithItsTestData) {
  const Transcript t =
      run({"compare generate english", "compare recognize english", "compare pairs english"});
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.out, "");
  // Checked before the regex, so a failing start-up shows as a short mismatch rather than as a
  // whole screen that does not match.
  ASSERT_EQ(t.err.substr(0, preamble().size()), preamble());
  // Nothing but dots for the groups and pairs, and a summary without errors.
  const std::regex agreement(
      "VELDARIN>\\n\\.+\\n"
      "VELDARIN>\\n\\.+\\n"
      "VELDARIN>\\n(?:\\.{78}\\n)*\\.+\\n"
      "Summary of results for ([0-9]+) forms:\\n"
      "   Recognizer:   0 errors  +([0-9]+) ok\\n"
      "   Generator:    0 errors  +([0-9]+) ok\\n"
      "VELDARIN>\\n");
  std::smatch parts;
  // The regex must match all of the rest of the screen: three prompts each followed by dots (the
  // pairs' dots wrap every 78), then a summary with no errors and the closing prompt.
  ASSERT_TRUE(std::regex_match(t.err.cbegin() + static_cast<long>(preamble().size()), t.err.cend(),
                               parts, agreement))
      << t.err;
  // parts[1] is the number of forms; both ok counts equal to it means every form passed both ways,
  // and requiring it to be positive keeps empty test data from passing.
  EXPECT_GT(std::stol(parts[1]), 0);
  EXPECT_EQ(parts[2], parts[1]);
  EXPECT_EQ(parts[3], parts[1]);
}

}  // namespace
}  // namespace veldarin::testing::batch
