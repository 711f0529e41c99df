// The backward pass over a lexical form that gives each rule's live states.
#include "engine/live_states.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace veldarin {
namespace {

void add_state(std::uint64_t* set, int state) {
  const auto bit = static_cast<std::size_t>(state - 1);
  set[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool has_state(const std::uint64_t* set, int state) {
  const auto bit = static_cast<std::size_t>(state - 1);
  return (set[bit / 64] >> (bit % 64) & 1) != 0;
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
  return (hash ^ value ^ (value >> 32)) * 1099511628211ull;
}

std::size_t slot_of(std::uint64_t hash) { return static_cast<std::size_t>(hash ^ (hash >> 29)); }

// A hash of `count` next states, four at a time.
std::uint64_t hash_row(const RuleState* row, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ull;
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint64_t four = 0;
    std::memcpy(&four, row + i, sizeof four);
    hash = mix(hash, four);
  }
  for (; i < count; ++i) hash = mix(hash, static_cast<std::uint16_t>(row[i]));
  return hash;
}

// Keeps an open-addressing table of ids at most half full: files every id
// again in twice the room.
void widen(std::vector<std::int32_t>& slots, const std::vector<std::uint64_t>& hashes) {
  slots.assign(2 * slots.size(), -1);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    std::size_t s = slot_of(hashes[i]) & mask;
    while (slots[s] >= 0) s = (s + 1) & mask;
    slots[s] = static_cast<std::int32_t>(i);
  }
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
  set_words_ = 0;
  for (int r = 0; r < language.rule_count(); ++r) {
    const Rule& rule = language.rules[static_cast<std::size_t>(r)];
    if (!rule.active || rule.state_count > kMostStates) continue;
    const std::size_t words = (static_cast<std::size_t>(rule.state_count) + 63) / 64;
    rules_.push_back(r);
    state_counts_.push_back(rule.state_count);
    words_.push_back(words);
    set_begin_.push_back(set_words_);
    set_words_ += words;
  }
  all_states_.assign(set_words_, 0);
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    for (int s = 1; s <= state_counts_[k]; ++s) add_state(all_states_.data() + set_begin_[k], s);
  }
  const unsigned char null = language.null_symbol;
  has_insertions_ = null != 0 && !language.pairs_with_lexical[null].empty();
  find_classes();

  // The end of the form: the closing BOUNDARY pair, if any, then a final state.
  finishing_.assign(set_words_, 0);
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    const auto r = static_cast<std::size_t>(rules_[k]);
    const Rule& rule = language.rules[r];
    for (int s = 1; s <= state_counts_[k]; ++s) {
      int end = s;
      if (language.boundary_pair >= 0) {
        const std::size_t entry = static_cast<std::size_t>(language.boundary_pair) * language.step_stride;
        const RuleStep& step = language.step_table[entry + step_entry(r)];
        end = step.row < 0 ? 0 : language.step_rows[static_cast<std::size_t>(step.row + s - 1)];
      }
      if (end > 0 && rule.final_states[static_cast<std::size_t>(end - 1)] != 0) {
        add_state(finishing_.data() + set_begin_[k], s);
      }
    }
  }
  find_loop_states();
  start_again();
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

// For each feasible pair, the row of rule `k` that stands for its column
// (-1 when none does): columns whose rows hold the same next states lead
// alike, and the first such row stands for them all.
void LiveStates::find_standing_rows(std::size_t k, std::vector<std::int32_t>& standing) const {
  const Language& language = *language_;
  const std::size_t pairs = language.feasible_lexical.size();
  const std::size_t entry = step_entry(static_cast<std::size_t>(rules_[k]));
  const auto count = static_cast<std::ptrdiff_t>(state_counts_[k]);
  const auto row_at = [&](std::int32_t row) { return language.step_rows.begin() + row; };
  // Two open-addressing tables: row to the row standing for it, and the
  // hash of a content to the first row with it.
  std::size_t size = 16;
  while (size < 2 * pairs) size *= 2;
  const std::size_t mask = size - 1;
  std::vector<std::pair<std::int32_t, std::int32_t>> by_row(size, {-1, -1});
  std::vector<std::pair<std::uint64_t, std::int32_t>> by_content(size, {0, -1});
  standing.assign(pairs, -1);
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    const std::int32_t row = language.step_table[pair * language.step_stride + entry].row;
    if (row < 0) continue;
    std::size_t s = static_cast<std::size_t>(row) * 0x9e3779b9u & mask;
    while (by_row[s].first >= 0 && by_row[s].first != row) s = (s + 1) & mask;
    if (by_row[s].first < 0) {
      const std::uint64_t hash = hash_row(&*row_at(row), static_cast<std::size_t>(count));
      std::size_t t = slot_of(hash) & mask;
      const auto same_content = [&](std::int32_t other) {
        return std::equal(row_at(row), row_at(row) + count, row_at(other));
      };
      while (by_content[t].second >= 0 && (by_content[t].first != hash || !same_content(by_content[t].second))) {
        t = (t + 1) & mask;
      }
      if (by_content[t].second < 0) by_content[t] = {hash, row};
      by_row[s] = {row, by_content[t].second};
    }
    standing[pair] = by_row[s].second;
  }
}

