// Shared by the rules unit tests: loading a rules file written into a
// temporary folder, with everything the reader wrote captured, and the text
// of the numbered messages it is expected to write.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/language.h"
#include "rules/rules_reader.h"
#include "tests/harness/stderr_capture.h"
#include "tests/harness/transcript.h"

namespace veldarin::testing {

// The name every fixture file is written under, as the messages show it.
inline constexpr const char* kRulesFile = "t.rul";

inline std::string error_at(int code, long line, std::string_view text) {
  char head[64];
  std::snprintf(head, sizeof head, "\nERROR %03d on line %ld of %s:\n    ", code, line, kRulesFile);
  return head + std::string(text) + "\n\n";
}

inline std::string warning_at(int code, long line, std::string_view text) {
  char head[64];
  std::snprintf(head, sizeof head, "\nWARNING %03d on line %ld of %s:\n    ", code, line, kRulesFile);
  return head + std::string(text) + "\n";
}

inline std::string error_without_place(int code, std::string_view text) {
  char head[32];
  std::snprintf(head, sizeof head, "\nERROR %03d:\n    ", code);
  return head + std::string(text) + "\n\n";
}

inline std::string warning_without_place(int code, std::string_view text) {
  char head[32];
  std::snprintf(head, sizeof head, "\nWARNING %03d:\n    ", code);
  return head + std::string(text) + "\n";
}

// The line every load of the fixture file begins with.
inline std::string loading_line() { return std::string("Rules being loaded from ") + kRulesFile + "\n"; }

// Runs each test inside a fresh temporary folder, so that files are named
// in messages just as written.
class RulesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    saved_dir_ = cwd;
    std::free(cwd);
    ASSERT_EQ(chdir(sandbox_.dir().c_str()), 0);
  }

  void TearDown() override {
    free_rules(language_);
    ASSERT_EQ(chdir(saved_dir_.c_str()), 0);
  }

  // Writes `text` as the fixture file and loads it into language_, keeping
  // what was written to the screen in output_. Returns load_rules' result.
  int load(std::string_view text, char comment_char = ';') {
    sandbox_.write(kRulesFile, text);
    StderrCapture capture;
    const int result = load_rules(kRulesFile, language_, comment_char);
    output_ = capture.take();
    return result;
  }

  // True when the rules part of language_ is empty, as after a failed load.
  bool rules_part_empty() const {
    return !language_.alphabet && language_.null_symbol == 0 && language_.any_symbol == 0 &&
           language_.boundary_symbol == 0 && language_.subsets.empty() && language_.rules.empty() &&
           !language_.has_rule_array && language_.feasible_count() == 0 &&
           language_.boundary_pair == -1 && !language_.is_alphabetic('a');
  }

  Sandbox sandbox_;
  Language language_;
  std::string output_;

 private:
  std::string saved_dir_;
};

}  // namespace veldarin::testing
