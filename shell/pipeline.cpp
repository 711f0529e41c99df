// The pipeline mode.
#include "shell/pipeline.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commands/compare.h"
#include "commands/json_lines.h"
#include "commands/pair_test.h"
#include "commands/process.h"
#include "commands/settings.h"
#include "commands/synthesis.h"
#include "commands/why_not.h"
#include "engine/generator.h"
#include "engine/recognizer.h"
#include "notation/lexc_reader.h"
#include "notation/twolc_load.h"
#include "rules/rules_reader.h"
#include "shell/startup.h"
#include "support/file_handle.h"
#include "support/interrupt.h"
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

// The output a chunk keeps while the chunks before it are not yet written.
// Beyond it the worker waits for its turn and then writes as it goes, so
// that very ambiguous forms never pile up their results in memory.
constexpr std::size_t kBufferedBytes = std::size_t{64} << 10;

// Bytes read from standard input at once.
constexpr std::size_t kReadBytes = std::size_t{64} << 10;

// SIGINT or SIGTERM: the signal that stops the run, 0 while none came. The
// handler also raises the interrupt flag, which stops the searches under
// way, and wakes the reader through a pipe of its own.
std::atomic<int> stop_signal{0};
int stop_pipe[2] = {-1, -1};

extern "C" void on_stop_signal(int signal) {
  const int saved_errno = errno;
  stop_signal.store(signal, std::memory_order_relaxed);
  raise_interrupt();
  const char byte = 0;
  if (stop_pipe[1] >= 0 && ::write(stop_pipe[1], &byte, 1) < 0) {
    // The pipe is full: the reader is woken already.
  }
  errno = saved_errno;
}

bool stopping() { return stop_signal.load(std::memory_order_relaxed) != 0; }

// Catches SIGINT and SIGTERM for the rest of the run. SA_RESTART: a write to
// standard output that a signal interrupts goes on, so no record is cut.
void catch_stop_signals() {
  if (stop_pipe[0] >= 0) return;  // caught already
  if (pipe(stop_pipe) == 0) {
    for (const int end : stop_pipe) fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    for (const int end : stop_pipe) fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Standard input, read in blocks and split into lines. Waiting for input
// also watches the stop pipe, so a signal ends the wait.
class StandardInput {
 public:
  StandardInput() : block_(kReadBytes, '\0') {}

  // Sets `line` to the next line without its newline. Returns false at the
  // end of the input, after a read error (see error()) or once stopping.
  bool next_line(std::string& line) {
    line.clear();
    for (;;) {
      if (stopping()) return false;
      const std::size_t newline = block_.find('\n', start_);
      if (newline < end_) {
        line.append(block_, start_, newline - start_);
        start_ = newline + 1;
        return true;
      }
      line.append(block_, start_, end_ - start_);
      start_ = end_ = 0;
      if (!fill()) return !line.empty() && error_ == 0 && !stopping();
    }
  }

  // The errno of a failed read, or 0.
  int error() const { return error_; }

 private:
  // Reads the next block; false at the end, on an error or once stopping.
  bool fill() {
    for (;;) {
      if (!wait_for_input()) return false;
      const ssize_t got = ::read(STDIN_FILENO, block_.data(), block_.size());
      if (got > 0) {
        end_ = static_cast<std::size_t>(got);
        return true;
      }
      if (got == 0) return false;
      if (errno == EINTR || errno == EAGAIN) continue;
      error_ = errno;
      return false;
    }
  }

  // Waits until standard input can be read or a stop signal came.
  bool wait_for_input() {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
    while (!stopping()) {
      if (poll(watched, stop_pipe[0] >= 0 ? 2 : 1, -1) >= 0) return !stopping();
      if (errno != EINTR) return true;  // the read will say what is wrong
    }
    return false;
  }

  std::string block_;
  std::size_t start_ = 0;  // the unread part of block_
  std::size_t end_ = 0;
  int error_ = 0;
};

// One input line with a form, or a line refused unread.
struct InputItem {
  std::string form;
  long refused_line = 0;  // the line's number when it holds a zero byte
};

// Whose turn it is to write: chunks are written in the order they were read.
class WritingTurn {
 public:
  // Waits until every chunk before `sequence` is written. Returns false,
  // without waiting longer, once the run is stopping.
  bool wait_for(std::size_t sequence) {
    std::unique_lock<std::mutex> lock(mutex_);
    turn_changed_.wait(lock, [&] { return next_ == sequence || ended_; });
    return next_ == sequence && !ended_;
  }

  // True when every chunk before `sequence` is written.
  bool is_turn_of(std::size_t sequence) {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_ == sequence && !ended_;
  }

  // True once the run writes nothing more.
  bool ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }

  // Chunk `sequence - 1` is written: the next may write.
  void pass_to(std::size_t sequence) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next_ = sequence;
    }
    turn_changed_.notify_all();
  }

  // No more chunks will be written; every wait ends.
  void end() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    turn_changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_changed_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

