// The untraced search takes shortcuts (move lists of the accepted pairs, a
// set of dead configurations) that a traced search does not. On a small
// grammar with insertions, deletions, NULL entries, a compound loop back into
// the first sublexicon and loops that must be cut, every form of a few
// letters must give the same results, in the same order, and the same
// WARNING 805 at every tracing level, with LIMIT and without; and searches
// run in several threads at once must agree with one thread. The generator
// drops branches some rule cannot finish from its first level on, where a
// wrong live state would show on these small forms; it is also run without
// that pruning, and the live states are checked against a walk over each
// rule alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/generator.h"
#include "engine/live_states.h"
#include "engine/recognizer.h"
#include "lexicon/lexicon_reader.h"
#include "rules/rules_reader.h"
#include "tests/harness/stderr_capture.h"
#include "tests/harness/transcript.h"

namespace veldarin {
namespace {

using testing::Sandbox;
using testing::StderrCapture;

// Pairs: a b e as themselves, the boundary + as nothing or e, an inserted e
// or b, and a deleted a. An inserted e may follow only b or an inserted b,
// and must be followed by b or an inserted b (so "b 0:e 0:b 0:e ..." comes
// back to where it was: a loop); a deleted a must be followed by the
// boundary; the boundary is e only after b.
const char* const kRules =
    "ALPHABET a b e +\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "RULE \"Pairs\" 1 9\n"
    "    a b e + + 0 0 a #\n"
    "    a b e 0 e e b 0 #\n"
    " 1: 1 1 1 1 1 1 1 1 1\n"
    "RULE \"Insertions\" 3 4\n"
    "    b 0 0 @\n"
    "    @ e b @\n"
    " 1: 2 0 0 1\n"
    " 2: 2 3 0 1\n"
    " 3. 2 0 2 0\n"
    "RULE \"a deletion\" 2 3\n"
    "    a + @\n"
    "    0 @ @\n"
    " 1: 2 1 1\n"
    " 2. 0 1 0\n"
    "RULE \"Boundary as e\" 2 3\n"
    "    b + @\n"
    "    @ e @\n"
    " 1: 2 0 1\n"
    " 2: 2 1 1\n"
    "END\n";

// Stems go on into suffixes, into second stems (a compound, which may go on
// compounding), or into a
// sublexicon whose NULL entry leads back to itself (a loop the recognizer
// must cut); "+a" deleted twice over comes back to the same states.
const char* const kLexicon =
    "ALTERNATION Next   SUFFIX FINAL\n"
    "ALTERNATION Again  SUFFIX\n"
    "ALTERNATION Stem   SECOND\n"
    "ALTERNATION Loopy  LOOP FINAL\n"
    "LEXICON INITIAL\n"
    "ab    Next   \"AB\"\n"
    "aba   Next   \"ABA\"\n"
    "b     Next   \"B\"\n"
    "bab   #      \"BAB\"\n"
    "ba    Stem   \"BA-\"\n"
    "bb    Loopy  \"BB\"\n"
    "LEXICON SECOND\n"
    "ab    Next   \"AB\"\n"
    "b     Next   \"B\"\n"
    "ba    Stem   \"BA-\"\n"
    "LEXICON SUFFIX\n"
    "+e    #      \"+E\"\n"
    "+a    Again  \"+A\"\n"
    "+b    Next   \"+B\"\n"
    "0     #      \"+0\"\n"
    "LEXICON LOOP\n"
    "0     Loopy  \"L\"\n"
    "LEXICON FINAL\n"
    "0     #      \"END\"\n"
    "END\n";

// Every string of `letters` up to `longest` characters, shortest first.
std::vector<std::string> all_forms(const std::string& letters, std::size_t longest) {
  std::vector<std::string> forms{""};
  for (std::size_t begin = 0; forms.back().size() < longest;) {
    const std::size_t end = forms.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const char c : letters) forms.push_back(forms[i] + c);
    }
    begin = end;
  }
  forms.erase(forms.begin());
  return forms;
}

