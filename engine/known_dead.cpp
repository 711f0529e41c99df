// Suffix ids and the dead set the recognizer keeps across searches.
#include "engine/known_dead.h"

namespace veldarin {
namespace {

// About 20 MiB of suffixes; the dead set has a cap of its own.
constexpr std::size_t kMostSuffixes = std::size_t{1} << 19;

}  // namespace

void KnownDead::prepare(const Language& language, const Lexicon& lexicon, const StateTable& table) {
  if (lexicon.frozen_id == served_lexicon_ && language.tables_id == served_tables_ &&
      table.generation() == served_generation_ && suffixes_.size() <= kMostSuffixes && !dead_.full()) {
    return;
  }
  served_lexicon_ = lexicon.frozen_id;
  served_tables_ = language.tables_id;
  served_generation_ = table.generation();
  suffixes_.clear();
  dead_.start_search();
}

void KnownDead::number_suffixes(std::string_view form, std::vector<std::uint32_t>& ids) {
  ids.assign(form.size() + 1, 0);  // 0: the empty suffix
  for (std::size_t p = form.size(); p-- > 0;) {
    const std::uint64_t key = std::uint64_t{ids[p + 1]} << 8 | static_cast<unsigned char>(form[p]);
    const auto [found, added] = suffixes_.try_emplace(key, static_cast<std::uint32_t>(suffixes_.size() + 1));
    ids[p] = found->second;
  }
}

}  // namespace veldarin