// What the engine runs: generate or recognize, and how results are shown.
struct EngineRun {
  Engine engine;
  bool with_gloss;
  // --synthesize: searches each whole line, an analysis, instead of the engine.
  ResultList (*line_search)(std::string_view line) = nullptr;
  // --why-not: writes the whole record of each line itself.
  std::string (*line_record)(std::string_view line, bool& refused) = nullptr;
  // --format json: the names of a record's fields after the input; empty
  // for tab-separated lines.
  std::vector<std::string> json_fields{};
};

ResultList search_form(const EngineRun& run, const std::string& form) {
  return run.line_search != nullptr ? run.line_search(form) : run_engine(run.engine, form);
}

// A run of consecutive input lines and what processing them gave, kept
// until its turn to be written comes, and written straight out after it.
class Chunk : public PoolTask {
 public:
  Chunk(const EngineRun& run, std::size_t sequence, WritingTurn& turn)
      : run_(run), sequence_(sequence), turn_(turn) {}

  void run() override {
    ScreenCapture capture;
    writing_ = turn_.is_turn_of(sequence_);
    for (const InputItem& item : items) {
      if (stopping() || turn_.ended()) return;
      try {
        process(item, capture);
      } catch (const Interrupted&) {
        // The form is dropped; the flag was cleared by the search that
        // stopped, and is raised again for the searches of other threads.
        raise_interrupt();
        return;
      }
      messages_ += capture.take();
      ++processed_;
      if (!writing_) {
        writing_ = buffered() > kBufferedBytes ? turn_.wait_for(sequence_) : turn_.is_turn_of(sequence_);
      }
      if (writing_) write_buffered();
    }
  }

  // The chunk is processed and may be written now, by the reading thread.
  void finish_writing() { write_buffered(); }

  bool whole() const { return processed_ == items.size(); }
  std::size_t sequence() const { return sequence_; }
  long refused() const { return refused_; }

  std::vector<InputItem> items;

 private:
  void process(const InputItem& item, ScreenCapture& capture) {
    if (item.refused_line != 0) {
      report_message(128, at_line(item.refused_line, nullptr));
      ++refused_;
      return;
    }
    const long errors_before = errors_reported();
    bool refused = false;
    std::string record;  // --why-not's lines
    ResultList results;
    {
      // A message the search repeats comes once for the form, with a count.
      MessageTally tally;
      {
        const MessageSinkScope collecting(tally);
        if (run_.line_record != nullptr) {
          record = run_.line_record(item.form, refused);
        } else {
          results = search_form(run_, item.form);
        }
      }
      tally.write_and_clear();
    }
    if (refused || errors_reported() != errors_before) ++refused_;
    if (run_.json_fields.empty()) {
      if (run_.line_record != nullptr) {
        results_ += record;
      } else {
        append_results(item.form, results, results_);
      }
      return;
    }
    if (run_.line_record == nullptr) append_results(item.form, results, record);
    const std::string screen = capture.take();
    messages_ += screen;
    results_ += json_record(item.form, record, run_.json_fields, screen, language().characters.is_utf8());
  }

