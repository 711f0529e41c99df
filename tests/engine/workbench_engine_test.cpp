// The workbench's searches checked against plain ones on the English example:
// generation from analyses against an enumeration of every lexicon path, the
// pair test against the generator, and the why-not walk's analyses against
// the recognizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/generator.h"
#include "engine/pair_test.h"
#include "engine/recognizer.h"
#include "engine/synthesis.h"
#include "engine/why_not.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "rules/rules_reader.h"
#include "tests/harness/stderr_capture.h"
#include "tests/harness/transcript.h"

namespace veldarin {
namespace {

using testing::Sandbox;
using testing::StderrCapture;

// gloss -> lexical forms (NULL symbols left out) of every path, by plain
// enumeration; paths are cut after `most_entries` entries.
void enumerate(const Language& language, SublexiconIndex sublexicon, const std::string& lexical,
               const std::string& gloss, int entries_left, std::map<std::string, std::set<std::string>>& out) {
  // walk_entries hands the callback an entry index, and the inner loop follows each entry's next
  // link up to kNone. Every entry extends the lexical form and the gloss, which the recursion
  // passes on by value, so sibling entries start again from the same prefix.
  const Lexicon& lexicon = *language.lexicon;
  // With 8 from the fixture, the call at depth nine returns at once, so a path that still needs a
  // continuation after eight entries is dropped without being recorded.
  if (entries_left == 0) return;
  walk_entries(lexicon, lexicon.sublexicons[static_cast<std::size_t>(sublexicon)].root, [&](EntryIndex first) {
    for (EntryIndex e = first; e != kNone; e = lexicon.entry(e).next) {
      const LexicalEntry& entry = lexicon.entry(e);
      std::string form = lexical;
      for (const char c : entry.form) {
        // The cast to unsigned char keeps letters above 127 from reaching is_null as negative
        // values.
        if (!language.is_null(static_cast<unsigned char>(c))) form.push_back(c);
      }
      // An entry without continuation ends a path; the set merges paths that give the same gloss
      // and the same form.
      if (entry.continuation == kNone) {
        out[gloss + entry.gloss].insert(form);
        continue;
      }
      // Each member of the continuation's alternation is tried, so one entry can branch into
      // several paths.
      for (const SublexiconIndex member : lexicon.alternations[static_cast<std::size_t>(entry.continuation)].members) {
        enumerate(language, member, form, gloss + entry.gloss, entries_left - 1, out);
      }
    }
  });
}

// Every test starts from its own sandbox copy of the English example; when loading fails, paths_
// stays empty and each test stops at its ASSERT_TRUE(loaded_).
class WorkbenchEngine : public ::testing::Test {
 protected:
  WorkbenchEngine() {
    box_.copy_from_source("examples/english.rul", "english.rul");
    box_.copy_from_source("examples/english.lex", "english.lex");
    StderrCapture capture;
    loaded_ = load_rules(box_.path("english.rul").c_str(), language_, ';') == 0 &&
              load_lexicon(box_.path("english.lex").c_str(), language_, ';') == 0;
    capture.take();
    if (loaded_) enumerate(language_, language_.lexicon->initial, "", "", 8, paths_);
  }

