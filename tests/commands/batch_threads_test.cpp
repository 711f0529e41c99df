// FILE GENERATE and FILE RECOGNIZE on worker threads, driven with a stand-in
// engine so that the moment of an interrupt and the messages of each form
// are under the test's control: the records, the log and the screen come out
// in input order, and an interrupt leaves exactly the records searched before
// it, with no worker running on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "commands/batch_output.h"
#include "commands/batch_threads.h"
#include "support/interrupt.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

constexpr int kForms = 3000;
constexpr int kStopAt = 1000;  // index of the form "stop" in stopping_input()

std::array<std::atomic<bool>, kForms> searched_forms;
std::atomic<int> searches{0};

int form_index(std::string_view form) { return std::stoi(std::string(form.substr(1))); }

// Results "<form>!"; form "w<i>" warns on the screen and in the log first.
ResultList echo_engine(std::string_view form, const Language&, bool, int) {
  ++searches;
  if (form.starts_with("w")) {
    print_log("log line of %s\n", std::string(form).c_str());
    report_message(806, no_place(), std::string(form).c_str(), 1);
  }
  return {{std::string(form) + "!", "", false}};
}

// As echo_engine; the form "stop" is interrupted, once every form before it
// was searched, so that all of them must be written.
ResultList stopping_engine(std::string_view form, const Language& language, bool limit, int level) {
  if (form == "stop") {
    for (int i = 0; i < kStopAt; ++i) {
      while (!searched_forms[static_cast<std::size_t>(i)].load()) std::this_thread::yield();
    }
    throw Interrupted{};
  }
  ResultList results = echo_engine(form, language, limit, level);
  searched_forms[static_cast<std::size_t>(form_index(form))].store(true);
  return results;
}

std::string record(const std::string& form) { return form + "\n  " + form + "!     \n\n"; }

std::string read_all(FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Temporary files for the input, the output and the log, the log set as the
// open log while the object lives.
class BatchFiles {
 public:
  explicit BatchFiles(const std::string& input_text)
      : input_(std::tmpfile()), output_(std::tmpfile()), log_(std::tmpfile()) {
    std::fputs(input_text.c_str(), input_);
    std::rewind(input_);
    set_log_file(log_);
  }
  ~BatchFiles() {
    set_log_file(nullptr);
    std::fclose(input_);
    std::fclose(output_);
    std::fclose(log_);
  }
  FILE* input() const { return input_; }
  FILE* output() const { return output_; }
  std::string output_text() const { return read_all(output_); }
  std::string log_text() const { return read_all(log_); }

 private:
  FILE* input_;
  FILE* output_;
  FILE* log_;
};

TEST(BatchThreads, WritesRecordsLogAndMessagesInInputOrder) {
  std::string input;
  std::string records;
  std::string log;
  std::string screen;
  for (int i = 0; i < kForms; ++i) {
    const std::string form = (i % 97 == 5 ? "w" : "f") + std::to_string(i);
    input += form + "\n";
    records += record(form);
    log += form + "\n";
    if (form[0] == 'w') {
      log += "log line of " + form + "\n";
      screen += "\nWARNING 806:\n    Search for [ " + form + " ] stopped at 1 results; the rest are not shown\n";
    }
    log += "  " + form + "!     \n\n";
    screen += i % 78 == 0 && i > 0 ? "\n." : ".";
  }
  for (const int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    const BatchFiles files(input);
    ScreenCapture capture;
    BatchOutput out("FILE GENERATE", files.output(), "out.txt", "in.txt");
    process_on_threads(echo_engine, threads, files.input(), out);
    out.finish();
    EXPECT_EQ(files.output_text(), records);
    EXPECT_EQ(files.log_text(), log);
    EXPECT_EQ(capture.take(), screen + "\n");
  }
}

TEST(BatchThreads, AnInterruptKeepsEveryRecordBeforeItAndStopsTheWorkers) {
  std::string input;
  std::string records;
  for (int i = 0; i < kForms; ++i) {
    const std::string form = i == kStopAt ? "stop" : "f" + std::to_string(i);
    input += form + "\n";
    if (i < kStopAt) records += record(form);
  }
  for (const int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    for (std::atomic<bool>& searched : searched_forms) searched.store(false);
    searches = 0;
    const BatchFiles files(input);
    ScreenCapture capture;
    BatchOutput out("FILE GENERATE", files.output(), "out.txt", "in.txt");
    EXPECT_THROW(process_on_threads(stopping_engine, threads, files.input(), out), Interrupted);
    // The workers were joined: nothing searches any more.
    const int searched_then = searches.load();
    EXPECT_EQ(files.output_text(), records);
    EXPECT_EQ(files.log_text().size(), records.size());
    const std::string screen = capture.take();
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '.'), kStopAt);
    // Only the forms queued when the interrupt came were searched.
    EXPECT_LT(searched_then, kForms - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(searches.load(), searched_then);
  }
}

TEST(BatchThreads, AFailedOutputReportsErrorOneHundredSeventeenAndStops) {
  std::string input;
  for (int i = 0; i < kForms; ++i) input += "f" + std::to_string(i) + "\n";
  const BatchFiles files(input);
  FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  searches = 0;
  ScreenCapture capture;
  BatchOutput out("FILE GENERATE", full, "/dev/full", "in.txt");
  EXPECT_THROW(process_on_threads(echo_engine, 4, files.input(), out), Interrupted);
  const std::string screen = capture.take();
  EXPECT_TRUE(screen.ends_with("\nERROR 117:\n    Cannot write output file /dev/full in FILE GENERATE "
                               "command: No space left on device\n\n"))
      << screen;
  EXPECT_LT(searches.load(), kForms);
  close_stream(full);
}

}  // namespace
}  // namespace veldarin