// What one search gave: its results, how many WARNINGs 805 it wrote, and
// how many ERRORs about the lexicon (802, 803).
struct Outcome {
  std::vector<std::pair<std::string, std::string>> results;
  int loop_warnings = 0;
  int lexicon_errors = 0;
  bool operator==(const Outcome&) const = default;
};

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

enum class Direction { Recognize, Generate };

// Writes the two files into `sandbox` and loads them into `language`
// quietly; returns what the loads wrote when one failed, or nothing.
std::optional<std::string> load_grammar(Sandbox& sandbox, const std::string& rules, const std::string& lexicon,
                                        Language& language) {
  sandbox.write("g.rul", rules);
  sandbox.write("g.lex", lexicon);
  StderrCapture capture;
  const bool loaded = load_rules(sandbox.path("g.rul").c_str(), language, ';') == 0 &&
                      load_lexicon(sandbox.path("g.lex").c_str(), language, ';') == 0;
  std::string screen = capture.take();
  if (loaded) return std::nullopt;
  return screen;
}

Outcome search(Direction direction, const std::string& form, const Language& language, bool limit,
               int level) {
  StderrCapture capture;
  const ResultList results = direction == Direction::Recognize
                                 ? recognize(form, language, limit, level)
                                 : generate(form, language, limit, level);
  Outcome outcome;
  for (const Result& r : results) outcome.results.emplace_back(r.form, r.gloss);
  const std::string screen = capture.take();
  outcome.loop_warnings = count_of(screen, "WARNING 805");
  outcome.lexicon_errors = count_of(screen, "ERROR 802") + count_of(screen, "ERROR 803");
  return outcome;
}

// While it lives, untraced generation does not prune.
class WithoutPruning {
 public:
  WithoutPruning() { set_pruning_start(std::numeric_limits<long>::max()); }
  ~WithoutPruning() { set_pruning_start(kDefaultPruningStart); }
  WithoutPruning(const WithoutPruning&) = delete;
  WithoutPruning& operator=(const WithoutPruning&) = delete;
};

class FastPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.write("t.rul", kRules);
    sandbox_.write("t.lex", kLexicon);
    StderrCapture capture;
    const int rules = load_rules(sandbox_.path("t.rul").c_str(), language_, ';');
    const int lexicon = load_lexicon(sandbox_.path("t.lex").c_str(), language_, ';');
    const std::string screen = capture.take();
    ASSERT_EQ(rules, 0) << screen;
    ASSERT_EQ(lexicon, 0) << screen;
  }

  // Compares every tracing level with the untraced search on `forms`, and
  // returns the untraced outcomes without LIMIT.
  std::vector<Outcome> compare_levels(Direction direction, const std::vector<std::string>& forms) {
    std::vector<Outcome> untraced;
    for (const std::string& form : forms) {
      for (const bool limit : {false, true}) {
        const Outcome fast = search(direction, form, language_, limit, 0);
        for (int level = 1; level <= 3; ++level) {
          if (search(direction, form, language_, limit, level) == fast) continue;
          ADD_FAILURE() << "form \"" << form << "\" limit " << limit << " level " << level;
          return untraced;
        }
        if (!limit) untraced.push_back(fast);
      }
    }
    return untraced;
  }

  Sandbox sandbox_;
  Language language_;
};

TEST_F(FastPathTest, RecognitionAgreesWithTheTracedSearch) {
  const std::vector<std::string> words = all_forms("abe", 7);
  const std::vector<Outcome> outcomes = compare_levels(Direction::Recognize, words);
  ASSERT_EQ(outcomes.size(), words.size());
  // The forms reach what the grammar is made to test.
  int cut = 0, several = 0, inserted = 0, null_entry = 0, compound = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    cut += outcomes[i].loop_warnings > 0 && !outcomes[i].results.empty();
    several += outcomes[i].results.size() > 1;
    for (const auto& [form, gloss] : outcomes[i].results) {
      inserted += form.size() < words[i].size();
      null_entry += gloss.find("END") != std::string::npos;
      compound += gloss.find("BA-") != std::string::npos;
    }
  }
  EXPECT_GT(cut, 0);
  EXPECT_GT(several, 0);
  EXPECT_GT(inserted, 0);
  EXPECT_GT(null_entry, 0);
  EXPECT_GT(compound, 0);
}