  // Appends the lines of one form to `out`: "form\tresult[\tgloss]" for each
  // result, or "form\t" alone, and an empty line. Written as they come once
  // it is this chunk's turn.
  void append_results(const std::string& form, const ResultList& results, std::string& out) {
    if (results.empty()) out.append(form).append("\t\n");
    for (const Result& result : results) {
      out.append(form).append("\t").append(result.form);
      if (run_.with_gloss) append_gloss(result.gloss, out);
      out.append("\n");
      if (&out == &results_ && writing_ && results_.size() > kBufferedBytes) write_to(stdout, take(results_));
    }
    out.append("\n");
  }

  // A tab inside a gloss would end its field: it is written as "\t".
  void append_gloss(const std::string& gloss, std::string& out) {
    out.append("\t");
    for (const char c : gloss) {
      if (c == '\t') {
        out.append("\\t");
      } else {
        out.push_back(c);
      }
    }
  }

  std::size_t buffered() const { return results_.size() + messages_.size(); }

  static std::string take(std::string& text) {
    std::string taken;
    taken.swap(text);
    return taken;
  }

  void write_buffered() {
    write_to(stderr, take(messages_));
    write_to(stdout, take(results_));
  }

  EngineRun run_;
  std::size_t sequence_;
  WritingTurn& turn_;
  std::string results_;   // for standard output, not yet written
  std::string messages_;  // for standard error, in the order of the forms
  std::size_t processed_ = 0;  // items done, from the first on
  long refused_ = 0;           // lines that gave an ERROR message
  bool writing_ = false;       // the chunks before it are written
};

// Reads the forms of standard input, the first word of each line that has
// one, as FILE reads its input file.
class FormReader {
 public:
  // With `whole_lines` a line's text without the blanks around it is the
  // form, blanks inside it kept.
  FormReader(std::size_t per_chunk, bool whole_lines) : per_chunk_(per_chunk), whole_lines_(whole_lines) {}

  // Fills `chunk` with the next lines; returns false when none are left.
  bool fill(Chunk& chunk) {
    while (chunk.items.size() < per_chunk_ && input_.next_line(line_)) {
      if (++line_number_ == 1) skip_byte_order_mark(line_);
      // A zero byte would end the text where no reader would see it.
      if (line_.find('\0') != std::string::npos) {
        chunk.items.emplace_back().refused_line = line_number_;
        continue;
      }
      if (const char comment = settings().comment_char; comment != '\0') {
        if (const std::size_t cut = line_.find(comment); cut != std::string::npos) line_.resize(cut);
      }
      if (whole_lines_) {
        if (const std::string_view text = trimmed(line_); !text.empty()) chunk.items.emplace_back().form = text;
        continue;
      }
      if (const char* form = next_token(line_.data(), command_delimiters)) {
        chunk.items.emplace_back().form = form;
      }
    }
    return !chunk.items.empty();
  }

  int read_error() const { return input_.error(); }

 private:
  std::size_t per_chunk_;
  StandardInput input_;
  std::string line_;
  long line_number_ = 0;
  bool whole_lines_;
};

// Writes the chunks in input order and keeps count.
class ChunkWriter {
 public:
  ChunkWriter(WritingTurn& turn, bool flush_each) : turn_(turn), flush_each_(flush_each) {}

  // Writes what `chunk` holds yet. Returns false once standard output can no
  // longer be written, or after a chunk cut short by a stop signal (nothing
  // after it may be written, or a form would be missing).
  bool write(Chunk& chunk) {
    chunk.finish_writing();
    refused_ += chunk.refused();
    if (flush_each_) {
      std::fflush(stdout);
      flush_output();
    }
    if (!chunk.whole()) {
      turn_.end();
      return false;
    }
    turn_.pass_to(chunk.sequence() + 1);
    return std::ferror(stdout) == 0;
  }

