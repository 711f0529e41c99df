// The backward pass over a lexical form that gives each rule's live states.
#include "engine/live_states.h"

#include <algorithm>

namespace veldarin {
namespace {

// The state rule entry `step` leads to from `state`, 0 when it rejects or
// has no column for the pair.
int next_state(const RuleStep& step, int state, const Language& language) {
  if (step.row < 0 || state > step.state_count) return 0;
  return language.step_rows[static_cast<std::size_t>(step.row + state - 1)];
}

void add_state(std::uint64_t* set, int state) {
  const auto bit = static_cast<std::size_t>(state - 1);
  set[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool has_state(const std::uint64_t* set, int state) {
  const auto bit = static_cast<std::size_t>(state - 1);
  return (set[bit / 64] >> (bit % 64) & 1) != 0;
}

}  // namespace

void LiveStates::prepare(const Language& language) {
  if (language.tables_id != 0 && language.tables_id == served_ && language_ == &language) return;
  language_ = &language;
  served_ = language.tables_id;
  rules_.clear();
  state_counts_.clear();
  words_.clear();
  set_begin_.clear();
  table_begin_.clear();
  set_words_ = 0;
  table_words_ = 0;
  for (int r = 0; r < language.rule_count(); ++r) {
    const Rule& rule = language.rules[static_cast<std::size_t>(r)];
    if (!rule.active || rule.state_count > kMostStates) continue;
    const std::size_t words = (static_cast<std::size_t>(rule.state_count) + 63) / 64;
    rules_.push_back(r);
    state_counts_.push_back(rule.state_count);
    words_.push_back(words);
    set_begin_.push_back(set_words_);
    table_begin_.push_back(table_words_);
    set_words_ += words;
    table_words_ += static_cast<std::size_t>(rule.state_count) * words;
  }
  built_.fill(false);
  all_states_.assign(set_words_, 0);
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    for (int s = 1; s <= state_counts_[k]; ++s) add_state(all_states_.data() + set_begin_[k], s);
  }
  const unsigned char null = language.null_symbol;
  has_insertions_ = null != 0 && !language.pairs_with_lexical[null].empty();
  // Characters without pairs all lead to the same vector: they share letter 0.
  letters_ = 1;
  for (int c = 0; c < 256; ++c) {
    const bool paired = !language.pairs_with_lexical[static_cast<std::size_t>(c)].empty();
    letter_of_[static_cast<std::size_t>(c)] = paired ? static_cast<std::uint16_t>(letters_++) : 0;
  }

  // The end of the form: the closing BOUNDARY pair, if any, then a final state.
  finishing_.assign(set_words_, 0);
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    const auto r = static_cast<std::size_t>(rules_[k]);
    const Rule& rule = language.rules[r];
    for (int s = 1; s <= state_counts_[k]; ++s) {
      int end = s;
      if (language.boundary_pair >= 0) {
        const std::size_t entry = static_cast<std::size_t>(language.boundary_pair) * language.step_stride;
        end = next_state(language.step_table[entry + step_entry(r)], s, language);
      }
      if (end > 0 && rule.final_states[static_cast<std::size_t>(end - 1)] != 0) {
        add_state(finishing_.data() + set_begin_[k], s);
      }
    }
  }
  find_loop_states();
  start_vectors();
}

// The place of rule index `r` among the entries of every pair in the step
// table (each pair has one entry per active rule, in the same order).
std::size_t LiveStates::step_entry(std::size_t r) const {
  const Language& language = *language_;
  for (std::size_t entry = 0; entry < language.step_stride && entry < language.step_table.size(); ++entry) {
    if (static_cast<std::size_t>(language.step_table[entry].rule) == r) return entry;
  }
  return 0;
}

// For each rule taken in and each of its states, the states the pairs with
// lexical side `c` lead to.
const std::vector<LiveStates::Word>& LiveStates::successors(unsigned char c) {
  std::vector<Word>& table = successors_[c];
  if (built_[c]) return table;
  built_[c] = true;
  const Language& language = *language_;
  table.assign(table_words_, 0);
  std::vector<char>& total = totals_[c];
  total.assign(rules_.size(), 1);
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    const std::size_t entry = step_entry(static_cast<std::size_t>(rules_[k]));
    for (const PairIndex pair : language.pairs_with_lexical[c]) {
      const RuleStep& step = language.step_table[static_cast<std::size_t>(pair) * language.step_stride + entry];
      for (int s = 1; s <= state_counts_[k]; ++s) {
        const int next = next_state(step, s, language);
        if (next > 0) add_state(table.data() + table_begin_[k] + static_cast<std::size_t>(s - 1) * words_[k], next);
      }
    }
    for (int s = 1; s <= state_counts_[k] && total[k] != 0; ++s) {
      const Word* next = successor_set(table, k, s);
      total[k] = std::any_of(next, next + words_[k], [](Word w) { return w != 0; }) ? 1 : 0;
    }
  }
  return table;
}