TEST_F(FastPathTest, GenerationAgreesWithTheTracedSearch) {
  const std::vector<std::string> forms = all_forms("abe+", 5);
  const std::vector<Outcome> outcomes = compare_levels(Direction::Generate, forms);
  ASSERT_EQ(outcomes.size(), forms.size());
  {
    const WithoutPruning unpruned;
    EXPECT_EQ(compare_levels(Direction::Generate, forms), outcomes);
  }
  int cut = 0, several = 0, inserted = 0, deleted = 0;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    cut += outcomes[i].loop_warnings > 0 && !outcomes[i].results.empty();
    several += outcomes[i].results.size() > 1;
    for (const auto& [form, gloss] : outcomes[i].results) {
      inserted += count_of(form, "e") > count_of(forms[i], "e");
      deleted += count_of(form, "a") < count_of(forms[i], "a");
    }
  }
  EXPECT_GT(cut, 0);
  EXPECT_GT(several, 0);
  EXPECT_GT(inserted, 0);
  EXPECT_GT(deleted, 0);
}

// A search large enough for the generator to use its dead set: each x is a
// or b, and the word must end with an even number of b after the last a.
// Paths meet again in few states, so the dead set skips much.
TEST(FastPath, LargeGenerationAgreesWithTheTracedSearch) {
  Sandbox sandbox;
  sandbox.write("p.rul",
                "ALPHABET a b x\nNULL 0\nANY @\nBOUNDARY #\n"
                "RULE \"Pairs\" 1 3\n    x x #\n    a b #\n 1: 1 1 1\n"
                "RULE \"Even b at the end\" 3 3\n    x x #\n    a b #\n"
                " 1: 1 2 1\n 2. 1 3 0\n 3: 1 2 3\n");
  Language language;
  {
    StderrCapture capture;
    ASSERT_EQ(load_rules(sandbox.path("p.rul").c_str(), language, ';'), 0) << capture.take();
  }
  for (const std::string& form : {std::string(15, 'x'), std::string(16, 'x')}) {
    for (const bool limit : {false, true}) {
      const Outcome fast = search(Direction::Generate, form, language, limit, 0);
      EXPECT_EQ(search(Direction::Generate, form, language, limit, 2), fast) << form << ' ' << limit;
      EXPECT_FALSE(fast.results.empty());
      const WithoutPruning unpruned;
      EXPECT_EQ(search(Direction::Generate, form, language, limit, 0), fast) << form << ' ' << limit;
    }
  }
}

// The pruning must keep a branch that no rule lets finish when a loop of
// insertions is ahead of it, or WARNING 805 would go: after an a, b may be
// inserted over and over (a loop the search cuts), and the word must neither
// end nor go on with c before a b that is no insertion. The branch after the
// a is dead where the form ends or a c follows, yet it cuts the loop.
TEST(FastPath, PruningKeepsTheLoopCutsOfDeadBranches) {
  Sandbox sandbox;
  sandbox.write("d.rul",
                "ALPHABET a b c\nNULL 0\nANY @\nBOUNDARY #\n"
                "RULE \"Pairs\" 1 5\n    a b c 0 #\n    a b c b #\n 1: 1 1 1 1 1\n"
                "RULE \"No a at the end or before c\" 2 5\n    a b c 0 #\n    a b c b #\n"
                " 1: 2 1 1 0 1\n 2. 2 1 0 2 2\n");
  Language language;
  {
    StderrCapture capture;
    ASSERT_EQ(load_rules(sandbox.path("d.rul").c_str(), language, ';'), 0) << capture.take();
  }
  struct Case {
    std::string form;
    std::vector<std::pair<std::string, std::string>> results;
    int loop_warnings;
  };
  const std::vector<Case> cases = {
      {"a", {}, 1},
      {"ba", {}, 1},
      {"ab", {{"ab", ""}}, 1},
      {"b", {{"b", ""}}, 0},
      {"ac", {}, 1},
      {"bac", {}, 1},
      {"bc", {{"bc", ""}}, 0},
  };
  for (const Case& c : cases) {
    for (const bool limit : {false, true}) {
      const Outcome fast = search(Direction::Generate, c.form, language, limit, 0);
      EXPECT_EQ(fast.results, c.results) << c.form;
      EXPECT_EQ(fast.loop_warnings, c.loop_warnings) << c.form;
      EXPECT_EQ(search(Direction::Generate, c.form, language, limit, 3), fast) << c.form;
    }
  }
}

