// Tab completion of command words, keywords and file names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "commands/settings.h"
#include "lexicon/lexicon.h"
#include "rules/language.h"
#include "shell/completion.h"

namespace veldarin {
namespace {

using Choices = std::vector<std::string>;

// One completion case: the text typed so far, the text expected to be inserted at the cursor, and
// the choices expected when more than one word fits.
struct Case {
  const char* typed;
  const char* insert;
  Choices choices;
};

// Command words and keywords match in any case, and the insert follows the typed case ("GEN" gets
// "ERATE "). Leading spaces are ignored. A single match is completed with a trailing space.
// Several matches insert only what they share beyond the typed text ("l" inserts nothing, with
// list, load and log offered in sorted order). Unknown words give nothing, as do places that take
// a free value, such as after "set comment".
TEST(Completion, CompletesCommandWordsAndTheirKeywordsFromTheTables) {
  const Case cases[] = {
      {"gen", "erate ", {}},
      {"GEN", "ERATE ", {}},
      {"  Rec", "ognize ", {}},
      {"generate", " ", {}},
      {"l", "", {"list", "load", "log"}},
      {"lo", "", {"load", "log"}},
      {"co", "mpare ", {}},  // close is "cl"
      {"load r", "ules ", {}},
      {"load ", "", {"lexicon", "rules"}},
      {"compare p", "airs ", {}},
      {"file c", "ompare ", {}},
      {"file compare r", "ecognize ", {}},
      {"set l", "imit ", {}},
      {"set limit o", "", {"off", "on"}},
      {"set tracing of", "f ", {}},
      {"set comment ", "", {}},
      {"show s", "tatus ", {}},
      {"list p", "airs ", {}},
      {"help se", "t ", {}},
      {"help load l", "exicon ", {}},
      {"status x", "", {}},
      {"x", "", {}},
      {"recognize do", "", {}},
  };
  for (const Case& c : cases) {
    const Completion completion = complete_command_line(c.typed);
    EXPECT_EQ(completion.insert, c.insert) << c.typed;
    EXPECT_EQ(completion.choices, c.choices) << c.typed;
  }
}

// Builds a folder holding a "rules" subfolder, two ordinary files and a hidden file; the
// destructor removes it all.
class FileCompletion : public ::testing::Test {
 protected:
  FileCompletion() {
    // The process id in the folder name keeps test processes running at the same time apart.
    dir_ = std::filesystem::temp_directory_path() / ("veldarin-completion-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "rules");
    for (const char* name : {"english.rul", "english.lex", ".hidden"}) {
      std::ofstream(dir_ / name) << "x\n";
    }
  }
  ~FileCompletion() override { std::filesystem::remove_all(dir_); }

  std::string in_dir(const std::string& rest) const { return dir_.string() + "/" + rest; }

  std::filesystem::path dir_;
};

// A folder completes with "/" rather than a space. A unique file completes with a space. The
// ambiguous "e" inserts the shared "nglish." and lists full paths. "status" takes no file, and a
// prefix that fits no file inserts nothing.
TEST_F(FileCompletion, CompletesFileNamesAfterTheCommandsThatTakeAFile) {
  EXPECT_EQ(complete_command_line("take " + in_dir("english.r")).insert, "ul ");
  EXPECT_EQ(complete_command_line("log " + in_dir("english.l")).insert, "ex ");
  EXPECT_EQ(complete_command_line("load rules " + in_dir("ru")).insert, "les/");
  EXPECT_EQ(complete_command_line("file recognize a " + in_dir("english.r")).insert, "ul ");
  EXPECT_EQ(complete_command_line("compare pairs " + in_dir("english.r")).insert, "ul ");
  EXPECT_EQ(complete_command_line("edit " + in_dir(".h")).insert, "idden ");
  const Completion several = complete_command_line("take " + in_dir("e"));
  EXPECT_EQ(several.insert, "nglish.");
  EXPECT_EQ(several.choices, (Choices{in_dir("english.lex"), in_dir("english.rul")}));
  // Hidden files only when asked for; no file after a keyword-only command.
  EXPECT_EQ(complete_command_line("take " + in_dir("")).choices,
            (Choices{in_dir("english.lex"), in_dir("english.rul"), in_dir("rules/")}));
  EXPECT_TRUE(complete_command_line("status " + in_dir("english.r")).insert.empty());
  EXPECT_TRUE(complete_command_line("take " + in_dir("zzz")).insert.empty());
}

// After "load rules", files ending in .rul or .twol and folders are offered ahead of the rest, so
// "english." leaves out english.lex. "load lexicon e" completes to english.lex alone. When no file
// of the kind fits, as with "n", any file is taken, and "take" offers every file.
TEST_F(FileCompletion, LoadOffersFoldersAndFilesOfItsKindFirst) {
  std::ofstream(dir_ / "english.twol") << "x\n";
  std::ofstream(dir_ / "notes.txt") << "x\n";
  EXPECT_EQ(complete_command_line("load rules " + in_dir("english.")).choices,
            (Choices{in_dir("english.rul"), in_dir("english.twol")}));
  EXPECT_EQ(complete_command_line("load lexicon " + in_dir("e")).insert, "nglish.lex ");
  EXPECT_EQ(complete_command_line("load rules " + in_dir("")).choices,
            (Choices{in_dir("english.rul"), in_dir("english.twol"), in_dir("rules/")}));
  // Other files when no file of the kind fits; every file elsewhere.
  EXPECT_EQ(complete_command_line("load rules " + in_dir("n")).insert, "otes.txt ");
  EXPECT_EQ(complete_command_line("take " + in_dir("english.")).choices,
            (Choices{in_dir("english.lex"), in_dir("english.rul"), in_dir("english.twol")}));
}

// Sublexicon names come from the lexicon set on the shared language(). Without one, nothing is
// offered. Names match in any case, and "LEX" is accepted for lexicon. The lexicon is reset at the
// end so later tests start without one.
TEST(Completion, ShowLexiconCompletesTheLoadedSublexiconNames) {
  EXPECT_TRUE(complete_command_line("show lexicon N").choices.empty());
  auto lexicon = std::make_shared<Lexicon>();
  for (const char* name : {"INITIAL", "NOUN_ENDINGS", "VERB_ENDINGS", "NUMBER"}) add_sublexicon(name, *lexicon);
  language().lexicon = lexicon;
  const Completion several = complete_command_line("show lexicon N");
  EXPECT_EQ(several.insert, "");
  EXPECT_EQ(several.choices, (Choices{"NOUN_ENDINGS", "NUMBER"}));
  EXPECT_EQ(complete_command_line("SHOW LEX V").insert, "ERB_ENDINGS ");
  EXPECT_TRUE(complete_command_line("show rule N").choices.empty());
  language().lexicon.reset();
}

}  // namespace
}  // namespace veldarin