// Sorts every lexical character into a class of each rule by the columns its
// pairs use, and gives characters of the same classes in every rule the
// same letter.
void LiveStates::find_classes() {
  const Language& language = *language_;
  const std::size_t rule_count = rules_.size();
  class_of_.assign(rule_count * 256, 0);
  class_begin_.clear();
  classes_.clear();
  class_rows_.clear();
  next_begin_.clear();
  next_states_.clear();
  leading_.clear();
  std::vector<std::int32_t> standing;
  std::vector<std::int32_t> rows;
  for (std::size_t k = 0; k < rule_count; ++k) {
    class_begin_.push_back(classes_.size());
    find_standing_rows(k, standing);
    for (std::size_t c = 0; c < 256; ++c) {
      rows.clear();
      for (const PairIndex pair : language.pairs_with_lexical[c]) {
        const std::int32_t row = standing[static_cast<std::size_t>(pair)];
        if (row >= 0) rows.push_back(row);
      }
      std::sort(rows.begin(), rows.end());
      rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
      std::size_t found = class_begin_[k];
      for (; found < classes_.size(); ++found) {
        const CharacterClass& known = classes_[found];
        const auto first = class_rows_.begin() + known.rows_begin;
        if (std::equal(rows.begin(), rows.end(), first, first + known.rows_count)) break;
      }
      if (found == classes_.size()) {
        CharacterClass added;
        added.rows_begin = static_cast<std::uint32_t>(class_rows_.size());
        added.rows_count = static_cast<std::uint32_t>(rows.size());
        class_rows_.insert(class_rows_.end(), rows.begin(), rows.end());
        classes_.push_back(added);
      }
      class_of_[k * 256 + c] = static_cast<std::uint16_t>(found - class_begin_[k]);
    }
  }
  letters_ = 0;
  std::map<std::vector<std::uint16_t>, std::uint16_t> letters;
  std::vector<std::uint16_t> classes(rule_count);
  for (std::size_t c = 0; c < 256; ++c) {
    for (std::size_t k = 0; k < rule_count; ++k) classes[k] = class_of_[k * 256 + c];
    const auto [place, added] = letters.try_emplace(classes, static_cast<std::uint16_t>(letters_));
    if (added) ++letters_;
    letter_of_[c] = place->second;
  }
}

// The class `c` of rule `k`, with its successors built.
const LiveStates::CharacterClass& LiveStates::built_class(std::size_t k, std::size_t c) {
  CharacterClass& of = classes_[class_index(k, c)];
  if (of.built) return of;
  of.built = true;
  const Language& language = *language_;
  of.first = static_cast<std::uint32_t>(next_begin_.size());
  of.leading = static_cast<std::uint32_t>(leading_.size());
  leading_.resize(leading_.size() + words_[k], 0);
  next_begin_.push_back(static_cast<std::uint32_t>(next_states_.size()));
  const auto rows = class_rows_.begin() + of.rows_begin;
  for (int s = 1; s <= state_counts_[k]; ++s) {
    const std::size_t begin = next_begin_.back();
    for (auto row = rows; row != rows + of.rows_count; ++row) {
      const RuleState next = language.step_rows[static_cast<std::size_t>(*row + s - 1)];
      const auto listed = next_states_.begin() + static_cast<std::ptrdiff_t>(begin);
      if (next > 0 && std::find(listed, next_states_.end(), next) == next_states_.end()) next_states_.push_back(next);
    }
    if (next_states_.size() != begin) add_state(leading_.data() + of.leading, s);
    next_begin_.push_back(static_cast<std::uint32_t>(next_states_.size()));
  }
  of.total = is_full(leading_.data() + of.leading, k);
  return of;
}

