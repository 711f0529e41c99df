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
  // `form` (0 to form.size()). Needs language.has_step_table. What was
  // derived for the language (successors, live sets and vectors) is reused
  // while it stays the same. Rules of more than kMostStates states are left
  // out (every state of theirs counts as live): their tables would cost more
  // than they save.
  void compute(std::string_view form, const Language& language);

  static constexpr int kMostStates = 512;

  // The live sets of every rule at one position make a *live vector*; it
  // depends only on the character there and the live vector after it, so
  // each distinct one is interned as an id. Ids stay valid while
  // generation() stays the same.
  using VectorId = std::int32_t;
  VectorId vector_at(std::size_t position) const { return at_[position]; }
  std::uint64_t generation() const { return generation_; }

  // False when some active rule, in its state of `states` at a position
  // whose live vector is `vector`, can neither finish the form nor reach a
  // state that lies on a loop of insertion pairs: no path from there gives
  // a result or a loop cut. Equal vectors give equal answers, whatever the
  // form.
  bool keeps(VectorId vector, const RuleState* states) const {
    const Check* check = checks_.data() + check_begin_[static_cast<std::size_t>(vector)];
    const Check* const end = checks_.data() + check_begin_[static_cast<std::size_t>(vector) + 1];
    for (; check != end; ++check) {
      const auto state = static_cast<std::size_t>(states[check->rule] - 1);
      if ((sets_[check->bits + state / 64] >> (state % 64) & 1) == 0) return false;
    }
    return true;
  }
  bool may_continue(std::size_t position, const RuleState* states) const {
    return keeps(vector_at(position), states);
  }

 private:
  using Word = std::uint64_t;
  // One rule's live set, interned per rule: a vector is the ids of its
  // rules' sets. The set one character earlier depends only on the rule's
  // set after it and the character's class for the rule (the pass reads
  // nothing else), so it is derived once, and a set or vector met again in
  // another form is exactly what that form's own pass would compute.
  using SetId = std::int32_t;
  // A rule whose live set in a vector is not all its states: where that set
  // starts in sets_.
  struct Check {
    std::int32_t rule;
    std::uint32_t bits;
  };

  // The lexical characters whose pairs use the same columns of a rule form
  // one *class* of that rule: they lead from each state to the same states.
  // For each state the distinct states they lead to are the list of
  // next_states_ from next_begin_[first + s - 1] to next_begin_[first + s],
  // built on first use.
  struct CharacterClass {
    std::uint32_t rows_begin = 0;  // the rows of its columns, in class_rows_
    std::uint32_t rows_count = 0;
    std::uint32_t first = 0;       // in next_begin_
    std::uint32_t leading = 0;     // in leading_: the states that lead on
    bool built = false;
    bool total = false;            // every state leads on
  };

  void prepare(const Language& language);
  void find_classes();
  void find_standing_rows(std::size_t k, std::vector<std::int32_t>& standing) const;
  void start_again();
  const CharacterClass& built_class(std::size_t k, std::size_t c);
  bool leads_into(const CharacterClass& of, int state, const Word* set) const {
    const std::uint32_t* const begin = next_begin_.data() + of.first + (state - 1);
    for (std::uint32_t i = begin[0]; i != begin[1]; ++i) {
      const auto bit = static_cast<std::size_t>(next_states_[i] - 1);
      if ((set[bit / 64] >> (bit % 64) & 1) != 0) return true;
    }
    return false;
  }
  std::size_t class_index(std::size_t k, std::size_t c) const {
    return class_begin_[k] + class_of_[k * 256 + c];
  }
  void find_loop_states();
  std::size_t step_entry(std::size_t r) const;
  VectorId earlier(VectorId later, unsigned char c);
  SetId earlier_set(std::size_t k, SetId later, std::size_t c);
  SetId intern_set(std::size_t k);
  VectorId intern_vector();
  void close_over_insertions(Word* live, std::size_t k);
  bool is_full(const Word* live, std::size_t k) const;

  const Language* language_ = nullptr;
  std::uint64_t served_ = 0;
  // The rules taken in: active ones of at most kMostStates states.
  std::vector<std::int32_t> rules_;        // by index k
  std::vector<int> state_counts_;
  std::vector<std::size_t> words_;         // words of one set of its states
  std::vector<std::size_t> set_begin_;     // where its set starts in the sets below
  std::size_t set_words_ = 0;              // words of one set of every rule
  bool has_insertions_ = false;
  std::vector<Word> all_states_;           // one set per rule: all its states
  std::vector<Word> loop_states_;          // the same: states on an insertion loop
  std::vector<Word> finishing_;            // the same: states the end accepts
  // The classes of every rule, rule by rule.
  std::vector<std::uint16_t> class_of_;    // per rule and character
  std::vector<std::size_t> class_begin_;   // per rule: its first class in classes_
  std::vector<CharacterClass> classes_;
  std::vector<std::int32_t> class_rows_;
  std::vector<std::uint32_t> next_begin_;
  std::vector<RuleState> next_states_;
  std::vector<Word> leading_;
  // Characters of the same class in every rule lead from every vector to
  // the same vector: they share a letter.
  std::array<std::uint16_t, 256> letter_of_{};
  std::size_t letters_ = 0;

  // The interned sets and vectors; vector 0 is the one at the end of every
  // form. They start again before a pass once they pass their caps.
  // In 4-byte units, the per-set and per-vector tables.
  static constexpr std::size_t kMostEntries = std::size_t{2} << 20;  // 8 MiB
  std::size_t entries() const {
    return 2 * sets_.size() + 4 * set_hashes_.size() + set_slots_.size() + set_earlier_.size() +
           vector_sets_.size() + 3 * vector_hashes_.size() + vector_slots_.size() + earlier_.size() +
           2 * checks_.size();
  }
  std::vector<Word> sets_;                 // every set, back to back
  std::vector<std::uint32_t> set_start_;   // per set: where it starts in sets_
  std::vector<std::uint64_t> set_hashes_;
  std::vector<char> set_full_;             // per set: all the rule's states
  std::vector<SetId> set_slots_;           // open addressing by hash, -1 empty
  std::vector<std::uint32_t> set_earlier_begin_;  // per set: its row in set_earlier_
  std::vector<SetId> set_earlier_;         // per set and class of its rule, -1 unknown
  std::vector<SetId> vector_sets_;         // per vector: a set per rule
  std::vector<std::uint64_t> vector_hashes_;
  std::vector<VectorId> vector_slots_;
  std::vector<VectorId> earlier_;          // per vector and letter, -1 unknown
  std::vector<std::uint32_t> check_begin_; // per vector, and one past the last
  std::vector<Check> checks_;
  std::vector<Word> scratch_;              // the set being derived
  std::vector<SetId> scratch_sets_;        // the vector being derived
  std::vector<VectorId> at_;               // per position of the form
  std::uint64_t generation_ = 0;           // counts the starts
};

}  // namespace veldarin
