// twolc rules loaded with -r: the compiled rules text that --compile-rules
// writes loads again to the same behaviour, a second load reads the cache
// instead of compiling, the cache is written safely and may be unwritable,
// traces name the twolc rules, and the refused constructs' messages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/transcript.h"
#include "tests/transcripts/bench_folder.h"

namespace veldarin::testing {
namespace {

// The stream is opened in binary mode so the text is written byte for byte; the temporary stream
// is flushed and closed when the statement ends.
void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A small vowel harmony: {A} is a after a back vowel, e after a front one,
// and the boundary > is not written.
const char* const kHarmony =
    "! {A} agrees with the last vowel; > is deleted\n"
    "Alphabet\n"
    "  a e o i k t l r %> %{A%}:a %{A%}:e %>:0 ;\n"
    "Sets\n"
    "  Front = e i ;\n"
    "  Vow = a e o i %{A%} ;\n"
    "Rules\n"
    "\"Harmony of {A}\"\n"
    "%{A%}:e <=> :Front [ \\:Vow ]* _ ;\n"
    "\"Boundary deletion\"\n"
    "%>:0 <=> _ ;\n";

// Two stems, kit with a front vowel and tor with a back vowel, and one plural suffix whose {A} and
// > the twolc rules resolve.
const char* const kLexicon =
    "ALTERNATION Noun PL\n"
    "LEXICON INITIAL\n"
    "kit  Noun \"book\"\n"
    "tor  Noun \"net\"\n"
    "LEXICON PL\n"
    ">l{A}r  #  \"+PL\"\n"
    "END\n";

class TwolcLoad : public ::testing::Test {
 protected:
  TwolcLoad() {
    box_.write("harmony.twol", kHarmony);
    box_.write("harmony.lex", kLexicon);
  }
  // XDG_CACHE_HOME points into the sandbox, so the cache of compiled rules is private to each test
  // and can be inspected with cache_files.
  std::vector<std::string> env() const { return {"XDG_CACHE_HOME=" + box_.path("cache")}; }
  std::filesystem::path cache_dir() const { return box_.path("cache/veldarin"); }
  // The list is empty when the folder has not been made yet. directory_iterator gives no
  // particular order, so callers use only the count or the one file.
  std::vector<std::filesystem::path> cache_files() const {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(cache_dir())) return files;
    for (const auto& entry : std::filesystem::directory_iterator(cache_dir())) {
      files.push_back(entry.path());
    }
    return files;
  }
  Sandbox box_;
};

TEST_F(TwolcLoad, CompiledRulesLoadAgainToTheSameBehaviour) {
  // The output of --compile-rules is saved as harmony.rul, and both the twolc source and that text
  // are then run on the same input. Their output must match byte for byte. kitlar has no analysis
  // because the harmony rule forces e after i, so its lexical field is empty.
  const Transcript compiled = box_.run({"--compile-rules", "harmony.twol"}, "", env());
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  ASSERT_EQ(compiled.err, "");
  box_.write("harmony.rul", compiled.out);
  const std::string lexical = "kit>l{A}r\ntor>l{A}r\nkit>{A}\ntor{A}\n";
  const Transcript direct = box_.run({"-r", "harmony.twol", "--generate"}, lexical, env());
  const Transcript reloaded = box_.run({"-r", "harmony.rul", "--generate"}, lexical, env());
  EXPECT_EQ(direct.out, "kit>l{A}r\tkitler\n\ntor>l{A}r\ttorlar\n\nkit>{A}\tkite\n\ntor{A}\ttora\n\n");
  EXPECT_EQ(reloaded.out, direct.out);
  const std::string surface = "kitler\ntorlar\nkitlar\n";
  const std::vector<std::string> twol_args = {"-r", "harmony.twol", "-l", "harmony.lex", "--recognize"};
  const std::vector<std::string> rul_args = {"-r", "harmony.rul", "-l", "harmony.lex", "--recognize"};
  const Transcript recognized = box_.run(twol_args, surface, env());
  EXPECT_EQ(recognized.out,
            "kitler\tkit>l{A}r\tbook+PL\n\ntorlar\ttor>l{A}r\tnet+PL\n\nkitlar\t\n\n");
  EXPECT_EQ(box_.run(rul_args, surface, env()).out, recognized.out);
}

TEST_F(TwolcLoad, TracesAndListsNameTheTwolcRules) {
  // The list shows a rule 1, feasible pairs, ahead of the two named twolc rules, so the twolc
  // rules are numbered from 2. The deleted boundary prints as ∅ in the trace. Rule 2 is switched
  // off and back on before tracing, so the trace runs with all rules on.
  const Transcript session = box_.run(
      {"-q", "-r", "harmony.twol"},
      "list rules\nset rules off 2\nlist rules\nset rules on 2\nset tracing 2\n"
      "generate kit>{A}\nquit\n",
      env());
  EXPECT_NE(session.err.find("  1 on  feasible pairs\n  2 on  Harmony of {A}\n"
                             "  3 on  Boundary deletion\n"),
            std::string::npos)
      << session.err;
  EXPECT_NE(session.err.find("  2 off Harmony of {A}\n"), std::string::npos) << session.err;
  // kit>a is refused by the harmony rule, kit> kept by the deletion rule.
  EXPECT_NE(session.err.find(" 4  {A}:a    1  2  1    kit\u2205\n"
                             " 4-         BLOCKED BY RULE 2:  Harmony of {A}\n"),
            std::string::npos)
      << session.err;
  EXPECT_NE(session.err.find(" 3-         BLOCKED BY RULE 3:  Boundary deletion\n"),
            std::string::npos);
  EXPECT_NE(session.err.find("  kite     \n"), std::string::npos);
}

TEST_F(TwolcLoad, SecondLoadReadsTheCacheInsteadOfCompiling) {
  // Compiling once fills the cache with exactly one file, whose text is then edited in place.
  ASSERT_EQ(box_.run({"--compile-rules", "harmony.twol"}, "", env()).status, 0);
  const std::vector<std::filesystem::path> files = cache_files();
  ASSERT_EQ(files.size(), 1u);
  // Rename a rule inside the cached text: only a load that reads the cache
  // shows the new name.
  std::string text = file_text(files[0]);
  const std::size_t at = text.find("Boundary deletion");
  ASSERT_NE(at, std::string::npos);
  // The 8 characters replaced are "Boundary", so the name becomes "Cachedxx deletion"; the same
  // length keeps the rest of the cached text where it was.
  text.replace(at, 8, "Cachedxx");
  write_file(files[0], text);
  const Transcript again = box_.run({"--compile-rules", "harmony.twol"}, "", env());
  EXPECT_NE(again.out.find("Cachedxx deletion"), std::string::npos);
  // A changed source is compiled anew.
  box_.write("harmony.twol", std::string(kHarmony) + "! changed\n");
  const Transcript changed = box_.run({"--compile-rules", "harmony.twol"}, "", env());
  EXPECT_NE(changed.out.find("Boundary deletion"), std::string::npos);
  EXPECT_EQ(cache_files().size(), 2u);
}

TEST_F(TwolcLoad, PlantedSymbolicLinkIsNeitherReadNorFollowed) {
  ASSERT_EQ(box_.run({"--compile-rules", "harmony.twol"}, "", env()).status, 0);
  const std::vector<std::filesystem::path> files = cache_files();
  ASSERT_EQ(files.size(), 1u);
  const std::string compiled = file_text(files[0]);
  // A symbolic link to a file that is not rules is put where the cache file was. The next load
  // must compile afresh rather than read the target (its output equals the first compile), must
  // leave the target unchanged, and must leave a regular file holding the compiled text in place
  // of the link.
  std::filesystem::remove(files[0]);
  box_.write("target", "not rules\n");
  std::filesystem::create_symlink(box_.path("target"), files[0]);
  const Transcript again = box_.run({"--compile-rules", "harmony.twol"}, "", env());
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, compiled);
  EXPECT_EQ(box_.read("target"), "not rules\n");
  EXPECT_FALSE(std::filesystem::is_symlink(files[0]));
  EXPECT_EQ(file_text(files[0]), compiled);
}

