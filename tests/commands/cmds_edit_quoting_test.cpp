// EDIT hands the file name to the command processor as one quoted word: a
// name with blanks, quotes and command separators reaches the editor whole
// and runs nothing of its own. (Typed names cannot hold blanks, so this is
// reached directly.)
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "commands/commands.h"
#include "tests/harness/stderr_capture.h"

namespace veldarin {
namespace {

namespace fs = std::filesystem;

class EditQuoting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "veldarin-edit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    const fs::path editor = dir_ / "editor.sh";
    std::ofstream(editor) << "#!/bin/sh\nfor argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; "
                             "done > '" << (dir_ / "args.txt").string() << "'\n";
    fs::permissions(editor, fs::perms::owner_all, fs::perm_options::add);
    if (const char* old = std::getenv("EDITOR")) saved_editor_ = old;
    setenv("EDITOR", editor.c_str(), 1);
  }

  void TearDown() override {
    if (saved_editor_) {
      setenv("EDITOR", saved_editor_->c_str(), 1);
    } else {
      unsetenv("EDITOR");
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string recorded_arguments() const {
    std::ifstream in(dir_ / "args.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
  std::optional<std::string> saved_editor_;
};

TEST_F(EditQuoting, ANameWithBlanksQuotesAndSeparatorsIsOneArgument) {
  const std::string marker = (dir_ / "ran").string();
  const std::string names[] = {
      "my file.lex",
      "it's here.rul",
      "a; touch " + marker + "1",
      "$(touch " + marker + "2) `touch " + marker + "3`",
      "'\"'\\' && touch " + marker + "4 | cat #",
      "''",
  };
  for (const std::string& name : names) {
    testing::StderrCapture capture;
    edit_command(name.c_str());
    EXPECT_EQ(capture.take(), "") << name;
    EXPECT_EQ(recorded_arguments(), "[" + name + "]\n") << name;
  }
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(fs::exists(marker + std::to_string(n))) << n;
}

}  // namespace
}  // namespace veldarin