// The states of each rule that lie on a loop of insertion pairs of that rule
// alone: a loop of the whole search at one position passes through such a
// state of every rule.
void LiveStates::find_loop_states() {
  loop_states_.assign(set_words_, 0);
  if (!has_insertions_) return;
  const std::vector<Word>& insertions = successors(language_->null_symbol);
  std::vector<Word> reach;
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    const auto count = static_cast<std::size_t>(state_counts_[k]);
    const std::size_t words = words_[k];
    const auto first = insertions.begin() + static_cast<std::ptrdiff_t>(table_begin_[k]);
    reach.assign(first, first + static_cast<std::ptrdiff_t>(count * words));
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t s = 0; s < count; ++s) {
        for (std::size_t t = 0; t < count; ++t) {
          if (!has_state(&reach[s * words], static_cast<int>(t + 1))) continue;
          for (std::size_t w = 0; w < words; ++w) {
            const Word joined = reach[s * words + w] | reach[t * words + w];
            grew = grew || joined != reach[s * words + w];
            reach[s * words + w] = joined;
          }
        }
      }
    }
    for (std::size_t s = 0; s < count; ++s) {
      if (has_state(&reach[s * words], static_cast<int>(s + 1))) {
        add_state(loop_states_.data() + set_begin_[k], static_cast<int>(s + 1));
      }
    }
  }
}

bool LiveStates::is_full(const Word* live, std::size_t k) const {
  return std::equal(live, live + words_[k], all_states_.begin() + static_cast<std::ptrdiff_t>(set_begin_[k]));
}

bool LiveStates::meets(const Word* a, const Word* b, std::size_t words) {
  for (std::size_t w = 0; w < words; ++w) {
    if ((a[w] & b[w]) != 0) return true;
  }
  return false;
}

// Adds to the live set `live` of rule `k` the states from which insertion
// pairs lead into it.
void LiveStates::close_over_insertions(Word* live, std::size_t k) {
  if (!has_insertions_) return;
  const std::vector<Word>& insertions = successors(language_->null_symbol);
  for (bool grew = true; grew;) {
    grew = false;
    for (int s = 1; s <= state_counts_[k]; ++s) {
      if (!has_state(live, s) && meets(successor_set(insertions, k, s), live, words_[k])) {
        add_state(live, s);
        grew = true;
      }
    }
  }
}

// Forgets every live vector and files the one at the end of every form as
// id 0: for each rule the states the end accepts and those on a loop of
// insertions, closed over insertions.
void LiveStates::start_vectors() {
  vectors_.clear();
  fulls_.clear();
  hashes_.clear();
  slots_.assign(1024, -1);
  check_begin_.assign(1, 0);
  checks_.clear();
  earlier_.clear();
  scratch_.resize(set_words_);
  scratch_full_.resize(rules_.size());
  for (std::size_t w = 0; w < set_words_; ++w) scratch_[w] = finishing_[w] | loop_states_[w];
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    Word* live = scratch_.data() + set_begin_[k];
    close_over_insertions(live, k);
    scratch_full_[k] = is_full(live, k) ? 1 : 0;
  }
  intern();
}

