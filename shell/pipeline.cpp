// The pipeline mode.
#include "shell/pipeline.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/compare.h"
#include "commands/process.h"
#include "commands/settings.h"
#include "engine/generator.h"
#include "engine/recognizer.h"
#include "notation/lexc_reader.h"
#include "notation/twolc_load.h"
#include "rules/rules_reader.h"
#include "shell/startup.h"
#include "support/file_handle.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/ordered_pool.h"
#include "support/output.h"
#include "words/keywords.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// Forms handed to a worker at once when the output is not waited for: enough
// to make the hand-over cheap next to the search, few enough to keep every
// thread busy to the end of a short input.
constexpr std::size_t kFormsPerChunk = 64;

// Chunks queued per thread, so that no thread waits for the reader.
constexpr std::size_t kChunksPerThread = 4;

// A run of consecutive input forms and what processing them gave.
struct Chunk {
  std::vector<std::string> forms;
  std::string results;   // for standard output
  std::string messages;  // for standard error, in the order of the forms
  long refused = 0;      // forms that gave an ERROR message
};

// Appends the lines of one form to `out`: "form\tresult[\tgloss]" for each
// result, or "form\t" alone, and an empty line.
void append_results(const std::string& form, const ResultList& results, bool with_gloss,
                    std::string& out) {
  if (results.empty()) out.append(form).append("\t\n");
  for (const Result& result : results) {
    out.append(form).append("\t").append(result.form);
    if (with_gloss) out.append("\t").append(result.gloss);
    out.append("\n");
  }
  out.append("\n");
}

// What the engine runs: generate or recognize, and how results are shown.
struct EngineRun {
  Engine engine;
  bool with_gloss;
};

void process_chunk(const EngineRun& run, Chunk& chunk) {
  ScreenCapture capture;
  for (const std::string& form : chunk.forms) {
    const long errors_before = errors_reported();
    const ResultList results = run_engine(run.engine, form);
    if (errors_reported() != errors_before) ++chunk.refused;
    append_results(form, results, run.with_gloss, chunk.results);
  }
  chunk.messages = capture.take();
}

class ChunkTask : public PoolTask {
 public:
  ChunkTask(const EngineRun& run, Chunk chunk) : run_(run), chunk_(std::move(chunk)) {}
  void run() override { process_chunk(run_, chunk_); }
  Chunk& chunk() { return chunk_; }

 private:
  EngineRun run_;
  Chunk chunk_;
};

// Reads the forms of standard input, the first word of each line that has
// one, as FILE reads its input file.
class FormReader {
 public:
  explicit FormReader(std::size_t per_chunk) : per_chunk_(per_chunk) {}

  // Fills `chunk` with the next forms; returns false when none are left.
  bool fill(Chunk& chunk) {
    while (chunk.forms.size() < per_chunk_) {
      char* line = read_line(stdin, line_counter_, settings().comment_char);
      if (line == nullptr) break;
      const char* form = next_token(line, command_delimiters);
      if (form != nullptr) chunk.forms.emplace_back(form);
    }
    return !chunk.forms.empty();
  }

 private:
  std::size_t per_chunk_;
  long line_counter_ = 0;
};

// Writes the results and messages of chunks in input order and keeps count.
class ChunkWriter {
 public:
  explicit ChunkWriter(bool flush_each) : flush_each_(flush_each) {}

  // Returns false once standard output can no longer be written.
  bool write(const Chunk& chunk) {
    write_screen(chunk.messages);
    write_to(stdout, chunk.results);
    refused_ += chunk.refused;
    if (flush_each_) {
      std::fflush(stdout);
      flush_output();
    }
    return std::ferror(stdout) == 0;
  }

  long refused() const { return refused_; }

 private:
  bool flush_each_;
  long refused_ = 0;
};

// One thread: each chunk is processed and written before the next is read.
bool process_in_line(const EngineRun& run, FormReader& reader, ChunkWriter& writer) {
  for (;;) {
    Chunk chunk;
    if (!reader.fill(chunk)) return true;
    process_chunk(run, chunk);
    if (!writer.write(chunk)) return false;
  }
}

bool write_oldest(OrderedPool& pool, ChunkWriter& writer) {
  std::unique_ptr<PoolTask> task = pool.take_oldest();
  return writer.write(static_cast<ChunkTask&>(*task).chunk());
}

