// VELDARIN as a library: load a grammar (rules and a lexicon) once, then
// recognize and generate word forms from any number of threads. Messages come
// back as values; the library writes nothing to standard error and never ends
// the process. Link with the CMake target veldarin::veldarin (find_package)
// or pkg-config's veldarin.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veldarin {

// Returns the library's version, such as "1.0.0".
const char* version();

enum class Severity { warning, error };

// One numbered message, as the console would show it, in parts.
struct Message {
  int number = 0;                       // 101..900, the number the console shows
  Severity severity = Severity::error;
  std::string text;                     // the message without its "ERROR nnn" head
  std::string file;                     // the file it names, or empty
  long line = 0;                        // the line it names (from 1), or 0

  // Returns the message in one line: "ERROR 200 on line 3 of x.rul: text".
  std::string to_string() const;
};

using Messages = std::vector<Message>;

// Thrown when a grammar cannot be loaded; carries every message of the load.
class Error : public std::runtime_error {
 public:
  explicit Error(Messages messages);
  // Returns the messages, the errors among them; never empty.
  const Messages& messages() const { return messages_; }
  // Returns the number of the first error.
  int number() const;

 private:
  Messages messages_;
};

// One analysis of a surface form.
struct Analysis {
  std::string lexical;  // the lexical form, without NULL symbols
  std::string gloss;    // the glosses of the lexicon entries, run together

  bool operator==(const Analysis&) const = default;
};

// Settings of one call.
struct SearchOptions {
  bool limit = false;           // stop after the first result (the console's SET LIMIT ON)
  std::size_t max_results = 0;  // stop after this many, with WARNING 806; 0: the default bound
};

// A loaded grammar. A Grammar is a cheap handle: copies share the one loaded
// grammar, which never changes, so every call may run on any thread at the
// same time. Out of memory is std::bad_alloc in every call.
class Grammar {
 public:
  // Loads rules from `rules_path` and, unless it is empty, a lexicon from
  // `lexicon_path`, in any format the console's LOAD reads. Throws Error
  // when either cannot be loaded; the warnings of a good load are in messages().
  static Grammar load(const std::string& rules_path, const std::string& lexicon_path = {});

  // Returns the warnings given while loading.
  const Messages& messages() const;

  // Returns true when a lexicon was loaded (recognize needs one).
  bool has_lexicon() const;

  // Returns the analyses of surface form `form` in the order the search finds
  // them (repeats kept), empty for none. Errors and warnings of the call are
  // appended to `messages` when given (an unknown character: ERROR 800).
  std::vector<Analysis> recognize(std::string_view form, const SearchOptions& options = {},
                                  Messages* messages = nullptr) const;

  // Returns the surface forms of lexical form `form` in the order found.
  std::vector<std::string> generate(std::string_view form, const SearchOptions& options = {},
                                    Messages* messages = nullptr) const;

  // Recognizes every form of `forms` on `threads` threads (0: one per core;
  // the library keeps them, warm, for the next call) and returns the analyses
  // in input order; `messages`, when given, receives each form's messages at
  // the same index.
  std::vector<std::vector<Analysis>> recognize_many(std::span<const std::string> forms,
                                                    unsigned threads = 0,
                                                    const SearchOptions& options = {},
                                                    std::vector<Messages>* messages = nullptr) const;

  // The same for generate.
  std::vector<std::vector<std::string>> generate_many(std::span<const std::string> forms,
                                                      unsigned threads = 0,
                                                      const SearchOptions& options = {},
                                                      std::vector<Messages>* messages = nullptr) const;

 private:
  struct Loaded;
  explicit Grammar(std::shared_ptr<const Loaded> loaded) : loaded_(std::move(loaded)) {}
  std::shared_ptr<const Loaded> loaded_;
};

}  // namespace veldarin