// A state is live at a position when the rule alone can go from it, over the
// insertion pairs and the pairs of the form's characters, to the end of the
// form and a final state, or to a state on a loop of insertions: the least
// sets closed under both, built from the end of the form backwards.
void LiveStates::compute(std::string_view form, const Language& language) {
  prepare(language);
  if (vectors_.size() > kMostVectorWords) start_vectors();
  const std::size_t end = form.size();
  at_.resize(end + 1);
  at_[end] = 0;
  for (std::size_t p = end; p-- > 0;) at_[p] = earlier(at_[p + 1], static_cast<unsigned char>(form[p]));
}

// The live vector at a position holding `c` whose next position has the
// live vector `later`. It depends on nothing else, so it is derived once.
LiveStates::VectorId LiveStates::earlier(VectorId later, unsigned char c) {
  const std::size_t known = static_cast<std::size_t>(later) * letters_ + letter_of_[c];
  if (earlier_[known] >= 0) return earlier_[known];
  const std::vector<Word>& table = successors(c);
  const std::vector<char>& total = totals_[c];
  std::copy(loop_states_.begin(), loop_states_.end(), scratch_.begin());
  const std::size_t rule_count = rules_.size();
  const Word* const after = vectors_.data() + static_cast<std::size_t>(later) * set_words_;
  const char* const after_full = fulls_.data() + static_cast<std::size_t>(later) * rule_count;
  for (std::size_t k = 0; k < rule_count; ++k) {
    Word* live = scratch_.data() + set_begin_[k];
    // Every state lives on when every state lived at the next position and
    // has a pair of this character to go on with.
    if (after_full[k] != 0 && total[k] != 0) {
      std::copy_n(all_states_.begin() + static_cast<std::ptrdiff_t>(set_begin_[k]), words_[k], live);
      scratch_full_[k] = 1;
      continue;
    }
    for (int s = 1; s <= state_counts_[k]; ++s) {
      if (meets(successor_set(table, k, s), after + set_begin_[k], words_[k])) add_state(live, s);
    }
    close_over_insertions(live, k);
    scratch_full_[k] = is_full(live, k) ? 1 : 0;
  }
  const VectorId id = intern();
  earlier_[known] = id;
  return id;
}

// Returns the id of the live vector in scratch_ (its fullness in
// scratch_full_), adding it with the tests of the rules it does not keep
// wholly live.
LiveStates::VectorId LiveStates::intern() {
  std::uint64_t hash = 14695981039346656037ull;
  for (const Word w : scratch_) hash = (hash ^ w ^ (w >> 32)) * 1099511628211ull;
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash ^ (hash >> 29)) & mask;
  for (; slots_[slot] >= 0; slot = (slot + 1) & mask) {
    const auto id = static_cast<std::size_t>(slots_[slot]);
    if (hashes_[id] == hash &&
        std::equal(scratch_.begin(), scratch_.end(), vectors_.begin() + static_cast<std::ptrdiff_t>(id * set_words_))) {
      return slots_[slot];
    }
  }
  const auto id = static_cast<VectorId>(hashes_.size());
  const std::size_t begin = vectors_.size();
  vectors_.insert(vectors_.end(), scratch_.begin(), scratch_.end());
  fulls_.insert(fulls_.end(), scratch_full_.begin(), scratch_full_.end());
  hashes_.push_back(hash);
  earlier_.resize(earlier_.size() + letters_, -1);
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    if (scratch_full_[k] != 0) continue;
    checks_.push_back({rules_[k], static_cast<std::uint32_t>(begin + set_begin_[k])});
  }
  check_begin_.push_back(static_cast<std::uint32_t>(checks_.size()));
  slots_[slot] = id;
  if (2 * hashes_.size() > slots_.size()) {
    // Keep the table at most half full: file every id again in twice the room.
    slots_.assign(2 * slots_.size(), -1);
    const std::size_t wider = slots_.size() - 1;
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
      std::size_t s = static_cast<std::size_t>(hashes_[i] ^ (hashes_[i] >> 29)) & wider;
      while (slots_[s] >= 0) s = (s + 1) & wider;
      slots_[s] = static_cast<VectorId>(i);
    }
  }
  return id;
}

}  // namespace veldarin