// Several threads: the reader keeps the pool fed and writes finished chunks
// in the order they were read.
bool process_on_threads(const EngineRun& run, int threads, FormReader& reader,
                        ChunkWriter& writer) {
  OrderedPool pool(threads);
  const std::size_t most_pending = kChunksPerThread * static_cast<std::size_t>(threads);
  for (;;) {
    Chunk chunk;
    if (!reader.fill(chunk)) break;
    pool.submit(std::make_unique<ChunkTask>(run, std::move(chunk)));
    if (pool.pending() >= most_pending && !write_oldest(pool, writer)) return false;
  }
  while (pool.pending() > 0) {
    if (!write_oldest(pool, writer)) return false;
  }
  return true;
}

int process_standard_input(const Options& options, const EngineRun& run) {
  // At a terminal every form is answered as soon as it is typed.
  const bool interactive = isatty(STDIN_FILENO) != 0;
  static char buffer[1 << 16];
  if (!interactive) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  FormReader reader(interactive ? 1 : kFormsPerChunk);
  ChunkWriter writer(interactive);
  // Forms typed one at a time gain nothing from threads, and each must be
  // answered before the next is typed.
  const int threads = interactive ? 1 : options.threads.value_or(1);
  bool written = threads == 1 ? process_in_line(run, reader, writer)
                              : process_on_threads(run, threads, reader, writer);
  written = std::fflush(stdout) == 0 && written;
  if (!written) {
    report_message(124, no_place(), std::strerror(errno));
    return kExitFailure;
  }
  return writer.refused() > 0 ? kExitLinesRefused : kExitSuccess;
}

// Loads the rules and, when named, the lexicon. Returns false when either
// failed; the messages say why.
bool load_named_files(const Options& options) {
  const std::optional<std::string> rules = option_file_name(options.rules_file, ".rul");
  if (load_rules_any(rules->c_str(), language(), settings().comment_char) < 0) return false;
  settings().rules_file_name = rules;
  const std::optional<std::string> lexicon = option_file_name(options.lexicon_file, ".lex");
  if (!lexicon) return true;
  if (load_any_lexicon(lexicon->c_str(), language(), settings().comment_char) < 0) return false;
  settings().lexicon_file_name = lexicon;
  return true;
}

bool needs_lexicon(const Options& options) {
  if (options.action == PipelineAction::Recognize) return true;
  return options.action == PipelineAction::Compare && options.compare_mode != KW_GENERATE;
}

// Returns the problem with the options for the pipeline mode, or nullptr.
const char* misuse(const Options& options) {
  if (!options.rules_file) return "a rules file (-r) is needed";
  if (needs_lexicon(options) && !options.lexicon_file) return "a lexicon file (-l) is needed";
  if (options.command_file) return "-t belongs to the command prompt";
  if (options.threads && options.action == PipelineAction::Compare) {
    return "-j does not apply to --compare";
  }
  return nullptr;
}

int run_comparison(const Options& options) {
  const std::string name = options.compare_file;
  if (FileHandle probe{std::fopen(name.c_str(), "r")}; !probe) {
    report_message(109, no_place(), name.c_str(), "--compare");
    return kExitFailure;
  }
  std::optional<long> failures;
  {
    ScreenRedirect report(stdout);
    failures = compare_file(options.compare_mode, name);
  }
  if (std::fflush(stdout) != 0) {
    report_message(124, no_place(), std::strerror(errno));
    return kExitFailure;
  }
  return failures.value_or(1) == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace

bool wants_pipeline(const Options& options) { return options.action != PipelineAction::None; }

int run_pipeline(const Options& options) {
  if (const char* problem = misuse(options)) {
    print_screen("veldarin: %s\n", problem);
    print_usage();
    return kExitCommandLineError;
  }
  const bool loaded = load_named_files(options);
  flush_output();
  if (!loaded) return kExitFailure;
  switch (options.action) {
    case PipelineAction::Recognize: return process_standard_input(options, {recognize, true});
    case PipelineAction::Generate: return process_standard_input(options, {generate, false});
    default: return run_comparison(options);
  }
}

}  // namespace veldarin
