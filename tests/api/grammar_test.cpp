// The library of include/veldarin/veldarin.h: loading, recognizing and
// generating, messages as values and never on standard error, per-call
// options, and one Grammar used from several threads at once.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/stderr_capture.h"
#include "veldarin/veldarin.h"

namespace veldarin {
namespace {

using testing::StderrCapture;

// A temporary folder of grammar files, removed at the end. (The transcript
// harness has one too, but it needs the whole program built, which the
// ThreadSanitizer build of these tests does without.)
class Sandbox {
 public:
  // mkdtemp replaces the trailing XXXXXX in place, hence the mutable string and data().
  Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldarin-api-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
  }
  ~Sandbox() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    // Binary mode writes the text's bytes unchanged; an existing file of that name is replaced.
    std::ofstream(path(name), std::ios::binary) << text;
  }

 private:
  std::string dir_;
};

// recognize a -> a A+0; recognize ab -> a+b A+B, ab AB; generate c -> c, b.
constexpr const char* kTinyRules =
    "ALPHABET a b c +\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Pairs\" 1 5\n"
    "   a b c c +\n"
    "   a b c b 0\n"
    "1: 1 1 1 1 1\n"
    "END\n";

// The Suffix alternation names the SUFFIX lexicon, so "a" continues with 0 or +b while "ab" ends
// at once.
constexpr const char* kTinyLexicon =
    "ALTERNATION Suffix SUFFIX\n"
    "LEXICON INITIAL\n"
    "a    Suffix  \"A\"\n"
    "ab   #       \"AB\"\n"
    "LEXICON SUFFIX\n"
    "0    #       \"+0\"\n"
    "+b   #       \"+B\"\n"
    "END\n";

class TinyGrammar : public ::testing::Test {
 protected:
  // Each test gets a fresh Sandbox holding both files.
  void SetUp() override {
    box_.write("tiny.rul", kTinyRules);
    box_.write("tiny.lex", kTinyLexicon);
  }
  Grammar load() const { return Grammar::load(box_.path("tiny.rul"), box_.path("tiny.lex")); }

  Sandbox box_;
};

TEST_F(TinyGrammar, RecognizesInTheOrderFound) {
  const Grammar grammar = load();
  EXPECT_TRUE(grammar.has_lexicon());
  EXPECT_TRUE(grammar.messages().empty());
  // "a+b" comes before "ab": results keep the order the search found them in, not a sorted order.
  EXPECT_EQ(grammar.recognize("ab"), (std::vector<Analysis>{{"a+b", "A+B"}, {"ab", "AB"}}));
  EXPECT_EQ(grammar.recognize("a"), (std::vector<Analysis>{{"a", "A+0"}}));
  EXPECT_TRUE(grammar.recognize("c").empty());
}