// The states of each rule that lie on a loop of insertion pairs of that rule
// alone: a loop of the whole search at one position passes through such a
// state of every rule.
void LiveStates::find_loop_states() {
  loop_states_.assign(set_words_, 0);
  if (!has_insertions_) return;
  std::vector<Word> reach;
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    const auto count = static_cast<std::size_t>(state_counts_[k]);
    const std::size_t words = words_[k];
    // reach[s]: the states insertions lead to from s, first in one step.
    const CharacterClass& insertions = built_class(k, language_->null_symbol);
    reach.assign(count * words, 0);
    for (std::size_t s = 0; s < count; ++s) {
      for (std::uint32_t i = next_begin_[insertions.first + s]; i != next_begin_[insertions.first + s + 1]; ++i) {
        add_state(&reach[s * words], next_states_[i]);
      }
    }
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

// Adds to the live set `live` of rule `k` the states from which insertion
// pairs lead into it.
void LiveStates::close_over_insertions(Word* live, std::size_t k) {
  if (!has_insertions_) return;
  const CharacterClass& insertions = built_class(k, language_->null_symbol);
  for (bool grew = true; grew;) {
    grew = false;
    for (int s = 1; s <= state_counts_[k]; ++s) {
      if (!has_state(live, s) && leads_into(insertions, s, live)) {
        add_state(live, s);
        grew = true;
      }
    }
  }
}

// Forgets every set and vector, and files the vector at the end of every
// form as id 0: for each rule the states the end accepts and those on a loop
// of insertions, closed over insertions.
void LiveStates::start_again() {
  ++generation_;
  sets_.clear();
  set_start_.clear();
  set_hashes_.clear();
  set_full_.clear();
  set_slots_.assign(256, -1);
  set_earlier_begin_.clear();
  set_earlier_.clear();
  vector_sets_.clear();
  vector_hashes_.clear();
  vector_slots_.assign(1024, -1);
  earlier_.clear();
  check_begin_.assign(1, 0);
  checks_.clear();
  scratch_sets_.resize(rules_.size());
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    scratch_.assign(words_[k], 0);
    for (std::size_t w = 0; w < words_[k]; ++w) {
      scratch_[w] = finishing_[set_begin_[k] + w] | loop_states_[set_begin_[k] + w];
    }
    close_over_insertions(scratch_.data(), k);
    scratch_sets_[k] = intern_set(k);
  }
  intern_vector();
}

// A state is live at a position when the rule alone can go from it, over the
// insertion pairs and the pairs of the form's characters, to the end of the
// form and a final state, or to a state on a loop of insertions: the least
// sets closed under both, built from the end of the form backwards.
void LiveStates::compute(std::string_view form, const Language& language) {
  prepare(language);
  if (entries() > kMostEntries) start_again();
  const std::size_t end = form.size();
  at_.resize(end + 1);
  at_[end] = 0;
  for (std::size_t p = end; p-- > 0;) at_[p] = earlier(at_[p + 1], static_cast<unsigned char>(form[p]));
}

// The live vector at a position holding `c` whose next position has the
// live vector `later`.
LiveStates::VectorId LiveStates::earlier(VectorId later, unsigned char c) {
  const std::size_t known = static_cast<std::size_t>(later) * letters_ + letter_of_[c];
  if (earlier_[known] >= 0) return earlier_[known];
  const std::size_t rule_count = rules_.size();
  for (std::size_t k = 0; k < rule_count; ++k) {
    const auto after = static_cast<std::size_t>(vector_sets_[static_cast<std::size_t>(later) * rule_count + k]);
    const std::size_t set_known = set_earlier_begin_[after] + class_of_[k * 256 + c];
    SetId set = set_earlier_[set_known];
    if (set < 0) {
      set = earlier_set(k, static_cast<SetId>(after), c);
      set_earlier_[set_known] = set;
    }
    scratch_sets_[k] = set;
  }
  const VectorId id = intern_vector();
  earlier_[known] = id;
  return id;
}

