// Building the input and the expected screen of a console session: each
// command typed at the prompt, and what the program writes in answer.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/transcript.h"
#include "tests/transcripts/shell_expected.h"

namespace veldarin::testing {

struct Step {
  std::string command;  // typed at the prompt, without the newline
  std::string answer;   // written after the prompt and the typed line's newline
};

// The standard input for `steps`, followed by "exit".
inline std::string session_input(const std::vector<Step>& steps) {
  std::string input;
  for (const Step& step : steps) input += step.command + "\n";
  return input + "exit\n";
}

// The whole standard error of a session of `steps` ended by "exit".
inline std::string session_screen(const std::vector<Step>& steps) {
  std::string screen = kBanner;
  for (const Step& step : steps) screen += "VELDARIN>\n" + step.answer;
  return screen + "VELDARIN>\n";
}

// Runs `steps` in `sandbox` and checks the screen byte for byte, an empty
// standard output and status 0.
inline void expect_session(const Sandbox& sandbox, const std::vector<Step>& steps,
                           const std::vector<std::string>& env = {}) {
  const Transcript t = sandbox.run({}, session_input(steps), env);
  EXPECT_EQ(t.err, session_screen(steps));
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.status, 0);
}

}  // namespace veldarin::testing