TEST_F(TinyGrammar, GeneratesEverySurfaceForm) {
  const Grammar grammar = load();
  EXPECT_EQ(grammar.generate("c"), (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(grammar.generate("a+b"), (std::vector<std::string>{"ab"}));
}

TEST_F(TinyGrammar, GeneratesWithRulesAlone) {
  const Grammar grammar = Grammar::load(box_.path("tiny.rul"));
  EXPECT_FALSE(grammar.has_lexicon());
  EXPECT_EQ(grammar.generate("c"), (std::vector<std::string>{"c", "b"}));
  Messages messages;
  // Recognizing needs a lexicon: with rules alone the call gives no results and message 804, while
  // generate still works.
  EXPECT_TRUE(grammar.recognize("a", {}, &messages).empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].number, 804);
}

TEST_F(TinyGrammar, LimitAndBoundCutTheResults) {
  const Grammar grammar = load();
  Messages messages;
  // LIMIT keeps one result and gives no message, whereas max_results of 1 gives warning 806.
  EXPECT_EQ(grammar.recognize("ab", {.limit = true}, &messages).size(), 1u);
  EXPECT_TRUE(messages.empty()) << "a list cut by LIMIT is what was asked for";
  EXPECT_EQ(grammar.generate("c", {.max_results = 1}, &messages), (std::vector<std::string>{"c"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].number, 806);
  EXPECT_EQ(messages[0].severity, Severity::warning);
  // The bound was this call's alone.
  EXPECT_EQ(grammar.generate("c").size(), 2u);
}

TEST_F(TinyGrammar, AFormOutsideTheAlphabetIsAnErrorValue) {
  const Grammar grammar = load();
  StderrCapture screen;
  Messages messages;
  // Neither the message list nor a nullptr one lets the error reach standard error; the text names
  // the offending character x.
  EXPECT_TRUE(grammar.recognize("axb", {}, &messages).empty());
  EXPECT_TRUE(grammar.generate("x", {}, nullptr).empty());
  EXPECT_EQ(screen.take(), "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].number, 800);
  EXPECT_EQ(messages[0].severity, Severity::error);
  EXPECT_EQ(messages[0].text, "Form [ axb ] contains character not in alphabet: x");
  EXPECT_EQ(messages[0].to_string(), "ERROR 800: Form [ axb ] contains character not in alphabet: x");
}

struct LoadFailure {
  const char* name;
  const char* rules;    // nullptr: no such file
  const char* lexicon;  // nullptr: no such file
  int number;
  long line;            // 0: none
  bool names_file;
};

// Makes gtest show a case by its name rather than its bytes.
void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.name; }

class LoadFailures : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(LoadFailures, ThrowAnErrorCarryingTheMessages) {
  const LoadFailure& c = GetParam();
  Sandbox box;
  if (c.rules != nullptr) box.write("g.rul", c.rules);
  if (c.lexicon != nullptr) box.write("g.lex", c.lexicon);
  StderrCapture screen;
  try {
    Grammar::load(box.path("g.rul"), box.path("g.lex"));
    ADD_FAILURE() << "loaded";
  } catch (const Error& error) {
    EXPECT_EQ(error.number(), c.number);
    // Warnings can come before the error, so the first ERROR is picked.
    const Message& first = *std::find_if(error.messages().begin(), error.messages().end(),
                                         [](const Message& m) { return m.severity == Severity::error; });
    EXPECT_EQ(first.number, c.number);
    EXPECT_EQ(first.line, c.line);
    EXPECT_EQ(!first.file.empty(), c.names_file) << first.file;
    // The number is also expected to appear in the exception's what() text.
    EXPECT_NE(std::string(error.what()).find(std::to_string(c.number)), std::string::npos);
  }
  EXPECT_EQ(screen.take(), "");
}

// BadStateInRules puts "x" where a state is expected, on the file's seventh line;
// BadCharacterInLexicon uses x, which is outside the alphabet "a b c +", on the lexicon's second
// line.
INSTANTIATE_TEST_SUITE_P(
    Api, LoadFailures,
    ::testing::Values(
        LoadFailure{"NoRulesFile", nullptr, kTinyLexicon, 200, 0, false},
        LoadFailure{"NoLexiconFile", kTinyRules, nullptr, 300, 0, false},
        LoadFailure{"BadStateInRules", "ALPHABET a\nNULL 0\nBOUNDARY #\nRULE \"R\" 1 1\n a\n a\n1: x\nEND\n",
                    kTinyLexicon, 238, 7, true},
        LoadFailure{"BadCharacterInLexicon", kTinyRules,
                    "LEXICON INITIAL\nax # \"A\"\nEND\n", 312, 2, true}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

TEST(Api, WarningsOfAGoodLoadAreKept) {
  Sandbox box;
  // Unlike kTinyRules, this rule file has no NULL or ANY line; loading it succeeds.
  box.write("w.rul", "ALPHABET a\nBOUNDARY #\nRULE \"R\" 1 1\n a\n a\n1: 1\nEND\n");
  StderrCapture screen;
  const Grammar grammar = Grammar::load(box.path("w.rul"));
  EXPECT_EQ(screen.take(), "");
  std::vector<int> numbers;
  for (const Message& m : grammar.messages()) {
    EXPECT_EQ(m.severity, Severity::warning);
    numbers.push_back(m.number);
  }
  // Exactly two warnings, 227 then 228, in that order.
  EXPECT_EQ(numbers, (std::vector<int>{227, 228}));
}

TEST(Api, VersionIsTheProjects) { EXPECT_STREQ(version(), VELDARIN_PROJECT_VERSION); }

// The example language's recognizer file: each form, then its analyses.
struct Expected {
  std::string form;
  std::vector<Analysis> analyses;
};

std::vector<Expected> english_recognitions() {
  std::ifstream in(std::string(VELDARIN_SOURCE_DIR) + "/examples/english.rec");
  std::vector<Expected> cases;
  std::string line;
  // A line starting with ';' is skipped. An unindented line of one word starts a case. Any other
  // line adds its first two words, lexical form then gloss, to the last case; lines before the
  // first case are dropped.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream words(line);
    std::string first;
    std::string second;
    words >> first >> second;
    if (line[0] != ' ' && second.empty()) {
      cases.push_back({first, {}});
    } else if (!cases.empty()) {
      cases.back().analyses.push_back({first, second});
    }
  }
  return cases;
}

// Lets the file's order and the search's order differ without failing the comparison.
std::vector<Analysis> sorted(std::vector<Analysis> analyses) {
  std::sort(analyses.begin(), analyses.end(), [](const Analysis& a, const Analysis& b) {
    return std::tie(a.lexical, a.gloss) < std::tie(b.lexical, b.gloss);
  });
  return analyses;
}

Grammar english() {
  const std::string examples = std::string(VELDARIN_SOURCE_DIR) + "/examples/";
  return Grammar::load(examples + "english.rul", examples + "english.lex");
}

TEST(Api, RecognizesTheExampleLanguage) {
  const std::vector<Expected> cases = english_recognitions();
  // Guards against an unreadable file, which would give no cases and pass trivially.
  ASSERT_GT(cases.size(), 20u);
  const Grammar grammar = english();
  for (const Expected& c : cases) {
    EXPECT_EQ(sorted(grammar.recognize(c.form)), sorted(c.analyses)) << c.form;
  }
}

// Four threads recognize and generate the example's forms at once, each in
// its own order, over one Grammar; each gets what one thread alone gets.
// .ci/sanitize-and-fuzz.sh runs this under ThreadSanitizer.
TEST(ApiThreads, FourThreadsShareOneGrammar) {
  const Grammar grammar = english();
  std::vector<std::string> forms;
  for (const Expected& c : english_recognitions()) forms.push_back(c.form);
  std::vector<std::vector<Analysis>> alone;
  std::vector<std::vector<std::string>> generated_alone;
  for (const std::string& form : forms) {
    alone.push_back(grammar.recognize(form));
    // Generation starts from the first analysis's lexical form, or from the form itself when it
    // has none.
    generated_alone.push_back(grammar.generate(alone.back().empty() ? form : alone.back()[0].lexical));
  }
  constexpr int kThreads = 4;
  constexpr int kRounds = 3;
  std::vector<int> mismatches(kThreads, 0);
  {
    // jthreads join at the end of this block, so mismatches is read only after every thread has
    // finished.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // Each thread works through its own copy.
        const Grammar mine = grammar;  // copies share the one grammar
        for (int round = 0; round < kRounds; ++round) {
          for (std::size_t k = 0; k < forms.size(); ++k) {
            // Each thread steps by t + 1 from offset round. With 30 forms, thread 2 in round 1 at
            // k = 4 takes (4 * 3 + 1) % 30 = 13.
            const std::size_t i = (k * (t + 1) + static_cast<std::size_t>(round)) % forms.size();
            // Each thread increments only its own element of mismatches.
            if (mine.recognize(forms[i]) != alone[i]) ++mismatches[t];
            const std::string& lexical = alone[i].empty() ? forms[i] : alone[i][0].lexical;
            if (mine.generate(lexical) != generated_alone[i]) ++mismatches[t];
          }
        }
      });
    }
  }
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

// Grammars loaded on four threads at once, with their warnings and errors
// kept apart, are what one thread loads.
TEST(ApiThreads, LoadsOnSeveralThreadsAtOnce) {
  Sandbox box;
  box.write("w.rul", "ALPHABET a\nBOUNDARY #\nRULE \"R\" 1 1\n a\n a\n1: 1\nEND\n");
  const std::vector<Analysis> expected = english().recognize("boxes");
  std::vector<int> mismatches(4, 0);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < 3; ++round) {
          // Even threads load and use the example grammar. Odd threads load the warning grammar,
          // expecting its two warnings, and a missing file, expecting error 200 as its only
          // message, so messages must not leak between threads.
          if (t % 2 == 0) {
            if (english().recognize("boxes") != expected) ++mismatches[t];
          } else {
            if (Grammar::load(box.path("w.rul")).messages().size() != 2) ++mismatches[t];
            try {
              Grammar::load(box.path("none.rul"));
              ++mismatches[t];
            } catch (const Error& error) {
              if (error.messages().size() != 1 || error.number() != 200) ++mismatches[t];
            }
          }
        }
      });
    }
  }
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(ApiThreads, RecognizeManyKeepsTheInputOrder) {
  const Grammar grammar = english();
  std::vector<std::string> forms;
  for (const Expected& c : english_recognitions()) forms.push_back(c.form);
  // A form that gives a message, so each message list must land at its own form's index.
  forms.push_back("dog?");  // a message at its own index
  // Each pass doubles the list, so it ends eight times as long.
  for (int copies = 0; copies < 3; ++copies) forms.insert(forms.end(), forms.begin(), forms.end());
  std::vector<Messages> messages;
  const auto results = grammar.recognize_many(forms, 4, {}, &messages);
  ASSERT_EQ(results.size(), forms.size());
  ASSERT_EQ(messages.size(), forms.size());
  for (std::size_t i = 0; i < forms.size(); ++i) {
    Messages one;
    // Every result and message list must match a single call on the same form.
    EXPECT_EQ(results[i], grammar.recognize(forms[i], {}, &one)) << forms[i];
    ASSERT_EQ(messages[i].size(), one.size()) << forms[i];
    for (std::size_t m = 0; m < one.size(); ++m) EXPECT_EQ(messages[i][m].number, one[m].number);
  }
  // Results come back in input order.
  EXPECT_EQ(grammar.generate_many(std::vector<std::string>{"dog+s", "box+s"}, 2),
            (std::vector<std::vector<std::string>>{{"dogs"}, {"boxes"}}));
  // An empty input gives an empty result.
  EXPECT_TRUE(grammar.recognize_many({}, 4).empty());
}