// Rules of random tables over a fixed set of pairs (an insertion among them)
// and a random lexicon with NULL entries and continuation cycles: a grammar nobody would write, with dead
// ends, loops and cuts in places no hand-made one has them.
std::string random_rules(std::mt19937& random) {
  // One insertion pair, at most twice in a row, and no deletion: a traced
  // search keeps no dead set and would take exponential time over longer
  // strings of inserted or deleted characters.
  const std::vector<std::string> lexical{"a", "b", "c", "a", "c", "0"};
  const std::vector<std::string> surface{"a", "b", "c", "b", "a", "c"};
  std::string text = "ALPHABET a b c\nNULL 0\nANY @\nBOUNDARY #\n";
  text += "RULE \"Pairs\" 1 7\n    a b c a c 0 #\n    a b c b a c #\n 1: 1 1 1 1 1 1 1\n";
  text += "RULE \"Two insertions\" 3 2\n    0 @\n    c @\n 1: 2 1\n 2: 3 1\n 3: 0 1\n";
  for (int r = 0; r < 3; ++r) {
    const int states = 2 + static_cast<int>(random() % 3);
    std::vector<std::size_t> columns;
    for (std::size_t p = 0; p < lexical.size(); ++p) {
      if (random() % 2 == 0) columns.push_back(p);
    }
    std::string top = "   ", bottom = "   ";
    for (const std::size_t p : columns) {
      top += " " + lexical[p];
      bottom += " " + surface[p];
    }
    text += "RULE \"R" + std::to_string(r) + "\" " + std::to_string(states) + " " +
            std::to_string(columns.size() + 1) + "\n" + top + " @\n" + bottom + " @\n";
    for (int state = 1; state <= states; ++state) {
      text += " " + std::to_string(state) + (state == 1 || random() % 2 == 0 ? ":" : ".");
      for (std::size_t c = 0; c <= columns.size(); ++c) {
        const int next = random() % 4 == 0 ? 0 : 1 + static_cast<int>(random() % states);
        text += " " + std::to_string(next);
      }
      text += "\n";
    }
  }
  return text + "END\n";
}

std::string random_lexicon(std::mt19937& random) {
  const std::vector<std::string> continuations{"#", "#", "One", "Two", "Both"};
  std::string text = "ALTERNATION One S1\nALTERNATION Two S2\nALTERNATION Both S1 S2\n";
  for (const char* name : {"INITIAL", "S1", "S2"}) {
    text += std::string("LEXICON ") + name + "\n";
    for (int e = 0; e < 4; ++e) {
      std::string form;
      const int length = static_cast<int>(random() % 3);
      for (int k = 0; k < length; ++k) form += "abc0"[random() % 4];
      if (form.empty()) form = "0";
      text += form + " " + continuations[random() % continuations.size()] + " \"" + name +
              std::to_string(e) + "\"\n";
    }
  }
  return text + "END\n";
}

// Writes every c of `text` as the symbol {C}, which then has a code of its
// own beyond ASCII: the files of a grammar whose rules begin with SYMBOLS.
std::string with_symbol(const std::string& text) {
  std::string out;
  for (const char ch : text) out += ch == 'c' ? std::string("{C}") : std::string(1, ch);
  return out;
}

// `form` in the codes of `language`, with c spelled {C} when `symbols`.
std::string form_codes(const std::string& form, const Language& language, bool symbols) {
  if (!symbols) return form;
  std::string codes;
  EXPECT_EQ(language.characters.encode(with_symbol(form), codes), TextCheck::Ok) << form;
  EXPECT_EQ(codes.size(), form.size()) << form;
  return codes;
}

