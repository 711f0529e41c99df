// Each compiled twolc rule against the reference toolkit's compilation of the
// same source (hfst-twolc, read back with hfst-fst2txt): both must accept the
// same strings of pairs over the same feasible pairs, for every word framed
// by the boundary pair (# w #), which is how VELDARIN runs the rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "notation/twolc_compiler.h"
#include "notation/twolc_grammar.h"
#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"

namespace veldarin::twolc {
namespace {

using testing::Sandbox;

// std::system returns 0 only when the command exits with status 0; both tools are needed, one to
// compile and one to print the result as text.
bool reference_available() {
  return std::system("hfst-twolc --version > /dev/null 2>&1") == 0 &&
         std::system("hfst-fst2txt --version > /dev/null 2>&1") == 0;
}

constexpr const char* kNoReference = "hfst-twolc (Debian package hfst) is not installed";

// Reads the command's whole standard output through a pipe in 64 KiB chunks; if popen fails, the
// text is empty.
std::string command_output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  pclose(pipe);
  return text;
}

// A reference rule: transitions on symbol-name pairs, possibly nondeterministic.
struct ReferenceRule {
  // Maps each source state to its arcs as ((lexical, surface), target). A state may have several
  // arcs with one label, so `difference` follows sets of reference states.
  std::map<int, std::vector<std::pair<std::pair<std::string, std::string>, int>>> arcs;
  std::set<int> finals;
};

// Compiles `twol_path` with the reference toolkit; the rules by name.
std::map<std::string, ReferenceRule> reference_rules(const std::string& twol_path,
                                                     const std::string& work) {
  const std::string compiled = work + "/reference.hfst";
  std::map<std::string, ReferenceRule> rules;
  // If the reference compile fails, the map is empty, and the size check in expect_same_rules then
  // fails.
  if (std::system(("hfst-twolc -q -i '" + twol_path + "' -o '" + compiled + "' > /dev/null 2>&1")
                      .c_str()) != 0) {
    return rules;
  }
  // `order` holds the transducer names in archive order; lines that are "---" or empty are
  // skipped. These names are later matched one by one to the transducers printed by hfst-fst2txt.
  std::istringstream names(command_output("hfst-name --print-name '" + compiled + "' 2>&1"));
  std::vector<std::string> order;
  for (std::string line; std::getline(names, line);) {
    if (line == "---" || line.empty()) continue;
    // A rule with variables is named with a blank after its name.
    while (!line.empty() && line.front() == '"') line.erase(0, 1);
    while (!line.empty() && (line.back() == '"' || line.back() == ' ')) line.pop_back();
    order.push_back(line);
  }
  std::istringstream text(command_output("hfst-fst2txt '" + compiled + "'"));
  std::size_t index = 0;
  ReferenceRule rule;
  // Maps the toolkit's "@0@" to "0" and "@#@" to ".#.", so that labels compare equal to the names
  // built by symbol_name.
  auto name_of = [](const std::string& symbol) {
    if (symbol == "@0@") return std::string("0");
    if (symbol == "@#@") return std::string(".#.");
    return symbol;
  };
  for (std::string line; std::getline(text, line);) {
    if (line == "--") {
      // A "--" line ends one transducer, which is stored under the next name; order.at throws if
      // there are more transducers than names.
      rules[order.at(index++)] = std::move(rule);
      rule = ReferenceRule{};
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    // A line with at most two tab-separated fields is a final state; longer lines are arcs of
    // source, target, lexical and surface.
    if (fields.size() <= 2) {
      rule.finals.insert(std::stoi(fields[0]));
      continue;
    }
    std::string lexical = name_of(fields[2]);
    // A boundary arc is paired with itself, ".#.:.#.", whatever its fourth field says.
    std::string surface = lexical == ".#." ? lexical : name_of(fields[3]);
    rule.arcs[std::stoi(fields[0])].push_back({{lexical, surface}, std::stoi(fields[1])});
  }
  // The last transducer has no closing "--", so it is stored here.
  if (index < order.size()) rules[order.at(index)] = std::move(rule);
  return rules;
}

// The reference's names: a symbol the grammar never mentions is its
// identity symbol.
std::string symbol_name(const CompiledGrammar& grammar, int id) {
  // Maps a symbol id to the reference's name for it: kOtherSymbol becomes the identity symbol,
  // kNullSymbol becomes "0", and any other id is looked up in `symbols`.
  if (id == kOtherSymbol) return "@_IDENTITY_SYMBOL_@";
  return id == kNullSymbol ? "0" : grammar.symbols[id];
}

// Walks the product of the two rules over # w # and returns a word on which
// they disagree, written as pairs, or "" when they agree on every word.
std::string difference(const CompiledGrammar& grammar, const CompiledRule& mine,
                       const ReferenceRule& reference) {
  // names[p] spells pair p the way the reference labels its arcs, so arcs can be matched by string
  // equality.
  const int pairs = static_cast<int>(grammar.pairs.size());
  int boundary = -1;
  std::vector<std::pair<std::string, std::string>> names;
  for (int p = 0; p < pairs; ++p) {
    const auto [lexical, surface] = grammar.pairs[p];
    names.emplace_back(symbol_name(grammar, lexical), symbol_name(grammar, surface));
    // `boundary` stays -1 when no pair has the boundary symbol on its lexical side.
    if (lexical == kBoundarySymbol) boundary = p;
  }
  // (phase, my state, reference states): phase 0 before the first #, 1 in
  // the word, 2 after the last #.
  using Key = std::tuple<int, int, std::set<int>>;
  std::map<Key, std::string> seen;
  std::vector<Key> todo;
  // My rule's states count from 1, with 0 as the dead state, which is why next and final are
  // indexed with state - 1; the reference starts in its state 0.
  const Key start{0, 1, {0}};
  seen[start] = "";
  todo.push_back(start);
  while (!todo.empty()) {
    const Key key = todo.back();
    todo.pop_back();
    const auto& [phase, state, others] = key;
    // The reference stays valid while `seen` gains entries below, because std::map insertion does
    // not move existing elements.
    const std::string& path = seen[key];
    if (phase == 2) {
      const bool mine_accepts = state != 0 && mine.final[state - 1];
      bool reference_accepts = false;
      for (const int s : others) reference_accepts |= reference.finals.count(s) != 0;
      if (mine_accepts != reference_accepts) {
        return path + (mine_accepts ? "  (accepted here only)" : "  (accepted by the reference only)");
      }
      continue;
    }
    for (int p = 0; p < pairs; ++p) {
      if ((phase == 0) != (p == boundary)) continue;
      const int next_phase = p == boundary ? phase + 1 : phase;
      // Once my rule is dead (state 0), it stays dead.
      const int next_state = state == 0 ? 0 : mine.next[state - 1][p];
      std::set<int> next_others;
      // The reference may be nondeterministic, so each step takes the union of the targets of
      // every matching arc, as in a subset construction.
      for (const int s : others) {
        auto arcs = reference.arcs.find(s);
        if (arcs == reference.arcs.end()) continue;
        for (const auto& [label, target] : arcs->second) {
          if (label == names[p]) next_others.insert(target);
        }
      }
      // When both sides are dead, no word through this state can be accepted by either, so the
      // branch is pruned.
      if (next_state == 0 && next_others.empty()) continue;
      Key next{next_phase, next_state, next_others};
      // A product state that was already reached is not queued again, so the search ends on cyclic
      // automata.
      if (seen.count(next) != 0) continue;
      // The path grows by " lexical:surface", for example " x:y", which gives the word reported on
      // a mismatch.
      seen[next] = path + " " + names[p].first + ":" + names[p].second;
      todo.push_back(next);
    }
  }
  return "";
}

// Compiles `source` both ways and expects every rule to agree, except the
// rules named in `known_different`. The reference merges => rules with the
// same centre into the first of them; `merged` names, for each rule it
// dropped so, the rule that took its contexts.
void expect_same_rules(const std::string& twol_path, const std::string& work,
                       const std::set<std::string>& known_different = {},
                       const std::map<std::string, std::string>& merged = {}) {
  const std::string source = testing::file_text(twol_path);
  const std::optional<Grammar> grammar = read_twolc(source, twol_path.c_str());
  ASSERT_TRUE(grammar.has_value());
  const std::optional<CompiledGrammar> compiled = compile_twolc(*grammar, twol_path.c_str());
  ASSERT_TRUE(compiled.has_value());
  const std::map<std::string, ReferenceRule> reference = reference_rules(twol_path, work);
  // Each compiled rule needs its own reference transducer or an entry in `merged`. For
  // RightArrowConflictResolved, two compiled rules match one reference rule plus one merged name.
  ASSERT_EQ(reference.size() + merged.size(), compiled->rules.size())
      << "the reference compiled " << twol_path;
  for (const CompiledRule& rule : compiled->rules) {
    auto into = merged.find(rule.name);
    // A merged rule is compared against the reference rule that took its contexts: "second" is
    // compared against "first".
    auto other = reference.find(into != merged.end() ? into->second : rule.name);
    ASSERT_NE(other, reference.end()) << rule.name;
    const std::string word = difference(*compiled, rule, other->second);
    // For a rule in `known_different`, the expectation is reversed: some differing word must be
    // found.
    if (known_different.count(rule.name) != 0) {
      EXPECT_NE(word, "") << rule.name << " was expected to differ";
    } else {
      EXPECT_EQ(word, "") << "rule \"" << rule.name << "\" differs on # w #, w =" << word;
    }
  }
}

struct GrammarCase {
  const char* name;
  const char* source;
  std::map<std::string, std::string> merged = {};  // see expect_same_rules
};

// Lets gtest show a failing case by its name rather than as raw bytes.
void PrintTo(const GrammarCase& grammar, std::ostream* out) { *out << grammar.name; }

// Small grammars, together using every operator and rule form supported.
const GrammarCase kGrammars[] = {
    {"RightArrowAndSets",
     "Alphabet a e o i k t %> A:a A:e %>:0 ;\n"
     "Sets Front = e i ; Vow = a e o i A ;\n"
     "Rules\n\"harmony\"\nA:e => :Front [ \\:Vow ]* _ ;\n"},
    {"LeftArrowAndBoundary",
     "Alphabet a b d t d:t ;\nRules\n\"devoicing\"\nd:t <= _ .#. ;\n"},
    {"DoubleArrowSeveralContexts",
     "Alphabet a b c x x:y ;\nRules\n\"two contexts\"\nx:y <=> a _ ; _ b b ;\n"},
    {"ProhibitionAndEmptySide",
     "Alphabet a b e e:0 ;\nRules\n\"no deletion before b\"\ne:0 /<= _ b ;\n"},
    {"UnionIntersectionDifference",
     "Alphabet a b c d x:y ;\nSets S = a b c ;\nRules\n"
     "\"ops\"\nx:y <=> [ a | b ] & [ S - c ] _ ; [ c | d ] - d _ a ;\n"},
    {"StarPlusOptional",
     "Alphabet a b c x:y ;\nRules\n\"repeats\"\nx:y <=> a+ (c) _ b* c ;\n"},
    {"ComplementAndContains",
     "Alphabet a b c x:y ;\nRules\n\"not\"\nx:y <=> ~[ ?* a ] _ ; $[ b b ] _ c ;\n"},
    {"PairShorthands",
     "Alphabet a b x:y a:b b:0 ;\nRules\n\"sides\"\nx:y <=> a: _ ; :b _ ; ? b:0 _ ;\n"},
    {"Definitions",
     "Alphabet a b c x:y ;\nDefinitions\nAB = [ a | b ]+ ;\nRules\n\"defined\"\nx:y <=> AB _ AB ;\n"},
    {"EscapesAndZero",
     "Alphabet a %0 %! %:x x:0 ;\nRules\n\"escapes\"\nx:0 <=> %0 _ ; %! _ ; %: _ ;\n"},
    {"MatchedVariables",
     "Alphabet a e i o A:a A:e A:i ;\nRules\n\"matched\"\nA:Vx <=> Vy _ ;\n"
     "  where Vx in ( a e i ) Vy in ( o e i ) matched ;\n"},
    {"MixedVariables",
     "Alphabet a b c X:b X:c ;\nSets L = b c ;\nRules\n\"mixed\"\nX:Vx <=> _ Vy ;\n"
     "  where Vx in L Vy in ( a ) mixed ;\n"},
    {"IgnoringAndExcept",
     "Alphabet a b c %> x:y %>:0 ;\nRules\n\"ignore\"\nx:y <=> a/%>: _ ;\n  except\n  a %> _ c ;\n"},
    {"RightArrowConflictResolved",
     "Alphabet a b c x:y ;\nRules\n\"first\"\nx:y => a _ ;\n\"second\"\nx:y => b _ ;\n",
     {{"second", "first"}}},
};

class TwolcReference : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(TwolcReference, EveryRuleAcceptsTheSamePairStrings) {
  // A missing toolkit skips the test instead of failing it.
  if (!reference_available()) GTEST_SKIP() << kNoReference;
  Sandbox sandbox;
  // The grammar is written to a file because hfst-twolc reads its input from a path.
  sandbox.write("grammar.twol", GetParam().source);
  expect_same_rules(sandbox.path("grammar.twol"), sandbox.dir(), {}, GetParam().merged);
}

INSTANTIATE_TEST_SUITE_P(Grammars, TwolcReference, ::testing::ValuesIn(kGrammars),
                         [](const auto& info) { return std::string(info.param.name); });

class TwolcReferenceBench : public ::testing::TestWithParam<const char*> {};

TEST_P(TwolcReferenceBench, EveryRuleAcceptsTheSamePairStrings) {
  if (!reference_available()) GTEST_SKIP() << kNoReference;
  // The path is <bench>/<name>/source/<name>.twol; for "kir" that is <bench>/kir/source/kir.twol.
  const std::filesystem::path path =
      testing::bench_folder() / GetParam() / "source" / (std::string(GetParam()) + ".twol");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no benchmark grammar at " << path.string();
  Sandbox sandbox;
  // No merged names are given, so the reference must produce exactly one transducer per compiled
  // rule.
  expect_same_rules(path.string(), sandbox.dir());
}

INSTANTIATE_TEST_SUITE_P(Bench, TwolcReferenceBench, ::testing::Values("kir", "tat"));

}  // namespace
}  // namespace veldarin::twolc