TEST_F(TwolcLoad, UnwritableCacheIsNoError) {
  // A regular file named cache stops the folder cache/veldarin from being made. The load still
  // succeeds, with nothing on stderr but the load line.
  box_.write("cache", "a file where the cache folder should be\n");
  const Transcript result =
      box_.run({"-r", "harmony.twol", "--generate"}, "kit>l{A}r\n", env());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "Rules being loaded from harmony.twol\n");
  EXPECT_EQ(result.out, "kit>l{A}r\tkitler\n\n");
}

TEST_F(TwolcLoad, MissingFileIsReportedAsForARulesFile) {
  const Transcript twol = box_.run({"-r", "missing.twol", "--generate"}, "", env());
  const Transcript rul = box_.run({"-r", "missing.rul", "--generate"}, "", env());
  EXPECT_EQ(twol.status, 1);
  EXPECT_NE(twol.err.find("Rules file could not be opened: missing.twol"), std::string::npos);
  std::string renamed = twol.err;
  // "missing.twol" is 12 characters, so after the rename the two messages must be identical: a
  // missing twolc file is reported exactly as a missing rules file.
  renamed.replace(renamed.find("missing.twol"), 12, "missing.rul");
  EXPECT_EQ(renamed, rul.err);
}

struct RefusedCase {
  const char* name;
  const char* source;
  const char* messages;
};