TEST(FastPath, RandomGrammarsAgreeWithTheTracedSearch) {
  std::mt19937 random(1989);
  const std::vector<std::string> forms = all_forms("abc", 4);
  int loaded = 0, cut = 0, found = 0, with_symbols = 0;
  for (int grammar = 0; grammar < 30; ++grammar) {
    Sandbox sandbox;
    Language language;
    std::string rules = random_rules(random);
    std::string lexicon = random_lexicon(random);
    // Every other grammar spells c as a symbol of several characters.
    const bool symbols = grammar % 2 == 1;
    if (symbols) {
      rules = "SYMBOLS {C}\n" + with_symbol(rules);
      lexicon = with_symbol(lexicon);
    }
    if (load_grammar(sandbox, rules, lexicon, language)) continue;
    ++loaded;
    with_symbols += symbols;
    for (const Direction direction : {Direction::Recognize, Direction::Generate}) {
      for (const std::string& typed : forms) {
        const std::string form = form_codes(typed, language, symbols);
        for (const bool limit : {false, true}) {
          const Outcome fast = search(direction, form, language, limit, 0);
          ASSERT_EQ(search(direction, form, language, limit, 2), fast)
              << "grammar " << grammar << " form \"" << typed << "\" limit " << limit << "\n"
              << sandbox.read("g.rul") << sandbox.read("g.lex");
          if (direction == Direction::Generate) {
            const WithoutPruning unpruned;
            ASSERT_EQ(search(direction, form, language, limit, 0), fast)
                << "unpruned, grammar " << grammar << " form \"" << typed << "\" limit " << limit;
          }
          cut += fast.loop_warnings;
          found += !fast.results.empty();
        }
      }
    }
  }
  EXPECT_GT(loaded, 20);
  EXPECT_GT(with_symbols, 10);
  EXPECT_GT(cut, 0);
  EXPECT_GT(found, 0);
}

// Each rule's live states in `form`, [rule][position][state - 1], by a walk
// over that rule alone: a state is live when the rule can go from it, over
// insertion pairs and the pairs of the form's characters, to the end of the
// form in a state that the closing BOUNDARY pair leaves final, or to a state
// that insertion pairs lead back to.
std::vector<std::vector<std::vector<bool>>> walk_live_states(const std::string& form, const Language& language) {
  const std::vector<PairIndex>& insertions = language.pairs_with_lexical[language.null_symbol];
  std::vector<std::vector<std::vector<bool>>> live;
  for (const Rule& rule : language.rules) {
    const auto states = static_cast<std::size_t>(rule.state_count);
    auto next = [&](PairIndex pair, std::size_t state) -> std::size_t {
      const int column = rule.column_of_pair[static_cast<std::size_t>(pair)];
      if (column < 0) return 0;
      return static_cast<std::size_t>(rule.columns[static_cast<std::size_t>(column)].next_state[state - 1]);
    };
    // reach[s][t]: insertions lead from s to t in one step or more.
    std::vector<std::vector<bool>> reach(states + 1, std::vector<bool>(states + 1, false));
    for (std::size_t s = 1; s <= states; ++s) {
      std::vector<std::size_t> todo{s};
      while (!todo.empty()) {
        const std::size_t from = todo.back();
        todo.pop_back();
        for (const PairIndex pair : insertions) {
          const std::size_t to = next(pair, from);
          if (to == 0 || reach[s][to]) continue;
          reach[s][to] = true;
          todo.push_back(to);
        }
      }
    }
    std::vector<std::vector<bool>> rule_live(form.size() + 1, std::vector<bool>(states, false));
    for (std::size_t p = 0; p <= form.size(); ++p) {
      for (std::size_t s = 1; s <= states; ++s) {
        bool ends = false;
        if (p == form.size()) {
          const std::size_t end = language.boundary_pair >= 0 ? next(language.boundary_pair, s) : s;
          ends = end != 0 && rule.final_states[end - 1] != 0;
        }
        rule_live[p][s - 1] = ends || reach[s][s];
      }
    }
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t p = 0; p <= form.size(); ++p) {
        for (std::size_t s = 1; s <= states; ++s) {
          if (rule_live[p][s - 1]) continue;
          bool leads = false;
          for (const PairIndex pair : insertions) {
            const std::size_t to = next(pair, s);
            leads = leads || (to != 0 && rule_live[p][to - 1]);
          }
          if (p < form.size()) {
            for (const PairIndex pair : language.pairs_with_lexical[static_cast<unsigned char>(form[p])]) {
              const std::size_t to = next(pair, s);
              leads = leads || (to != 0 && rule_live[p + 1][to - 1]);
            }
          }
          if (leads) rule_live[p][s - 1] = grew = true;
        }
      }
    }
    live.push_back(std::move(rule_live));
  }
  return live;
}

