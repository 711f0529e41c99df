// lexc lexicons against real grammars and the reference toolkit (HFST). The
// Kyrgyz lexicon, from the shared bench folder beside the source tree (or
// VELDARIN_BENCH_DIR): the whole of it loads with one warning, for its
// regular-expression entry, and the benchmark's cut gives the glosses the
// toolkit gives for the same lexical forms. Flag diacritics let through
// the words the toolkit lets through. The rules for the Kyrgyz lexicon are
// made here from the lexicon itself: every character of the file and every
// archiphoneme written in braces or brackets is a letter written as itself,
// so that a word whose lexical form is its surface form is recognized. Each
// test skips, saying why, without the bench folder or the toolkit: neither
// is part of the project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"

namespace veldarin::testing {
namespace {

// The symbols of Multichar_Symbols written {X} or [X] (archiphonemes and
// boundary marks of the lexical forms), with their escapes.
std::vector<std::string> bracketed_symbols(const std::string& lexc) {
  std::vector<std::string> symbols;
  const std::size_t begin = lexc.find("Multichar_Symbols");
  const std::size_t end = lexc.find("\nLEXICON", begin);
  std::size_t at = begin + 17;
  while (at < end) {
    const std::size_t line_end = lexc.find('\n', at);
    std::string word = lexc.substr(at, line_end - at);
    word = word.substr(0, word.find('!'));
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
    if (word.rfind("%{", 0) == 0 || word.rfind("%[", 0) == 0) symbols.push_back(word);
    at = line_end + 1;
  }
  return symbols;
}

// A rules file whose alphabet is `symbols` and every character of `text`,
// each paired with itself in one rule.
std::string identity_rules(const std::vector<std::string>& symbols, const std::string& text) {
  std::set<std::string> characters;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::string character = text.substr(at, length);
    if (character != "\n" && character != "\t" && character != "\r") characters.insert("%" + character);
    at += length;
  }
  std::string letters;
  std::string declared = "SYMBOLS";
  for (const std::string& symbol : symbols) {
    declared += " " + symbol;
    letters += " " + symbol;
  }
  for (const std::string& character : characters) letters += " " + character;
  const std::size_t columns = symbols.size() + characters.size();
  std::string row = " 1:";
  for (std::size_t c = 0; c < columns; ++c) row += " 1";
  // No character of the file is NULL, ANY or BOUNDARY: the rules name
  // three it does not hold.
  return declared + "\nALPHABET" + letters + "\nNULL \xE2\x88\x85\nANY \xE2\x8A\xA4\nBOUNDARY \xE2\x8A\xA5\n" +
         "RULE \"identity\" 1 " + std::to_string(columns) + "\n" + letters + "\n" + letters + "\n" + row + "\n";
}

TEST(LexcBench, TheWholeKyrgyzLexiconLoadsWithOneWarning) {
  const std::filesystem::path file = bench_folder() / "kir" / "source" / "kir-full.lexc";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no lexc lexicon at " << file.string();
  const std::string lexc = file_text(file);
  ASSERT_EQ(lexc.find("\xE2\x88\x85"), std::string::npos);
  Sandbox box;
  box.write("kir.rul", identity_rules(bracketed_symbols(lexc), lexc));
  const Transcript t = box.run({"-q", "-r", "kir.rul", "-l", file.string(), "--recognize"}, "!\nкитеп\n");
  EXPECT_EQ(t.err, "Rules being loaded from kir.rul\nLexicon being loaded from " + file.string() +
                       "\n\nWARNING 332 on line 18494 of " + file.string() +
                       ":\n    Regular-expression entries are not supported; the entry is skipped\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_NE(t.out.find("!\t!\t!<sent>\n"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("китеп\tкитеп\tкитеп<n><nom>\n"), std::string::npos) << t.out;
}

// Runs `command` with sh in `dir`; true when it succeeded.
bool run_in(const std::string& dir, const std::string& command) {
  return std::system(("cd '" + dir + "' && " + command).c_str()) == 0;
}

// Lexical form -> glosses, from lines "form<TAB>gloss..." whose gloss is
// column `column`; lines without it add the form with no gloss.
std::map<std::string, std::set<std::string>> glosses_by_form(const std::string& text, std::size_t column) {
  std::map<std::string, std::set<std::string>> glosses;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    std::set<std::string>& set = glosses[fields[0]];
    // The reference lookup marks a form it cannot analyse with +?.
    if (fields.size() > column && !fields[column].ends_with("+?")) set.insert(fields[column]);
  }
  return glosses;
}

TEST(LexcBench, GlossesAgreeWithTheReferenceToolkitOnSampledForms) {
  const std::filesystem::path file = bench_folder() / "kir" / "source" / "kir.lexc";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no lexc lexicon at " << file.string();
  if (std::system("command -v hfst-lexc hfst-fst2strings hfst-invert hfst-fst2fst "
                  "hfst-optimized-lookup > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "HFST is not installed (apt-get install hfst)";
  }
  const std::string lexc = file_text(file);
  Sandbox box;
  box.write("kir.rul", identity_rules(bracketed_symbols(lexc), lexc));
  // Random paths of the compiled lexicon give lexical forms; the inverted
  // lexicon gives every gloss of each.
  ASSERT_TRUE(run_in(box.dir(), "hfst-lexc -q '" + file.string() + "' -o lexicon.hfst && "
                                "hfst-fst2strings --random=1500 lexicon.hfst > paths.txt && "
                                "hfst-invert lexicon.hfst | hfst-fst2fst -O -o inverted.hfstol"));
  std::set<std::string> forms;
  std::istringstream paths(box.read("paths.txt"));
  for (std::string path; std::getline(paths, path);) {
    // upper:lower; a form with a blank is not one word, and a colon of
    // either side makes the split ambiguous.
    const std::size_t colon = path.find(':');
    if (colon == std::string::npos || path.find(':', colon + 1) != std::string::npos) continue;
    const std::string form = path.substr(colon + 1);
    if (!form.empty() && form.find(' ') == std::string::npos) forms.insert(form);
  }
  ASSERT_GT(forms.size(), 500u);
  std::string input;
  for (const std::string& form : forms) input += form + "\n";
  box.write("forms.txt", input);
  ASSERT_TRUE(run_in(box.dir(), "hfst-optimized-lookup inverted.hfstol < forms.txt > reference.txt"));
  const Transcript t = box.run({"-q", "-r", "kir.rul", "-l", file.string(), "--recognize"}, input);
  ASSERT_EQ(t.status, 0) << t.err;
  const auto reference = glosses_by_form(box.read("reference.txt"), 1);
  const auto ours = glosses_by_form(t.out, 2);
  int differing = 0;
  for (const std::string& form : forms) {
    const auto theirs = reference.find(form);
    const auto mine = ours.find(form);
    ASSERT_NE(theirs, reference.end()) << form;
    ASSERT_NE(mine, ours.end()) << form;
    EXPECT_FALSE(mine->second.empty()) << form;
    if (theirs->second != mine->second && ++differing <= 5) ADD_FAILURE() << "glosses differ for " << form;
  }
  EXPECT_EQ(differing, 0);
}

// Every flag operation, after every way of setting the feature: the words
// the flags let through must be the ones the reference toolkit lists when
// it obeys the flags. Needs no bench folder.
TEST(LexcFlags, AcceptTheWordsTheReferenceToolkitAccepts) {
  if (std::system("command -v hfst-lexc hfst-fst2strings > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "HFST is not installed (apt-get install hfst)";
  }
  const std::vector<std::string> sets{"@P.F.a@pa", "@P.F.b@pb", "@N.F.a@na", "x"};
  const std::vector<std::string> changes{"@C.F@c", "@U.F.a@ua", "@U.F.b@ub", ""};
  const std::vector<std::string> tests{"@R.F.a@ra", "@R.F@r", "@D.F.a@da", "@D.F@d", "e"};
  std::string lexc =
      "Multichar_Symbols @P.F.a@ @P.F.b@ @N.F.a@ @R.F.a@ @R.F@ @D.F.a@ @D.F@ @C.F@ @U.F.a@ @U.F.b@\n"
      "LEXICON Root\nA ;\nLEXICON A\n";
  for (const std::string& entry : sets) lexc += entry + " B ;\n";
  lexc += "LEXICON B\n";
  for (const std::string& entry : changes) lexc += entry + " C ;\n";
  lexc += "LEXICON C\n";
  for (const std::string& entry : tests) lexc += entry + " # ;\n";
  Sandbox box;
  box.write("flags.lexc", lexc);
  box.write("letters.rul",
            "ALPHABET p a b n x c u r d e\nNULL 0\nANY @\nBOUNDARY #\n"
            "RULE \"letters\" 1 10\n p a b n x c u r d e\n p a b n x c u r d e\n 1: 1 1 1 1 1 1 1 1 1 1\n");
  ASSERT_TRUE(run_in(box.dir(), "hfst-lexc -q flags.lexc -o flags.hfst && "
                                "hfst-fst2strings -X obey-flags flags.hfst > paths.txt"));
  std::set<std::string> reference;
  std::istringstream paths(box.read("paths.txt"));
  for (std::string path; std::getline(paths, path);) {
    std::string word;
    bool in_flag = false;
    for (const char c : path.substr(0, path.find(':'))) {
      if (c == '@') {
        in_flag = !in_flag;
      } else if (!in_flag) {
        word += c;
      }
    }
    reference.insert(word);
  }
  std::string input;
  const auto without_flags = [](const std::string& entry) { return entry.substr(entry.rfind('@') + 1); };
  for (const std::string& a : sets) {
    for (const std::string& b : changes) {
      for (const std::string& c : tests) input += without_flags(a) + without_flags(b) + without_flags(c) + "\n";
    }
  }
  const Transcript t = box.run({"-q", "-r", "letters", "-l", "flags.lexc", "--recognize"}, input);
  std::set<std::string> ours;
  for (const auto& [form, glosses] : glosses_by_form(t.out, 2)) {
    if (!glosses.empty()) ours.insert(form);
  }
  EXPECT_EQ(ours, reference);
  // The flags both let words through and stop others.
  EXPECT_GT(ours.size(), 0u);
  EXPECT_LT(ours.size(), 80u);
}

}  // namespace
}  // namespace veldarin::testing