// The live set of rule `k` at a position holding `c` whose next position
// has the live set `later`.
LiveStates::SetId LiveStates::earlier_set(std::size_t k, SetId later, std::size_t c) {
  const CharacterClass& of = built_class(k, c);
  const std::size_t words = words_[k];
  const auto begin = static_cast<std::ptrdiff_t>(set_begin_[k]);
  scratch_.assign(loop_states_.begin() + begin, loop_states_.begin() + begin + static_cast<std::ptrdiff_t>(words));
  if (set_full_[static_cast<std::size_t>(later)] != 0) {
    // Every state lived at the next position: those that lead on live here.
    for (std::size_t w = 0; w < words; ++w) scratch_[w] |= leading_[of.leading + w];
    if (of.total) return intern_set(k);
  } else {
    const Word* const after = sets_.data() + set_start_[static_cast<std::size_t>(later)];
    for (int s = 1; s <= state_counts_[k]; ++s) {
      if (leads_into(of, s, after)) add_state(scratch_.data(), s);
    }
  }
  close_over_insertions(scratch_.data(), k);
  return intern_set(k);
}

// Returns the id of the set of rule `k` in scratch_, adding it.
LiveStates::SetId LiveStates::intern_set(std::size_t k) {
  std::uint64_t hash = mix(14695981039346656037ull, k);
  for (const Word w : scratch_) hash = mix(hash, w);
  const std::size_t mask = set_slots_.size() - 1;
  std::size_t slot = slot_of(hash) & mask;
  for (; set_slots_[slot] >= 0; slot = (slot + 1) & mask) {
    const auto id = static_cast<std::size_t>(set_slots_[slot]);
    if (set_hashes_[id] == hash && std::equal(scratch_.begin(), scratch_.end(), sets_.begin() + set_start_[id])) {
      return set_slots_[slot];
    }
  }
  const auto id = static_cast<SetId>(set_hashes_.size());
  set_start_.push_back(static_cast<std::uint32_t>(sets_.size()));
  sets_.insert(sets_.end(), scratch_.begin(), scratch_.end());
  set_hashes_.push_back(hash);
  set_full_.push_back(is_full(scratch_.data(), k) ? 1 : 0);
  const std::size_t classes = (k + 1 < rules_.size() ? class_begin_[k + 1] : classes_.size()) - class_begin_[k];
  set_earlier_begin_.push_back(static_cast<std::uint32_t>(set_earlier_.size()));
  set_earlier_.resize(set_earlier_.size() + classes, -1);
  set_slots_[slot] = id;
  if (2 * set_hashes_.size() > set_slots_.size()) widen(set_slots_, set_hashes_);
  return id;
}

// Returns the id of the vector of sets in scratch_sets_, adding it with the
// tests of the rules whose sets are not all their states.
LiveStates::VectorId LiveStates::intern_vector() {
  std::uint64_t hash = 14695981039346656037ull;
  for (const SetId set : scratch_sets_) hash = mix(hash, static_cast<std::uint32_t>(set));
  const std::size_t rule_count = rules_.size();
  const std::size_t mask = vector_slots_.size() - 1;
  std::size_t slot = slot_of(hash) & mask;
  for (; vector_slots_[slot] >= 0; slot = (slot + 1) & mask) {
    const auto id = static_cast<std::size_t>(vector_slots_[slot]);
    if (vector_hashes_[id] == hash &&
        std::equal(scratch_sets_.begin(), scratch_sets_.end(),
                   vector_sets_.begin() + static_cast<std::ptrdiff_t>(id * rule_count))) {
      return vector_slots_[slot];
    }
  }
  const auto id = static_cast<VectorId>(vector_hashes_.size());
  vector_sets_.insert(vector_sets_.end(), scratch_sets_.begin(), scratch_sets_.end());
  vector_hashes_.push_back(hash);
  earlier_.resize(earlier_.size() + letters_, -1);
  for (std::size_t k = 0; k < rule_count; ++k) {
    const auto set = static_cast<std::size_t>(scratch_sets_[k]);
    if (set_full_[set] != 0) continue;
    checks_.push_back({rules_[k], set_start_[set]});
  }
  check_begin_.push_back(static_cast<std::uint32_t>(checks_.size()));
  vector_slots_[slot] = id;
  if (2 * vector_hashes_.size() > vector_slots_.size()) widen(vector_slots_, vector_hashes_);
  return id;
}

}  // namespace veldarin