// The live states the generator prunes by, checked state by state against
// the walk on random grammars. One LiveStates serves every form of a grammar
// twice over, so most forms reuse the live sets earlier ones derived.
TEST(FastPath, LiveStatesAgreeWithAWalkOverEachRule) {
  std::mt19937 random(2026);
  const std::vector<std::string> forms = all_forms("abc", 4);
  int checked = 0, dead = 0;
  for (int grammar = 0; grammar < 20; ++grammar) {
    Sandbox sandbox;
    sandbox.write("r.rul", random_rules(random));
    Language language;
    {
      StderrCapture capture;
      if (load_rules(sandbox.path("r.rul").c_str(), language, ';') != 0) continue;
    }
    LiveStates live;
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& form : forms) {
        live.compute(form, language);
        const auto expected = walk_live_states(form, language);
        for (std::size_t p = 0; p <= form.size(); ++p) {
          // Every rule in a live state, if it has one, but the one tried.
          std::vector<RuleState> states(expected.size(), 1);
          bool all_have_one = true;
          for (std::size_t r = 0; r < expected.size(); ++r) {
            const auto& here = expected[r][p];
            const auto found = std::find(here.begin(), here.end(), true);
            all_have_one = all_have_one && found != here.end();
            if (found != here.end()) states[r] = static_cast<RuleState>(found - here.begin() + 1);
          }
          if (!all_have_one) {
            EXPECT_FALSE(live.may_continue(p, states.data())) << sandbox.read("r.rul") << form << ' ' << p;
            continue;
          }
          for (std::size_t r = 0; r < expected.size(); ++r) {
            std::vector<RuleState> tried = states;
            for (std::size_t s = 1; s <= expected[r][p].size(); ++s) {
              tried[r] = static_cast<RuleState>(s);
              ASSERT_EQ(live.may_continue(p, tried.data()), expected[r][p][s - 1])
                  << sandbox.read("r.rul") << "form \"" << form << "\" position " << p << " rule " << r + 1
                  << " state " << s;
              ++checked;
              dead += !expected[r][p][s - 1];
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 10000);
  EXPECT_GT(dead, 1000);
}

// Lexicons that branch where the form does not, with deleted characters at
// the start of suffixes and at the end of the word, continuations into an
// empty section (ERROR 803), and continuation loops in some grammars and not
// in others: the untraced recognizer leaves the nodes that cannot use the
// next character, and skips the repeat check where no loop can be.
std::string random_lexicon_with_deletions(std::mt19937& random, bool loops) {
  const std::vector<std::string> continuations{"#", "#", "One", "Two", "Both", "Gap"};
  std::string text = "ALTERNATION One S1\nALTERNATION Two S2\nALTERNATION Both S1 S2\n";
  text += "ALTERNATION Gap EMPTY\nALTERNATION End FINAL\n";
  const std::vector<std::string> names{"INITIAL", "S1", "S2"};
  for (std::size_t n = 0; n < names.size(); ++n) {
    text += "LEXICON " + names[n] + "\n";
    for (int e = 0; e < 5; ++e) {
      std::string form;
      const int length = static_cast<int>(random() % 4);
      for (int k = 0; k < length; ++k) form += "abca0"[random() % 5];
      if (form.empty()) form = "0";
      std::string next = continuations[random() % continuations.size()];
      // Without loops a sublexicon goes on only into later ones.
      if (!loops && ((n >= 1 && (next == "One" || next == "Both")) || (n == 2 && next == "Two"))) next = "End";
      text += form + " " + next + " \"" + names[n] + std::to_string(e) + "\"\n";
    }
  }
  text += "LEXICON FINAL\na #  \"-a\"\n0 #  \"-0\"\nLEXICON EMPTY\n";
  return text + "END\n";
}

TEST(FastPath, RandomLexiconsWithDeletionsAgreeWithTheTracedSearch) {
  // a may be deleted, never twice in a row (the traced search keeps no dead
  // set, and runs of deletions around loops would make it slow); c may be b
  // on the surface.
  std::string rules = "ALPHABET a b c\nNULL 0\nANY @\nBOUNDARY #\n";
  rules += "RULE \"Pairs\" 1 6\n    a b c a c #\n    a b c 0 b #\n 1: 1 1 1 1 1 1\n";
  rules += "RULE \"One deletion\" 2 2\n    a @\n    0 @\n 1: 2 1\n 2: 0 1\n";
  rules += "RULE \"b after a\" 2 3\n    a b @\n    a @ @\n 1: 2 1 1\n 2: 2 1 0\nEND\n";
  std::mt19937 random(2026);
  const std::vector<std::string> forms = all_forms("abc", 4);
  int loaded = 0, cut = 0, found = 0, errors = 0;
  for (int grammar = 0; grammar < 30; ++grammar) {
    Sandbox sandbox;
    Language language;
    if (load_grammar(sandbox, rules, random_lexicon_with_deletions(random, grammar % 2 == 0), language)) continue;
    ++loaded;
    for (const std::string& form : forms) {
      for (const bool limit : {false, true}) {
        const Outcome fast = search(Direction::Recognize, form, language, limit, 0);
        ASSERT_EQ(search(Direction::Recognize, form, language, limit, 2), fast)
            << "grammar " << grammar << " form \"" << form << "\" limit " << limit << "\n"
            << sandbox.read("g.lex");
        cut += fast.loop_warnings;
        found += !fast.results.empty();
        errors += fast.lexicon_errors;
      }
    }
  }
  EXPECT_EQ(loaded, 30);
  EXPECT_GT(cut, 0);
  EXPECT_GT(found, 0);
  EXPECT_GT(errors, 0);
}

// A node that cannot use the next character may still be left only when no
// loop below could be cut. From LOOP a NULL entry leads back to LOOP; from
// DELETIONS a deleted c does, unless a rule forbids deleting c twice in a
// row, which makes the loop one the search never goes round.
TEST(FastPath, LeavesDeadNodesUnlessALoopBelowWouldBeCut) {
  const std::string pairs =
      "ALPHABET a b c\nNULL 0\nANY @\nBOUNDARY #\n"
      "RULE \"Pairs\" 1 5\n    a b c c #\n    a b c 0 #\n 1: 1 1 1 1 1\n";
  const std::string once = "RULE \"No c deleted twice\" 2 2\n    c @\n    0 @\n 1: 2 1\n 2: 0 1\n";
  const char* const lexicon =
      "ALTERNATION Loopy LOOP\nALTERNATION Deletions DELETIONS\n"
      "LEXICON INITIAL\na  Loopy  \"A\"\nb  Deletions  \"B\"\n"
      "LEXICON LOOP\n0  Loopy  \"L\"\nc  #  \"C\"\n"
      "LEXICON DELETIONS\nc  Deletions  \"D\"\na  #  \"E\"\nEND\n";
  struct Case {
    const char* name;
    std::string rules;
    int loops_in_bb;  // WARNINGs 805 for the form "bb"
  };
  for (const Case& c : {Case{"free deletions", pairs + "END\n", 1}, Case{"one deletion", pairs + once + "END\n", 0}}) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    Language language;
    ASSERT_EQ(load_grammar(sandbox, c.rules, lexicon, language), std::nullopt);
    EXPECT_EQ(search(Direction::Recognize, "ab", language, false, 0).loop_warnings, 1);
    EXPECT_EQ(search(Direction::Recognize, "bb", language, false, 0).loop_warnings, c.loops_in_bb);
    for (const std::string& form : all_forms("abc", 5)) {
      for (const bool limit : {false, true}) {
        ASSERT_EQ(search(Direction::Recognize, form, language, limit, 0),
                  search(Direction::Recognize, form, language, limit, 2))
            << "form \"" << form << "\" limit " << limit;
      }
    }
  }
}

// With many pairs of one class (here twelve deleted letters) the untraced
// search picks a node's candidates from an index by letter instead of
// passing every pair; it must take the same ones in the same order.
TEST(FastPath, ManyPairsOfAClassGiveTheSameCandidates) {
  const std::string letters = "abcdefghijkl";
  std::string top, bottom;
  for (const char c : letters) {
    top += std::string(" ") + c + " " + c;
    bottom += std::string(" ") + c + " 0";
  }
  const std::string columns = std::to_string(2 * letters.size() + 1);
  std::string ones;
  for (std::size_t k = 0; k <= 2 * letters.size(); ++k) ones += " 1";
  const std::string rules = "ALPHABET " + letters + " x\nNULL 0\nANY @\nBOUNDARY #\nRULE \"Pairs\" 1 " + columns +
                            "\n   " + top + " #\n   " + bottom + " #\n 1:" + ones + "\n" +
                            "RULE \"No two deleted\" 2 3\n    @ @ #\n    0 @ #\n 1: 2 1 1\n 2: 0 1 1\nEND\n";
  const char* const lexicon =
      "ALTERNATION Suffix SUFFIX\nLEXICON INITIAL\nab  Suffix  \"AB\"\nlak  Suffix  \"LAK\"\n"
      "bel  #  \"BEL\"\nLEXICON SUFFIX\nka  #  \"-KA\"\nlb  #  \"-LB\"\nag  #  \"-AG\"\n0  #  \"-0\"\nEND\n";
  Sandbox sandbox;
  Language language;
  ASSERT_EQ(load_grammar(sandbox, rules, lexicon, language), std::nullopt);
  int found = 0;
  for (const std::string& form : all_forms("abkl", 4)) {
    const Outcome fast = search(Direction::Recognize, form, language, false, 0);
    ASSERT_EQ(search(Direction::Recognize, form, language, false, 2), fast) << "form \"" << form << "\"";
    found += static_cast<int>(fast.results.size());
  }
  EXPECT_GT(found, 10);
}

// Each thread keeps its own tables, so threads searching the same language
// at once find what one thread finds alone.
TEST_F(FastPathTest, ThreadsSearchingAtOnceAgreeWithOneThread) {
  const std::vector<std::string> words = all_forms("abe", 6);
  const std::vector<std::string> forms = all_forms("abe+", 4);
  auto run_all = [&](std::vector<ResultList>& out) {
    for (const std::string& word : words) out.push_back(recognize(word, language_, false, 0));
    for (const std::string& form : forms) out.push_back(generate(form, language_, false, 0));
  };
  StderrCapture capture;
  std::vector<ResultList> alone;
  run_all(alone);
  std::vector<ResultList> first, second;
  std::thread one([&] { run_all(first); });
  std::thread two([&] { run_all(second); });
  one.join();
  two.join();
  capture.take();
  ASSERT_EQ(first.size(), alone.size());
  ASSERT_EQ(second.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    std::vector<std::string> expected, got_first, got_second;
    for (const Result& r : alone[i]) expected.push_back(r.form + '/' + r.gloss);
    for (const Result& r : first[i]) got_first.push_back(r.form + '/' + r.gloss);
    for (const Result& r : second[i]) got_second.push_back(r.form + '/' + r.gloss);
    EXPECT_EQ(got_first, expected) << i;
    EXPECT_EQ(got_second, expected) << i;
  }
}

}  // namespace
}  // namespace veldarin
