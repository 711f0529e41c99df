// The library's Grammar: one language loaded by the readers the console's
// LOAD uses, searched by the one engine, with every message kept as a value.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/worker_pool.h"
#include "engine/automaton.h"
#include "engine/generator.h"
#include "engine/recognizer.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_reader.h"
#include "notation/lexc_reader.h"
#include "notation/twolc_load.h"
#include "rules/language.h"
#include "rules/rules_reader.h"
#include "support/messages.h"
#include "support/output.h"
#include "veldarin/veldarin.h"

namespace veldarin {

struct Grammar::Loaded {
  Language language;
  Messages warnings;  // of the load
};

namespace {

// The program's own comment character, as the console starts with it.
constexpr char kCommentChar = ';';

// Where this thread's screen output goes during a call: it is thrown away,
// since every message arrives through the capture and nothing else is
// written at tracing level 0 but the readers' "being loaded" lines.
MemoryText& discarded_screen() {
  thread_local MemoryText text;
  return text;
}

// While it lives, this thread writes nothing to standard error and its
// numbered messages are kept.
class Quiet {
 public:
  Quiet() : redirect_(discarded_screen().stream()) {}
  ~Quiet() {
    if (std::ftell(discarded_screen().stream()) > 0) discarded_screen().take();
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

  // Appends the messages kept so far to `out`, when given.
  void move_to(Messages* out) {
    std::vector<CapturedMessage> captured = capture_.take();
    if (out == nullptr) return;
    for (CapturedMessage& message : captured) out->push_back(to_message(std::move(message)));
  }

  static Message to_message(CapturedMessage&& captured) {
    return {captured.code,
            captured.kind == MessageKind::Error ? Severity::error : Severity::warning,
            std::move(captured.text), std::move(captured.file), captured.line.value_or(0)};
  }

 private:
  ScreenRedirect redirect_;
  MessageCapture capture_;
};

// The engine's signature, shared by recognize and generate.
using Engine = ResultList (*)(std::string_view, const Language&, bool, int);

// Runs `engine` on `form` over `language`: in a UTF-8 language the text
// becomes codes on the way in and the results are spelled out again.
ResultList search(Engine engine, std::string_view form, const Language& language,
                  const SearchOptions& options) {
  std::optional<ResultBoundOnThisThread> bound;
  if (options.max_results != 0) bound.emplace(options.max_results);
  if (!language.characters.is_utf8()) return engine(form, language, options.limit, 0);
  const std::optional<std::string> codes = encode_typed_form(form, language, LogCopy::Kept);
  if (!codes) return {};
  ResultList results = engine(*codes, language, options.limit, 0);
  for (Result& result : results) result.form = language.characters.spelled(result.form);
  return results;
}

std::vector<Analysis> analyses_of(ResultList&& results) {
  std::vector<Analysis> analyses;
  analyses.reserve(results.size());
  for (Result& result : results) analyses.push_back({std::move(result.form), std::move(result.gloss)});
  return analyses;
}

std::vector<std::string> forms_of(ResultList&& results) {
  std::vector<std::string> forms;
  forms.reserve(results.size());
  for (Result& result : results) forms.push_back(std::move(result.form));
  return forms;
}

unsigned thread_count(unsigned asked, std::size_t forms) {
  unsigned threads = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(forms, 1)));
}

// Runs `one(i)` for every i below `count` on `threads` threads, handing out
// runs of indices so that a slow form does not hold up the others. The first
// exception stops the others at their next run and is thrown here.
template <typename One>
void for_each_index(std::size_t count, unsigned threads, One one) {
  constexpr std::size_t kRun = 16;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto work = [&] {
    try {
      for (;;) {
        if (failed.load(std::memory_order_relaxed)) return;
        const std::size_t start = next.fetch_add(kRun, std::memory_order_relaxed);
        if (start >= count) return;
        const std::size_t end = std::min(count, start + kRun);
        for (std::size_t i = start; i < end; ++i) one(i);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failure_mutex);
      if (!failure) failure = std::current_exception();
      failed.store(true, std::memory_order_relaxed);
    }
  };
  run_on_threads(threads - 1, work);
  if (failure) std::rethrow_exception(failure);
}

template <typename Result, typename One>
std::vector<Result> many(std::span<const std::string> forms, unsigned threads,
                         std::vector<Messages>* messages, One one) {
  std::vector<Result> results(forms.size());
  if (messages != nullptr) messages->assign(forms.size(), {});
  for_each_index(forms.size(), thread_count(threads, forms.size()), [&](std::size_t i) {
    results[i] = one(forms[i], messages != nullptr ? &(*messages)[i] : nullptr);
  });
  return results;
}

}  // namespace

