// For one lexical form, the states of each rule from which that rule alone can
// still finish the form (or reach a loop of insertions), position by position:
// what lets the untraced generator drop a branch that some rule cannot finish.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/automaton.h"
#include "rules/language.h"

namespace veldarin {

class LiveStates {
 public:
  // Computes the live states of the active rules at every position of
  // `form` (0 to form.size()). Needs language.has_step_table. The tables of
  // successors and the live vectors kept for the language are reused while
  // it stays the same. Rules of more than kMostStates states are left out
  // (every state of theirs counts as live): their tables would cost more
  // than they save.
  void compute(std::string_view form, const Language& language);

  static constexpr int kMostStates = 512;

  // False when some active rule, in its state of `states` at `position`,
  // can neither finish the form nor reach a state that lies on a loop of
  // insertion pairs: no path from there gives a result or a loop cut.
  bool may_continue(std::size_t position, const RuleState* states) const {
    const auto vector = static_cast<std::size_t>(at_[position]);
    const Check* check = checks_.data() + check_begin_[vector];
    const Check* const end = checks_.data() + check_begin_[vector + 1];
    for (; check != end; ++check) {
      const auto state = static_cast<std::size_t>(states[check->rule] - 1);
      if ((vectors_[check->bits + state / 64] >> (state % 64) & 1) == 0) return false;
    }
    return true;
  }

 private:
  using Word = std::uint64_t;
  // The live sets of every rule taken in at one position (a *live vector*)
  // depend only on the character there and the live vector after it. Each
  // distinct one is interned as an id, with the id one character earlier
  // filled in on first use, so a form whose suffixes the pass has seen
  // before costs one look-up per character.
  using VectorId = std::int32_t;
  // A rule whose live set in a vector is not all its states: where that
  // set starts in vectors_.
  struct Check {
    std::int32_t rule;
    std::uint32_t bits;
  };

  void prepare(const Language& language);
  void start_vectors();
  const std::vector<Word>& successors(unsigned char c);
  void find_loop_states();
  std::size_t step_entry(std::size_t r) const;
  VectorId earlier(VectorId later, unsigned char c);
  VectorId intern();
  void close_over_insertions(Word* live, std::size_t k);
  bool is_full(const Word* live, std::size_t k) const;
  static bool meets(const Word* a, const Word* b, std::size_t words);
  const Word* successor_set(const std::vector<Word>& table, std::size_t k, int state) const {
    return table.data() + table_begin_[k] + static_cast<std::size_t>(state - 1) * words_[k];
  }

  const Language* language_ = nullptr;
  std::uint64_t served_ = 0;
  // The rules taken in: active ones of at most kMostStates states.
  std::vector<std::int32_t> rules_;        // by index
  std::vector<int> state_counts_;
  std::vector<std::size_t> words_;         // words of one set of its states
  std::vector<std::size_t> set_begin_;     // where its set starts in a live vector
  std::vector<std::size_t> table_begin_;   // where its rows start in a successor table
  std::size_t set_words_ = 0;              // words of one live vector
  std::size_t table_words_ = 0;
  bool has_insertions_ = false;
  // Per lexical character: for each active rule and state, the states its
  // pairs lead to; built on first use.
  std::array<std::vector<Word>, 256> successors_;
  std::array<bool, 256> built_{};
  // Per lexical character and rule taken in: 1 when every state has a pair
  // of that character to go on with.
  std::array<std::vector<char>, 256> totals_;
  std::vector<Word> all_states_;           // one set per rule: all its states
  std::vector<Word> loop_states_;          // one set per rule taken in
  std::vector<Word> finishing_;            // the same: states the end accepts

  // The interned live vectors; id 0 is the one at the end of every form.
  // They start again before a pass once they pass kMostVectorWords.
  static constexpr std::size_t kMostVectorWords = std::size_t{2} << 20;  // 16 MiB
  std::vector<Word> vectors_;              // vector i at i * set_words_
  std::vector<char> fulls_;                // per vector and rule: all live
  std::vector<std::uint64_t> hashes_;      // per vector
  std::vector<VectorId> slots_;            // open addressing by hash, -1 empty
  std::vector<std::uint32_t> check_begin_; // per vector, and one past the last
  std::vector<Check> checks_;
  // Per vector and letter (see letter_of_): the vector one character
  // earlier, -1 while not known.
  std::vector<VectorId> earlier_;
  std::array<std::uint16_t, 256> letter_of_{};  // 0 for a character without pairs
  std::size_t letters_ = 1;
  std::vector<Word> scratch_;              // the vector being derived
  std::vector<char> scratch_full_;
  std::vector<VectorId> at_;               // per position of the form
};

}  // namespace veldarin