  long refused() const { return refused_; }

 private:
  WritingTurn& turn_;
  bool flush_each_;
  long refused_ = 0;
};

// One thread: each chunk is processed, written as it goes, before the next
// is read.
bool process_in_line(const EngineRun& run, FormReader& reader, ChunkWriter& writer,
                     WritingTurn& turn) {
  for (std::size_t sequence = 0;; ++sequence) {
    Chunk chunk(run, sequence, turn);
    if (!reader.fill(chunk)) return true;
    chunk.run();
    if (!writer.write(chunk)) return false;
  }
}

Chunk& chunk_of(PoolTask& task) { return static_cast<Chunk&>(task); }

// Several threads: the reader keeps the pool fed and writes finished chunks
// in the order they were read, as soon as they are finished.
// Ends the writing turns when it goes out of scope, also when an exception
// leaves the run: no worker then waits for a turn, and each stops at its
// next form, so that the pool, made before it, can be ended.
class EndTurnsWhenLeaving {
 public:
  explicit EndTurnsWhenLeaving(WritingTurn& turn) : turn_(turn) {}
  ~EndTurnsWhenLeaving() { turn_.end(); }
  EndTurnsWhenLeaving(const EndTurnsWhenLeaving&) = delete;
  EndTurnsWhenLeaving& operator=(const EndTurnsWhenLeaving&) = delete;

 private:
  WritingTurn& turn_;
};

bool process_on_threads(const EngineRun& run, int threads, FormReader& reader,
                        ChunkWriter& writer, WritingTurn& turn) {
  OrderedPool pool(threads);
  const EndTurnsWhenLeaving end_turns(turn);
  const std::size_t most_pending = kChunksPerThread * static_cast<std::size_t>(threads);
  bool written = true;
  for (std::size_t sequence = 0; written; ++sequence) {
    auto chunk = std::make_unique<Chunk>(run, sequence, turn);
    if (!reader.fill(*chunk)) break;
    pool.submit(std::move(chunk));
    while (written && pool.pending() > 0 && (pool.oldest_done() || pool.pending() >= most_pending)) {
      written = writer.write(chunk_of(*pool.take_oldest()));
    }
  }
  while (written && pool.pending() > 0) written = writer.write(chunk_of(*pool.take_oldest()));
  return written;
}

// The status after a stop signal: 128 and the signal's number, as a shell
// gives it to a program that the signal ended.
int stopped_status() { return 128 + stop_signal.load(std::memory_order_relaxed); }