const char* version() { return VELDARIN_VERSION; }

std::string Message::to_string() const {
  std::string text = severity == Severity::error ? "ERROR " : "WARNING ";
  char number_text[8];
  std::snprintf(number_text, sizeof number_text, "%03d", number);
  text += number_text;
  if (line != 0) {
    text += " on line " + std::to_string(line);
    if (!file.empty()) text += " of " + file;
  } else if (!file.empty()) {
    text += " in " + file;
  }
  text += ": ";
  text += this->text;
  return text;
}

namespace {

std::string first_error_text(const Messages& messages) {
  for (const Message& message : messages) {
    if (message.severity == Severity::error) return message.to_string();
  }
  return messages.empty() ? std::string("error") : messages.front().to_string();
}

}  // namespace

Error::Error(Messages messages) : std::runtime_error(first_error_text(messages)), messages_(std::move(messages)) {}

int Error::number() const {
  for (const Message& message : messages_) {
    if (message.severity == Severity::error) return message.number;
  }
  return messages_.empty() ? 0 : messages_.front().number;
}

Grammar Grammar::load(const std::string& rules_path, const std::string& lexicon_path) {
  auto loaded = std::make_shared<Loaded>();
  Messages messages;
  {
    Quiet quiet;
    const bool rules_loaded = load_rules_any(rules_path.c_str(), loaded->language, kCommentChar) >= 0;
    bool lexicon_loaded = true;
    if (rules_loaded && !lexicon_path.empty()) {
      lexicon_loaded = load_any_lexicon(lexicon_path.c_str(), loaded->language, kCommentChar) >= 0;
    }
    quiet.move_to(&messages);
    // A reader that fails has said why in an ERROR message.
    if (!rules_loaded || !lexicon_loaded) throw Error(std::move(messages));
  }
  loaded->warnings = std::move(messages);
  return Grammar(std::move(loaded));
}

const Messages& Grammar::messages() const { return loaded_->warnings; }

bool Grammar::has_lexicon() const { return loaded_->language.lexicon != nullptr; }

std::vector<Analysis> Grammar::recognize(std::string_view form, const SearchOptions& options,
                                         Messages* messages) const {
  Quiet quiet;
  ResultList results = search(veldarin::recognize, form, loaded_->language, options);
  quiet.move_to(messages);
  return analyses_of(std::move(results));
}

std::vector<std::string> Grammar::generate(std::string_view form, const SearchOptions& options,
                                           Messages* messages) const {
  Quiet quiet;
  ResultList results = search(veldarin::generate, form, loaded_->language, options);
  quiet.move_to(messages);
  return forms_of(std::move(results));
}

std::vector<std::vector<Analysis>> Grammar::recognize_many(std::span<const std::string> forms,
                                                           unsigned threads,
                                                           const SearchOptions& options,
                                                           std::vector<Messages>* messages) const {
  return many<std::vector<Analysis>>(forms, threads, messages,
                                     [&](const std::string& form, Messages* out) {
                                       return recognize(form, options, out);
                                     });
}

std::vector<std::vector<std::string>> Grammar::generate_many(std::span<const std::string> forms,
                                                             unsigned threads,
                                                             const SearchOptions& options,
                                                             std::vector<Messages>* messages) const {
  return many<std::vector<std::string>>(forms, threads, messages,
                                        [&](const std::string& form, Messages* out) {
                                          return generate(form, options, out);
                                        });
}

}  // namespace veldarin