// The library keeps its threads from call to call; calls made at once from
// several threads share them or start their own, and each gets its results.
TEST(ApiThreads, ManyCallsOfRecognizeManyAtOnce) {
  const Grammar grammar = english();
  std::vector<std::string> forms;
  for (const Expected& c : english_recognitions()) forms.push_back(c.form);
  const auto expected = grammar.recognize_many(forms, 1);
  std::vector<int> mismatches(3, 0);
  {
    std::vector<std::jthread> callers;
    for (int t = 0; t < 3; ++t) {
      callers.emplace_back([&, t] {
        for (int round = 0; round < 5; ++round) {
          // Each caller asks for a different number of threads (2, 3 or 4), and every answer must
          // equal the one-thread result.
          if (grammar.recognize_many(forms, 2 + t) != expected) ++mismatches[t];
        }
      });
    }
  }
  EXPECT_EQ(mismatches, std::vector<int>(3, 0));
}

// The library reads the notations the program reads: twolc rules compiled at
// load (into a cache of its own here) and a lexc lexicon.
TEST(Api, LoadsTwolcRulesAndALexcLexicon) {
  Sandbox box;
  box.write("harmony.twol",
            "Alphabet\n  a e o i k t l r %> %{A%}:a %{A%}:e %>:0 ;\n"
            "Sets\n  Front = e i ;\n  Vow = a e o i %{A%} ;\n"
            "Rules\n\"Harmony of {A}\"\n%{A%}:e <=> :Front [ \\:Vow ]* _ ;\n"
            "\"Boundary deletion\"\n%>:0 <=> _ ;\n");
  box.write("harmony.lexc",
            "Multichar_Symbols %{A%} +Pl\nLEXICON Root\nkit:kit Noun ;\ntor:tor Noun ;\n"
            "LEXICON Noun\n+Pl:%>l%{A%}r # ;\n");
  const char* old_cache = std::getenv("XDG_CACHE_HOME");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  const std::string kept = old_cache != nullptr ? old_cache : "";
  // Sends the compiled rules' cache into the sandbox, so it is removed with it.
  setenv("XDG_CACHE_HOME", box.path("cache").c_str(), 1);
  StderrCapture capture;
  const Grammar grammar = Grammar::load(box.path("harmony.twol"), box.path("harmony.lexc"));
  // Compiling the twolc rules must write nothing to standard error.
  EXPECT_EQ(capture.take(), "");
  if (old_cache != nullptr) {
    setenv("XDG_CACHE_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
  // {A} surfaces as e after the front vowel i and as a after o, while > is deleted.
  EXPECT_EQ(grammar.generate("kit>l{A}r"), std::vector<std::string>{"kitler"});
  EXPECT_EQ(grammar.generate("tor>l{A}r"), std::vector<std::string>{"torlar"});
  EXPECT_EQ(sorted(grammar.recognize("torlar")), (std::vector<Analysis>{{"tor>l{A}r", "tor+Pl"}}));
  // The harmony rule is <=>, so e after o is refused and torler has no analysis.
  EXPECT_TRUE(grammar.recognize("torler").empty());
}

}  // namespace
}  // namespace veldarin
