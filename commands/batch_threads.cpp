// FILE GENERATE and FILE RECOGNIZE on worker threads.
#include "commands/batch_threads.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "commands/settings.h"
#include "support/interrupt.h"
#include "support/line_reader.h"
#include "support/ordered_pool.h"
#include "support/output.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// Lines handed to a worker at once: enough to make the hand-over cheap next
// to the searches, few enough to keep every thread busy to the end of a
// short file and to show the dots as the work goes.
constexpr std::size_t kLinesPerChunk = 64;

// Chunks queued per thread, so that no thread waits for the reader.
constexpr std::size_t kChunksPerThread = 4;

// One input line that has a record: a form, or a line refused as unreadable.
struct BatchItem {
  std::string form;
  long refused_line = 0;  // the line's number when it is refused (numbers start at 1)
  ResultList results;
  std::string messages;   // what the search wrote on the screen
  std::string log_text;   // and in the log (a form outside the alphabet)

  bool is_refused() const { return refused_line != 0; }
};

// A run of consecutive lines, searched by one worker.
class BatchChunk : public PoolTask {
 public:
  BatchChunk(Engine engine, std::atomic<bool>& stopping) : engine_(engine), stopping_(stopping) {}

  // Searches the forms in order until all are done or the run is stopping.
  // Ctrl-C met in a search abandons that form and stops every worker.
  void run() override {
    ScreenCapture screen;
    LogCapture log;
    for (BatchItem& item : items) {
      if (stopping_.load(std::memory_order_relaxed)) return;
      if (!item.is_refused()) {
        try {
          item.results = run_engine(engine_, item.form);
        } catch (const Interrupted&) {
          stopping_.store(true, std::memory_order_relaxed);
          return;
        }
        item.messages = screen.take();
        item.log_text = log.take();
      }
      ++searched;
    }
  }

  bool whole() const { return searched == items.size(); }

  std::vector<BatchItem> items;
  std::size_t searched = 0;  // items done, from the first on

 private:
  Engine engine_;
  std::atomic<bool>& stopping_;
};

// Reads the input's lines as the one-thread loop does, noting the lines it
// refuses instead of reporting them, since their messages belong between the
// records of the forms around them.
class ChunkReader {
 public:
  explicit ChunkReader(FILE* input) : input_(input) {}

  // Fills `chunk`; returns false when the input had no line with a record.
  bool fill(BatchChunk& chunk) {
    while (chunk.items.size() < kLinesPerChunk) {
      char* line = read_line(input_, line_counter_, settings().comment_char);
      if (line == nullptr) break;
      check_interrupt();
      if (!BatchOutput::is_readable(line)) {
        chunk.items.emplace_back().refused_line = line_counter_;
        continue;
      }
      if (const char* form = next_token(line, command_delimiters)) chunk.items.emplace_back().form = form;
    }
    return !chunk.items.empty();
  }

 private:
  FILE* input_;
  long line_counter_ = 0;
};

// Writes the records of chunks in input order, through the calls the
// one-thread loop makes.
class ChunkWriter {
 public:
  explicit ChunkWriter(BatchOutput& out) : out_(out) {}

  // Writes the searched items of `chunk`. Returns false, and from then on
  // writes nothing, once a chunk was cut short or a write stopped the
  // command (by an exception).
  bool write(const BatchChunk& chunk) {
    if (ended_) return false;
    ended_ = true;  // stays so if a write throws
    for (std::size_t i = 0; i < chunk.searched; ++i) write_item(chunk.items[i]);
    ended_ = !chunk.whole();
    return !ended_;
  }

 private:
  void write_item(const BatchItem& item) {
    if (item.is_refused()) {
      out_.refuse_line(item.refused_line);
      return;
    }
    out_.form(item.form);
    write_log(item.log_text);
    write_screen(item.messages);
    out_.results(item.results);
    out_.end_form();
  }

  BatchOutput& out_;
  bool ended_ = false;
};

// Raises the flag when it goes out of scope, so that an exception leaving the
// command stops the workers at their next form, and the pool, made before
// it, waits only for the forms being searched.
class StopWhenLeaving {
 public:
  explicit StopWhenLeaving(std::atomic<bool>& stopping) : stopping_(stopping) {}
  ~StopWhenLeaving() { stopping_.store(true, std::memory_order_relaxed); }
  StopWhenLeaving(const StopWhenLeaving&) = delete;
  StopWhenLeaving& operator=(const StopWhenLeaving&) = delete;

 private:
  std::atomic<bool>& stopping_;
};

BatchChunk& chunk_of(PoolTask& task) { return static_cast<BatchChunk&>(task); }

// Writes the oldest chunk; a chunk cut short ends the command as Ctrl-C does.
void write_oldest(OrderedPool& pool, ChunkWriter& writer) {
  if (!writer.write(chunk_of(*pool.take_oldest()))) throw Interrupted{};
}

// After Ctrl-C or a failed output: waits for the chunks still queued (the
// workers stop at their next form) and writes those searched whole before
// the first one cut short.
void write_what_was_searched(OrderedPool& pool, ChunkWriter& writer) {
  while (std::unique_ptr<PoolTask> task = pool.take_oldest()) writer.write(chunk_of(*task));
}

void read_search_and_write(Engine engine, int threads, ChunkReader& reader, OrderedPool& pool,
                           ChunkWriter& writer, std::atomic<bool>& stopping) {
  const std::size_t most_pending = kChunksPerThread * static_cast<std::size_t>(threads);
  for (;;) {
    // A worker met Ctrl-C: nothing more is read.
    if (stopping.load(std::memory_order_relaxed)) throw Interrupted{};
    auto chunk = std::make_unique<BatchChunk>(engine, stopping);
    if (!reader.fill(*chunk)) break;
    pool.submit(std::move(chunk));
    if (pool.pending() >= most_pending) write_oldest(pool, writer);
  }
  while (pool.pending() > 0) write_oldest(pool, writer);
}

}  // namespace

void process_on_threads(Engine engine, int threads, FILE* input, BatchOutput& out) {
  std::atomic<bool> stopping{false};
  OrderedPool pool(threads);
  const StopWhenLeaving stop_when_leaving(stopping);
  ChunkReader reader(input);
  ChunkWriter writer(out);
  try {
    read_search_and_write(engine, threads, reader, pool, writer, stopping);
  } catch (const Interrupted&) {
    stopping.store(true, std::memory_order_relaxed);
    write_what_was_searched(pool, writer);
    throw;
  }
}

}  // namespace veldarin
