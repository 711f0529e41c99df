// Building VELDARIN's lexicon from a parsed lexc file. Flag diacritics are
// compiled away: each lexc lexicon is copied once per state of the flag
// features in which a path can enter it, found by a breadth-first walk from
// Root with no feature set. An entry whose flags fail in a copy's state is
// left out of that copy, and its continuation leads to the copy for the
// state its flags leave. The engine then needs no flag logic at all.
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lexicon/lexicon.h"
#include "notation/lexc_grammar.h"
#include "support/interrupt.h"
#include "support/messages.h"

namespace veldarin {
namespace {

// More copies than this stop the load: flags over many features can have
// more states than any lexicon needs.
constexpr std::size_t kCopyLimit = 20000;

// The value of each feature, by feature number: 0 unset, v + 1 set to value
// v, -(v + 1) set to "not value v".
using FlagState = std::vector<int>;

class FlagNames {
 public:
  int feature(const std::string& name) { return number(features_, name); }
  int value(const std::string& name) { return number(values_, name); }
  std::size_t feature_count() const { return features_.size(); }
  const std::string& feature_name(std::size_t f) const { return feature_names_[f]; }
  const std::string& value_name(std::size_t v) const { return value_names_[v]; }

 private:
  int number(std::unordered_map<std::string, int>& table, const std::string& name) {
    const auto [found, added] = table.emplace(name, static_cast<int>(table.size()));
    if (added) (&table == &features_ ? feature_names_ : value_names_).push_back(name);
    return found->second;
  }
  std::unordered_map<std::string, int> features_;
  std::unordered_map<std::string, int> values_;
  std::vector<std::string> feature_names_;
  std::vector<std::string> value_names_;
};

// Applies `flag` to `state`; false when the flag fails there.
bool apply_flag(const LexcFlag& flag, FlagNames& names, FlagState& state) {
  const auto f = static_cast<std::size_t>(names.feature(flag.feature));
  if (state.size() < names.feature_count()) state.resize(names.feature_count(), 0);
  const int value = flag.value.empty() ? 0 : names.value(flag.value) + 1;
  int& current = state[f];
  switch (flag.op) {
    case 'P':
      current = value;
      return true;
    case 'N':
      current = -value;
      return true;
    case 'C':
      current = 0;
      return true;
    case 'R':
      return value == 0 ? current != 0 : current == value;
    case 'D':
      return value == 0 ? current == 0 : current != value;
    case 'U':
      if (current == 0 || (current < 0 && current != -value)) current = value;
      return current == value;
    default:
      return false;
  }
}

// The name of a copy: the lexicon's, then the features that are set.
std::string copy_name(const std::string& lexicon, const FlagState& state, const FlagNames& names) {
  std::string name = lexicon;
  char separator = '/';
  for (std::size_t f = 0; f < state.size(); ++f) {
    if (state[f] == 0) continue;
    name += separator;
    separator = ',';
    name += names.feature_name(f);
    name += state[f] > 0 ? "=" : "!=";
    name += names.value_name(static_cast<std::size_t>(std::abs(state[f]) - 1));
  }
  return name;
}

struct Copy {
  std::int32_t lexicon;
  FlagState state;
  // The entries that survive in this copy, with the copy each leads to
  // (-1: the end of the word).
  std::vector<std::pair<const LexcEntry*, std::int32_t>> entries;
};

// Trims trailing unset features so that equal states compare equal.
void normalise(FlagState& state) {
  while (!state.empty() && state.back() == 0) state.pop_back();
}

}  // namespace

bool build_lexc_lexicon(const LexcGrammar& grammar, const char* file_name, Language& language) {
  FlagNames names;
  std::vector<Copy> copies;
  std::map<std::pair<std::int32_t, FlagState>, std::int32_t> copy_of;
  std::deque<std::int32_t> queue;
  const auto copy_for = [&](std::int32_t lexicon, FlagState state) -> std::int32_t {
    normalise(state);
    const auto [found, added] = copy_of.emplace(std::make_pair(lexicon, state), static_cast<std::int32_t>(copies.size()));
    if (added) {
      copies.push_back(Copy{lexicon, std::move(state), {}});
      queue.push_back(found->second);
    }
    return found->second;
  };
  // Root first, so that it is the first sublexicon; then every lexicon with
  // no feature set, so that the lexicons only flags reach can be looked at.
  copy_for(grammar.root, {});
  for (std::int32_t l = 0; l < static_cast<std::int32_t>(grammar.lexicons.size()); ++l) copy_for(l, {});
  while (!queue.empty()) {
    check_interrupt();
    const std::int32_t current = queue.front();
    queue.pop_front();
    if (copies.size() > kCopyLimit) {
      report_message(340, in_file(file_name), static_cast<int>(kCopyLimit));
      return false;
    }
    const LexcLexicon& lexicon = grammar.lexicons[static_cast<std::size_t>(copies[current].lexicon)];
    for (const LexcEntry& entry : lexicon.entries) {
      FlagState state = copies[current].state;
      bool passes = true;
      for (const LexcFlag& flag : entry.flags) passes = passes && apply_flag(flag, names, state);
      if (!passes) continue;
      const std::int32_t next = entry.continuation < 0 ? -1 : copy_for(entry.continuation, std::move(state));
      copies[current].entries.emplace_back(&entry, next);
    }
  }
  // A copy without entries is a dead end: the entries that lead into it go,
  // which may empty others in turn.
  std::vector<bool> alive(copies.size(), true);
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t c = 0; c < copies.size(); ++c) {
      if (!alive[c]) continue;
      std::erase_if(copies[c].entries, [&alive](const auto& pair) {
        return pair.second >= 0 && !alive[static_cast<std::size_t>(pair.second)];
      });
      if (copies[c].entries.empty()) alive[c] = false, changed = true;
    }
  }

  auto lexicon = std::make_unique<Lexicon>();
  std::vector<SublexiconIndex> sublexicon_of(copies.size(), kNone);
  std::vector<AlternationIndex> alternation_of(copies.size(), kNone);
  for (std::size_t c = 0; c < copies.size(); ++c) {
    if (!alive[c]) continue;
    const std::string& lexc_name = grammar.lexicons[static_cast<std::size_t>(copies[c].lexicon)].name;
    const std::string name =
        copy_name(copies[c].lexicon == grammar.root ? std::string("INITIAL") : lexc_name, copies[c].state, names);
    sublexicon_of[c] = add_sublexicon(name, *lexicon);
    bool added = false;
    alternation_of[c] = add_alternation(name, *lexicon, added);
    lexicon->alternations[static_cast<std::size_t>(alternation_of[c])].members.push_back(sublexicon_of[c]);
  }
  for (std::size_t c = 0; c < copies.size(); ++c) {
    if (!alive[c]) continue;
    for (const auto& [entry, next] : copies[c].entries) {
      lexicon->entries.push_back(LexicalEntry{entry->form, next < 0 ? kNone : alternation_of[static_cast<std::size_t>(next)],
                                              entry->gloss, kNone});
      const auto index = static_cast<EntryIndex>(lexicon->entries.size() - 1);
      Sublexicon& target = lexicon->sublexicons[static_cast<std::size_t>(sublexicon_of[c])];
      target.root = insert_form(*lexicon, target.root, entry->form, index, append_entry, kMaxTreeDepth);
    }
  }
  lexicon->initial = find_sublexicon("INITIAL", *lexicon);
  if (lexicon->initial == kNone) {
    report_message(313, no_place());
    return false;
  }
  lexicon->alternations.shrink_to_fit();
  lexicon->sublexicons.shrink_to_fit();
  freeze_lexicon(*lexicon);
  lexicon->characters = language.characters;
  language.lexicon = std::move(lexicon);
  return true;
}

}  // namespace veldarin
