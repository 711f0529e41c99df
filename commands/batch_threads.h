// FILE GENERATE and FILE RECOGNIZE on several threads: worker threads search
// runs of forms while this thread reads the input and writes each run's
// records, messages and dots in input order, exactly as one thread would.
#pragma once

#include <cstdio>

#include "commands/batch_output.h"
#include "commands/process.h"

namespace veldarin {

// Reads the forms of `input` as the one-thread loop does, searches them with
// `engine` on `threads` worker threads and writes every record through `out`
// in input order. Ctrl-C, or an output that fails, stops the workers at the
// end of the form each is searching (the one that met Ctrl-C at once); every
// record before the first form left unsearched is written, none after it,
// and Interrupted is thrown. No worker outlives the call.
void process_on_threads(Engine engine, int threads, FILE* input, BatchOutput& out);

}  // namespace veldarin
