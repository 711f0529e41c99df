// Subset lookup and release of the rules part.
#include "rules/language.h"

namespace veldarin {

const std::string* find_subset(const char* name, const Language& language) {
  for (const Subset& subset : language.subsets) {
    if (subset.name == name) return &subset.members;
  }
  return nullptr;
}

void free_rules(Language& language) {
  std::shared_ptr<Lexicon> lexicon = std::move(language.lexicon);
  language = Language{};
  language.lexicon = std::move(lexicon);
}

}  // namespace veldarin
