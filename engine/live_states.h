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
  // successors kept for the language are reused while it stays the same.
  // Rules of more than kMostStates states are left out (every state of
  // theirs counts as live): their tables would cost more than they save.
  void compute(std::string_view form, const Language& language);

  static constexpr int kMostStates = 512;

  // False when some active rule, in its state of `states` at `position`,
  // can neither finish the form nor reach a state that lies on a loop of
  // insertion pairs: no path from there gives a result or a loop cut.
  bool may_continue(std::size_t position, const RuleState* states) const {
    const Check* check = checks_.data() + check_begin_[position];
    const Check* const end = checks_.data() + check_begin_[position + 1];
    for (; check != end; ++check) {
      const auto state = static_cast<std::size_t>(states[check->rule] - 1);
      if ((live_[check->bits + state / 64] >> (state % 64) & 1) == 0) return false;
    }
    return true;
  }

 private:
  using Word = std::uint64_t;
  // A rule whose live set at a position is not all its states: where that
  // set starts in live_.
  struct Check {
    std::int32_t rule;
    std::uint32_t bits;
  };

  void prepare(const Language& language);
  const std::vector<Word>& successors(unsigned char c);
  void find_loop_states();
  std::size_t step_entry(std::size_t r) const;
  void close_over_insertions(std::size_t position, std::size_t k);
  bool is_full(const Word* live, std::size_t k) const;
  static bool meets(const Word* a, const Word* b, std::size_t words);
  Word* live_set(std::size_t position, std::size_t k) {
    return live_.data() + position * set_words_ + set_begin_[k];
  }
  const Word* successor_set(const std::vector<Word>& table, std::size_t k, int state) const {
    return table.data() + table_begin_[k] + static_cast<std::size_t>(state - 1) * words_[k];
  }

  const Language* language_ = nullptr;
  std::uint64_t served_ = 0;
  // The rules taken in: active ones of at most kMostStates states.
  std::vector<std::int32_t> rules_;        // by index
  std::vector<int> state_counts_;
  std::vector<std::size_t> words_;         // words of one set of its states
  std::vector<std::size_t> set_begin_;     // where its set starts in a position's sets
  std::vector<std::size_t> table_begin_;   // where its rows start in a successor table
  std::size_t set_words_ = 0;              // words of all the sets of one position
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
  std::vector<Word> live_;                 // the same, per position
  std::vector<char> full_;                 // per position and rule: all live
  std::vector<Check> checks_;
  std::vector<std::uint32_t> check_begin_; // per position, and one past the end
};

}  // namespace veldarin
