// Random small grammars, and forms drawn from every class of input a user can
// type, for the differential checks of the recognizer: the untraced search
// (move lists, lookahead, dead set, loop finder) against the traced one,
// which takes no shortcut. The CTest test draws its choices from a seeded
// generator, the fuzz driver from the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "rules/language.h"

namespace veldarin::agreement {

// Where the random choices come from.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number below `count` (1 or more).
  virtual std::size_t below(std::size_t count) = 0;
  bool one_in(std::size_t count) { return below(count) == 0; }
};

class SeededChoices final : public Choices {
 public:
  explicit SeededChoices(std::uint32_t seed) : random_(seed) {}
  std::size_t below(std::size_t count) override { return random_() % count; }

 private:
  std::mt19937 random_;
};

// Takes one byte a choice; once the bytes are used up every choice is 0.
class ByteChoices final : public Choices {
 public:
  explicit ByteChoices(std::string_view bytes) : bytes_(bytes) {}
  std::size_t below(std::size_t count) override {
    if (next_ == bytes_.size()) return 0;
    return static_cast<unsigned char>(bytes_[next_++]) % count;
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

// Over the alphabet a b c with NULL 0, ANY @ and BOUNDARY #: some insertions,
// deletions and changed letters, random rule tables (now and then one that
// leaves a pair to no column), and a lexicon with NULL entries, BOUNDARY
// continuations, an empty sublexicon, a missing one, and loops.
struct Grammar {
  std::string rules;
  std::string lexicon;
};
Grammar random_grammar(Choices& choices);

// The classes of typed forms, each drawn by random_form.
enum class FormClass { Letters, WithNull, WithBoundary, OutsideAlphabet, Empty, Long, Count };

// A form of `kind`: letters of the alphabet with, as the class says, NULL
// symbols, a BOUNDARY symbol, a character outside the alphabet (the ANY
// symbol, a letter or a byte above 127), nothing, or 10 to 16 characters.
std::string random_form(Choices& choices, FormClass kind);

// Recognizes `form` untraced and at each tracing level of `levels`, with
// LIMIT off and on, and returns what differs first (results, their order and
// repeats, or the messages: ERRORs and WARNINGs 805 and 806 among them), or
// the empty string when every search agrees. Level 1 takes the move lists
// but none of the other shortcuts; level 2 and up offer every pair.
std::string disagreement(std::string_view form, const Language& language, std::initializer_list<int> levels);

}  // namespace veldarin::agreement
