// The recognizer's dead configurations, kept from word to word: what a
// search finds below a configuration depends only on the rest of the form,
// so they are keyed by an id of that rest (one per distinct suffix), the
// node and the rule states, and a word that shares a suffix with an
// earlier one skips what was dead there.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/state_table.h"
#include "lexicon/lexicon.h"
#include "rules/language.h"

namespace veldarin {

class KnownDead {
 public:
  // Forgets everything when the lexicon, the rules or the table's ids
  // changed, or when it has grown past its caps. Call between searches.
  void prepare(const Language& language, const Lexicon& lexicon, const StateTable& table);

  // Numbers the suffixes of `form`: ids[p] stands for form.substr(p), the
  // same id for the same text in every form until the next reset.
  void number_suffixes(std::string_view form, std::vector<std::uint32_t>& ids);

  DeadSet& set() { return dead_; }

 private:
  std::uint64_t served_lexicon_ = 0;
  std::uint64_t served_tables_ = 0;
  std::uint64_t served_generation_ = 0;
  // A suffix is its first character and the id of the suffix after it.
  std::unordered_map<std::uint64_t, std::uint32_t> suffixes_;
  DeadSet dead_;
};

}  // namespace veldarin
