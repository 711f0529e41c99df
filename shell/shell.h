// The program's entry: banner, options, start-up loading and the command loop.
#pragma once

namespace veldarin {

// Runs the whole program with the command-line words; returns the exit status.
int run_program(int argc, char** argv);

}  // namespace veldarin