// GoogleTest calls this to print a parameter, so a failing case is shown by its name and not by
// the bytes of the struct.
void PrintTo(const RefusedCase& refused, std::ostream* out) { *out << refused.name; }

// Each message is compared whole, with its number, its file and, where one is given, its line. The
// last four cases are reported with the file alone.
const RefusedCase kRefused[] = {
    {"MissingContextEnd", "Alphabet a b a:b ;\nRules\n\"r\"\na:b <=> _ b\n",
     "\nERROR 501 on line 5 of bad.twol:\n"
     "    Expected ; at the end of a rule context in the twolc rules, found the end of the file\n\n"},
    {"NoSection", "Alphabet a ;\nRulez\n",
     "\nERROR 501 on line 2 of bad.twol:\n"
     "    Expected a section name (Alphabet, Diacritics, Sets, Definitions or Rules) in the twolc "
     "rules, found Rulez\n\n"},
    {"PowerOperator", "Alphabet a b a:b ;\nRules\n\"r\"\na:b <=> _ b^2 ;\n",
     "\nERROR 502 on line 4 of bad.twol:\n    Not supported in twolc rules: the ^ operator\n\n"},
    {"TermComplementOfString", "Alphabet a b a:b ;\nRules\n\"r\"\na:b <=> \\[ a b ] _ ;\n",
     "\nERROR 502 on line 4 of bad.twol:\n"
     "    Not supported in twolc rules: \\ before an expression that is not a set of pairs\n\n"},
    {"EmptyPairSet", "Alphabet a b a:b ;\nRules\n\"r\"\na:b <=> _ h: ;\n",
     "\nERROR 503 on line 4 of bad.twol:\n"
     "    The pair set h:? is empty: no feasible pair matches it\n\n"},
    {"CentreNotAPair", "Alphabet a b a:b ;\nRules\n\"r\"\na:b b <=> _ ;\n",
     "\nERROR 504 on line 3 of bad.twol:\n"
     "    The centre of rule \"r\" is not a pair or a set of pairs\n\n"},
    {"MatchedListsOfDifferentLengths",
     "Alphabet a b c a:b a:c ;\nRules\n\"r\"\na:X <=> _ Y ;\n where X in ( b c ) Y in ( a ) matched ;\n",
     "\nERROR 509 on line 3 of bad.twol:\n"
     "    The variables of rule \"r\" are matched but have value lists of different lengths\n\n"},
    // Found by the twolc fuzz driver: before, the reader of the compiled text
    // refused it with a line of that text.
    {"NoSymbolAtAll", "", "\nERROR 505 in bad.twol:\n    The twolc rules declare no symbol: the alphabet is empty\n\n"},
    {"ControlCharacterInARuleName", "Alphabet a b a:b ;\nRules\n\"r\x01\"\na:b <=> _ ;\n",
     "\nERROR 502 in bad.twol:\n    Not supported in twolc rules: a control character in a symbol or a rule name\n\n"},
    {"RuleNameNotUtf8", "Alphabet a b a:b ;\nRules\n\"r\xD3\"\na:b <=> _ ;\n",
     "\nERROR 502 in bad.twol:\n    Not supported in twolc rules: a symbol or a rule name that is not UTF-8\n\n"},
    {"BoundaryPairedWithAnotherSymbol", "Alphabet a b a:b .#.:0 ;\nRules\n\"r\"\na:b <=> _ ;\n",
     "\nERROR 502 in bad.twol:\n    Not supported in twolc rules: a pair of the word boundary .#. with another symbol\n\n"},
};

class TwolcRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TwolcRefused, NamesTheFileAndLine) {
  Sandbox box;
  box.write("bad.twol", GetParam().source);
  const Transcript result =
      box.run({"--compile-rules", "bad.twol"}, "", {"XDG_CACHE_HOME=" + box.path("cache")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, GetParam().messages);
  EXPECT_EQ(result.out, "");
}

// The generator makes each case's name the suffix of its test name, so the names must be unique
// and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Constructs, TwolcRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The code block of doc/twolc-and-lexc.md that begins with `first_line`.
std::string doc_block(const std::string& first_line) {
  // The document is read from the source tree, so the test checks the text that is shipped.
  const std::string doc = file_text(std::filesystem::path(VELDARIN_SOURCE_DIR) / "doc" /
                                    "twolc-and-lexc.md");
  // A block is found by its opening fence followed at once by first_line; adding 4 skips the fence
  // and its newline.
  const std::size_t start = doc.find("```\n" + first_line);
  if (start == std::string::npos) return "";
  const std::size_t end = doc.find("```\n", start + 4);
  // If no closing fence follows, end is npos and substr cuts the length down, so the block then
  // runs to the end of the document.
  return doc.substr(start + 4, end - start - 4);
}

TEST(TwolcDocumentation, WorkedExampleSessionRunsAsShown) {
  Sandbox box;
  box.write("harmony.twol", doc_block("Alphabet\n  a e o i k t l r"));
  box.write("harmony.lexc", doc_block("Multichar_Symbols"));
  const std::string session = doc_block("VELDARIN>load rules harmony.twol");
  ASSERT_FALSE(session.empty());
  // The commands are the lines after the prompts; the screen shows each
  // prompt without the typed text, which is not echoed from a pipe.
  std::string input, screen;
  std::istringstream lines(session);
  for (std::string line; std::getline(lines, line);) {
    // rfind from position 0 matches only at the start, so this tests for the prefix. substr(9)
    // drops the 9 characters of "VELDARIN>".
    if (line.rfind("VELDARIN>", 0) == 0) {
      input += line.substr(9) + "\n";
      screen += "VELDARIN>\n";
    } else {
      screen += line + "\n";
    }
  }
  const Transcript result =
      box.run({"-q"}, input + "quit\n", {"XDG_CACHE_HOME=" + box.path("cache")});
  // The final bare prompt is the one shown before the appended quit.
  EXPECT_EQ(result.err, screen + "VELDARIN>\n");
  EXPECT_EQ(result.status, 0);
}

TEST(TwolcConflicts, LeftArrowConflictIsReportedWithAnExample) {
  Sandbox box;
  // x:y is required after a and x:z before b, so both left arrows demand their pair in the context
  // a _ b. Compiling still exits with 0, and warning 506 gives that context as the example.
  box.write("conflict.twol",
            "Alphabet a b c x x:y x:z ;\nRules\n\"to y\"\nx:y <= a _ ;\n\"to z\"\nx:z <= _ b ;\n");
  const Transcript result =
      box.run({"--compile-rules", "conflict.twol"}, "", {"XDG_CACHE_HOME=" + box.path("cache")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "\nWARNING 506 in conflict.twol:\n"
            "    Left-arrow conflict between to y (x:y) and to z (x:z), for example in the "
            "context a _ b\n");
}

}  // namespace
}  // namespace veldarin::testing