int process_lines(const EngineRun& run, int threads_asked) {
  // At a terminal every form is answered as soon as it is typed.
  const bool interactive = isatty(STDIN_FILENO) != 0;
  static bool buffered = false;
  static char buffer[1 << 16];
  if (!interactive && !buffered) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  buffered = true;
  catch_stop_signals();
  FormReader reader(interactive ? 1 : kFormsPerChunk, run.line_search != nullptr || run.line_record != nullptr);
  WritingTurn turn;
  ChunkWriter writer(turn, interactive);
  // Forms typed one at a time gain nothing from threads, and each must be
  // answered before the next is typed.
  const int threads = interactive ? 1 : threads_asked;
  bool written = threads == 1 ? process_in_line(run, reader, writer, turn)
                              : process_on_threads(run, threads, reader, writer, turn);
  const bool output_failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (output_failed) {
    report_message(124, no_place(), std::strerror(errno));
    return kExitFailure;
  }
  if (stopping()) return stopped_status();
  if (!written) return kExitFailure;
  if (reader.read_error() != 0) {
    report_message(127, no_place(), std::strerror(reader.read_error()));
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
  if (options.action == PipelineAction::Recognize || options.action == PipelineAction::Synthesize ||
      options.action == PipelineAction::WhyNot) {
    return true;
  }
  return options.action == PipelineAction::Compare && options.compare_mode != KW_GENERATE;
}

// The problem with the workbench's options, or nullptr.
const char* workbench_misuse(const Options& options) {
  const bool reads_forms = options.action != PipelineAction::Compare && options.action != PipelineAction::PairTest;
  if (options.format == OutputFormat::Json && !reads_forms) {
    return "--format json applies to --recognize, --generate, --synthesize and --why-not";
  }
  if (options.threads && options.action == PipelineAction::PairTest) return "-j does not apply to --pair-test";
  return nullptr;
}

// Returns the problem with the options for the pipeline mode, or nullptr.
const char* misuse(const Options& options) {
  if (!options.rules_file) return "a rules file (-r) is needed";
  if (needs_lexicon(options) && !options.lexicon_file) return "a lexicon file (-l) is needed";
  if (options.command_file) return "-t belongs to the command prompt";
  if (options.threads && options.action == PipelineAction::Compare) {
    return "-j does not apply to --compare";
  }
  return workbench_misuse(options);
}

// Runs the comparison over each file in turn. The report goes to standard
// output and every message to standard error; each file is opened once, so
// a named pipe serves too. A group that expects nothing agrees when nothing
// is found (a form that must not be recognized). The report ends with one
// line counting the items that agreed and that did not, over every file.
int run_comparison(const Options& options) {
  CompareRun run;
  run.command_name = "--compare";
  run.negative_groups_agree = true;
  CompareCounts total;
  bool all_read = true;
  {
    ScreenRedirect report(stdout);
    MessageRedirect messages(stderr);
    for (const std::string& name : options.compare_files) {
      const std::optional<CompareCounts> counts = compare_file(options.compare_mode, name, run);
      if (!counts) {
        all_read = false;
        continue;
      }
      total.agreed += counts->agreed;
      total.failed += counts->failed;
    }
    const char* items = options.compare_mode == KW_PAIRS ? "pairs" : "groups";
    print_screen("%ld %s agreed, %ld did not\n", total.agreed, items, total.failed);
  }
  if (std::fflush(stdout) != 0) {
    report_message(124, no_place(), std::strerror(errno));
    return kExitFailure;
  }
  return all_read && total.failed == 0 ? kExitSuccess : kExitFailure;
}

// What --recognize, --generate, --synthesize and --why-not run, and with
// --format json the names of their fields.
EngineRun engine_run(const Options& options) {
  const bool json = options.format == OutputFormat::Json;
  using Names = std::vector<std::string>;
  switch (options.action) {
    case PipelineAction::Recognize:
      return {recognize, true, nullptr, nullptr, json ? Names{"lexical", "gloss"} : Names{}};
    case PipelineAction::Synthesize:
      return {nullptr, true, synthesize_with_settings, nullptr, json ? Names{"surface", "lexical"} : Names{}};
    case PipelineAction::WhyNot:
      return {nullptr, true, nullptr, why_not_tsv, json ? Names{"lexical", "gloss", "stop"} : Names{}};
    default:
      return {generate, false, nullptr, nullptr, json ? Names{"surface"} : Names{}};
  }
}

// --pair-test FILE: the report on standard output; 1 when a verdict failed.
int run_pair_tests(const Options& options) {
  const std::optional<long> failures = run_pair_test_file(options.pair_test_file, stdout);
  if (std::fflush(stdout) != 0) {
    report_message(124, no_place(), std::strerror(errno));
    return kExitFailure;
  }
  return failures.value_or(1) == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace

int process_forms(PipelineAction action, int threads) {
  return process_lines(action == PipelineAction::Recognize ? EngineRun{recognize, true} : EngineRun{generate, false},
                       threads);
}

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
  if (options.action == PipelineAction::PairTest) return run_pair_tests(options);
  if (options.action == PipelineAction::Compare) return run_comparison(options);
  return process_lines(engine_run(options), options.threads.value_or(1));
}

}  // namespace veldarin
