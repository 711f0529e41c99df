// The pipeline mode: instead of the command prompt, load the files named on
// the command line, then generate or recognize every form of standard input
// with tab-separated results on standard output, or run one comparison of
// test data with the report on standard output.
#pragma once

#include "shell/options.h"

namespace veldarin {

// Exit statuses of the program.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;           // a load failed, or a comparison found a failure
inline constexpr int kExitCommandLineError = 2;
inline constexpr int kExitLinesRefused = 3;      // some input lines gave errors

// Returns true when the options ask for the pipeline mode.
bool wants_pipeline(const Options& options);

// Runs the pipeline mode that `options` ask for and returns the exit status.
int run_pipeline(const Options& options);

// The work of --recognize or --generate (`action`) once the files are
// loaded: every form of standard input on `threads` threads, the results on
// standard output. Returns the exit status. SIGINT and SIGTERM are caught
// from the first call on.
int process_forms(PipelineAction action, int threads);

}  // namespace veldarin