  Sandbox box_;
  Language language_;
  bool loaded_ = false;
  std::map<std::string, std::set<std::string>> paths_;
};

std::set<std::string> as_set(const std::vector<std::string>& forms) { return {forms.begin(), forms.end()}; }

TEST_F(WorkbenchEngine, AnalysisSearchFindsExactlyThePathsOfEachGloss) {
  ASSERT_TRUE(loaded_);
  // More than 50 glosses shows the enumeration reached well into the lexicon, so the comparisons
  // below are not trivially empty.
  ASSERT_GT(paths_.size(), 50u);
  for (const auto& [gloss, forms] : paths_) {
    EXPECT_EQ(as_set(lexical_forms_of_analysis(gloss, language_)), forms) << gloss;
  }
  // Random texts made of pieces of glosses: the search agrees with the
  // enumeration on each, most of them having no path at all.
  std::vector<std::string> glosses;
  for (const auto& entry : paths_) glosses.push_back(entry.first);
  std::mt19937 random(21);
  for (int trial = 0; trial < 2000; ++trial) {
    const std::string& a = glosses[random() % glosses.size()];
    const std::string& b = glosses[random() % glosses.size()];
    // A prefix of one gloss joined to a suffix of another: with a of size 5, random() % 6 keeps 0
    // to 5 of its characters, and keeping all of a with an empty suffix of b gives back a real
    // gloss.
    std::string text = a.substr(0, random() % (a.size() + 1)) + b.substr(random() % (b.size() + 1));
    // In one trial of four, one character is replaced by a lowercase letter.
    if (random() % 4 == 0 && !text.empty()) text[random() % text.size()] = static_cast<char>('a' + random() % 26);
    const auto at = paths_.find(text);
    const std::set<std::string> expected = at == paths_.end() ? std::set<std::string>{} : at->second;
    EXPECT_EQ(as_set(lexical_forms_of_analysis(text, language_)), expected) << text;
  }
  EXPECT_TRUE(lexical_forms_of_analysis("", language_).empty());
}

TEST_F(WorkbenchEngine, SynthesisIsTheGeneratorOverTheLexicalForms) {
  ASSERT_TRUE(loaded_);
  for (const auto& [gloss, forms] : paths_) {
    std::set<std::pair<std::string, std::string>> expected;
    for (const std::string& form : forms) {
      // Expected pairs are (surface, lexical) for every word the generator makes from each lexical
      // form of the gloss.
      for (const Result& result : generate(form, language_, false, 0)) expected.emplace(result.form, form);
    }
    std::set<std::pair<std::string, std::string>> found;
    for (const Synthesis& word : synthesize(gloss, language_, false)) found.emplace(word.surface, word.lexical);
    EXPECT_EQ(found, expected) << gloss;
    EXPECT_LE(synthesize(gloss, language_, true).size(), 1u);
  }
}

TEST_F(WorkbenchEngine, EveryGeneratedWordHasAnAcceptedAlignmentAndOnlyThose) {
  ASSERT_TRUE(loaded_);
  std::set<std::string> lexical_forms;
  for (const auto& entry : paths_) lexical_forms.insert(entry.second.begin(), entry.second.end());
  for (const std::string& lexical : lexical_forms) {
    std::set<std::string> made;
    for (const Result& result : generate(lexical, language_, false, 0)) made.insert(result.form);
    for (const std::string& surface : made) {
      // Up to 3 closest alignments are asked for; a generated word must have one, and the first
      // must be accepted.
      const std::vector<Alignment> found = closest_alignments(lexical, surface, language_, 3);
      ASSERT_FALSE(found.empty()) << lexical << " " << surface;
      EXPECT_TRUE(found.front().verdict.accepted) << lexical << " " << surface;
      // The alignment itself, tested again, is accepted.
      EXPECT_TRUE(test_alignment(found.front().lexical, found.front().surface, language_).accepted);
    }
    // The lexical form paired with itself letter by letter is accepted
    // exactly when the generator makes the form unchanged.
    const PairVerdict identity = test_alignment(lexical, lexical, language_);
    const bool unchanged_made = made.count(lexical) != 0;
    // Only two cases are checked: acceptance needs the unchanged form among the generated ones,
    // and a rejection at position 0 must carry objections; other rejections are not examined.
    if (identity.accepted) {
      EXPECT_TRUE(unchanged_made) << lexical;
    } else if (identity.infeasible_position == 0) {
      EXPECT_FALSE(identity.objections.empty()) << lexical;
    }
  }
}

TEST_F(WorkbenchEngine, WhyNotFindsTheRecognizersAnalyses) {
  ASSERT_TRUE(loaded_);
  std::set<std::string> words;
  for (const auto& [gloss, forms] : paths_) {
    for (const std::string& form : forms) {
      for (const Result& result : generate(form, language_, false, 0)) words.insert(result.form);
    }
  }
  std::mt19937 random(7);
  std::vector<std::string> spoilt;
  for (const std::string& word : words) {
    std::string changed = word;
    // One position gets a random lowercase letter, which may be the letter already there, so a
    // spoilt word can equal its source; the set then holds it once.
    changed[random() % changed.size()] = static_cast<char>('a' + random() % 26);
    spoilt.push_back(changed);
  }
  // The spoilt words are gathered apart and added after the loop, so that loop walks only the
  // generated words.
  words.insert(spoilt.begin(), spoilt.end());
  for (const std::string& word : words) {
    std::set<std::pair<std::string, std::string>> expected;
    for (const Result& result : recognize(word, language_, false, 0)) expected.emplace(result.form, result.gloss);
    // With no expected analysis given, the report's analyses must match the recognizer's exactly,
    // as pairs of lexical form and gloss.
    const WhyNotReport report = explain_surface_form(word, "", language_);
    const std::set<std::pair<std::string, std::string>> found(report.analyses.begin(), report.analyses.end());
    EXPECT_EQ(found, expected) << word;
    // A word with no analysis must still report where the walk stopped furthest.
    if (expected.empty()) {
      EXPECT_FALSE(report.furthest.empty()) << word;
    }
    // At most 5 stops are reported, all having consumed the same number of characters, never more
    // than the word holds.
    EXPECT_LE(report.furthest.size(), 5u);
    for (const PathStop& stop : report.furthest) {
      EXPECT_EQ(stop.consumed, report.furthest.front().consumed);
      EXPECT_LE(static_cast<std::size_t>(stop.consumed), word.size());
    }
  }
}

TEST_F(WorkbenchEngine, WhyNotFollowsOnlyTheExpectedAnalysis) {
  ASSERT_TRUE(loaded_);
  // tryed has no analysis, but try(V)+PAST has the one lexical form try+ed; each furthest stop
  // must be a prefix of it, which rfind at position 0 tests.
  const WhyNotReport report = explain_surface_form("tryed", "try(V)+PAST", language_);
  EXPECT_EQ(report.expected_forms, std::vector<std::string>{"try+ed"});
  EXPECT_TRUE(report.analyses.empty());
  ASSERT_FALSE(report.furthest.empty());
  for (const PathStop& stop : report.furthest) EXPECT_EQ(std::string("try+ed").rfind(stop.lexical, 0), 0u);
  const WhyNotReport found = explain_surface_form("tried", "try(V)+PAST", language_);
  EXPECT_EQ(found.analyses, (std::vector<std::pair<std::string, std::string>>{{"try+ed", "try(V)+PAST"}}));
  EXPECT_TRUE(explain_surface_form("tried", "%%%", language_).expected_unknown);
}

}  // namespace
}  // namespace veldarin
