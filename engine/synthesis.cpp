// The gloss index and the search guided by it. At a position of the analysis
// the search walks the sublexicon's tree of glosses along the analysis, so a
// sublexicon of thousands of stems costs a few steps, not a walk of its
// letter tree.
#include "engine/synthesis.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/automaton.h"
#include "engine/generator.h"
#include "lexicon/lexicon.h"

namespace veldarin {
namespace {

// The glosses of each sublexicon's entries in a letter tree of their bytes:
// walking it along the rest of an analysis meets, at each depth, the entries
// whose gloss is that much of the analysis. Children are sorted by byte.
class GlossIndex {
 public:
  explicit GlossIndex(const Lexicon& lexicon) : id_(lexicon.frozen_id) {
    roots_.resize(lexicon.sublexicons.size());
    for (std::size_t s = 0; s < lexicon.sublexicons.size(); ++s) {
      roots_[s] = index_sublexicon(lexicon, static_cast<SublexiconIndex>(s));
    }
  }

  std::uint64_t lexicon_id() const { return id_; }

  // Calls `visit(length, begin, end)` for each group of entries of
  // `sublexicon` whose gloss is the first `length` bytes of `text`, shortest
  // first, the entries of a group in file order.
  template <typename Visit>
  void prefixes(SublexiconIndex sublexicon, std::string_view text, Visit&& visit) const {
    std::uint32_t node = roots_[static_cast<std::size_t>(sublexicon)];
    for (std::size_t depth = 0;; ++depth) {
      const Node& record = nodes_[node];
      if (record.entry_count != 0) {
        const EntryIndex* begin = entries_.data() + record.entry_begin;
        visit(depth, begin, begin + record.entry_count);
      }
      if (depth == text.size() || record.child_count == 0) return;
      const unsigned char* labels = labels_.data() + record.child_begin;
      const unsigned char* end = labels + record.child_count;
      const unsigned char* at = std::lower_bound(labels, end, static_cast<unsigned char>(text[depth]));
      if (at == end || *at != static_cast<unsigned char>(text[depth])) return;
      node = children_[record.child_begin + static_cast<std::uint32_t>(at - labels)];
    }
  }

 private:
  struct Node {
    std::uint32_t child_begin = 0;   // into labels_ and children_
    std::uint32_t child_count = 0;
    std::uint32_t entry_begin = 0;   // into entries_
    std::uint32_t entry_count = 0;
  };

  // Builds the tree of one sublexicon and returns its root.
  std::uint32_t index_sublexicon(const Lexicon& lexicon, SublexiconIndex sublexicon) {
    std::vector<EntryIndex> members;
    walk_entries(lexicon, lexicon.sublexicons[static_cast<std::size_t>(sublexicon)].root,
                 [&](EntryIndex first) {
                   for (EntryIndex e = first; e != kNone; e = lexicon.entry(e).next) members.push_back(e);
                 });
    // Sorted by gloss, file order among equal glosses: then every node's
    // entries, and every node's children, come out in one pass.
    std::sort(members.begin(), members.end(), [&](EntryIndex a, EntryIndex b) {
      const std::string& ga = lexicon.entry(a).gloss;
      const std::string& gb = lexicon.entry(b).gloss;
      return ga != gb ? ga < gb : a < b;
    });
    std::vector<std::string_view> glosses;
    for (const EntryIndex e : members) glosses.emplace_back(lexicon.entry(e).gloss);
    return build(glosses, members, 0, glosses.size(), 0);
  }

  // The node for the glosses [begin, end) (sorted), which share their first
  // `depth` bytes.
  std::uint32_t build(const std::vector<std::string_view>& glosses, const std::vector<EntryIndex>& members,
                      std::size_t begin, std::size_t end, std::size_t depth) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    std::size_t k = begin;
    Node record;
    record.entry_begin = static_cast<std::uint32_t>(entries_.size());
    for (; k < end && glosses[k].size() == depth; ++k) entries_.push_back(members[k]);
    record.entry_count = static_cast<std::uint32_t>(entries_.size()) - record.entry_begin;
    // The children's bytes, then their subtrees.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    while (k < end) {
      const char c = glosses[k][depth];
      std::size_t j = k;
      while (j < end && glosses[j][depth] == c) ++j;
      runs.emplace_back(k, j);
      k = j;
    }
    record.child_begin = static_cast<std::uint32_t>(labels_.size());
    record.child_count = static_cast<std::uint32_t>(runs.size());
    for (const auto& run : runs) labels_.push_back(static_cast<unsigned char>(glosses[run.first][depth]));
    children_.resize(labels_.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const std::uint32_t child = build(glosses, members, runs[r].first, runs[r].second, depth + 1);
      children_[record.child_begin + r] = child;
    }
    nodes_[index] = record;
    return index;
  }

  std::uint64_t id_;
  std::vector<std::uint32_t> roots_;
  std::vector<Node> nodes_;
  std::vector<unsigned char> labels_;
  std::vector<std::uint32_t> children_;
  std::vector<EntryIndex> entries_;
};

// The index of the loaded lexicon, shared by every thread; built again when
// another lexicon has been frozen since.
std::shared_ptr<const GlossIndex> index_for(const Lexicon& lexicon) {
  static std::mutex guard;
  static std::shared_ptr<const GlossIndex> current;
  const std::lock_guard<std::mutex> lock(guard);
  if (!current || current->lexicon_id() != lexicon.frozen_id || lexicon.frozen_id == 0) {
    current = std::make_shared<const GlossIndex>(lexicon);
  }
  return current;
}

// The marks of one search, one small number per (sublexicon, position),
// all 0 at the start. Kept in a table per thread that a new search empties by
// moving on its stamp instead of clearing it; a search whose table would be
// larger than kMostDense keeps its marks in a hash map instead.
class MarkTable {
 public:
  explicit MarkTable(std::size_t size) : dense_(size <= kMostDense) {
    if (!dense_) return;
    Dense& table = dense();
    if (table.stamps.size() < size) {
      table.stamps.assign(size, 0);
      table.marks.assign(size, 0);
      table.now = 0;
    }
    if (++table.now == 0) {  // the stamp wrapped: every old one could match
      std::fill(table.stamps.begin(), table.stamps.end(), 0);
      table.now = 1;
    }
  }

  std::uint8_t get(std::size_t at) const {
    if (!dense_) {
      const auto found = sparse_.find(at);
      return found == sparse_.end() ? 0 : found->second;
    }
    const Dense& table = dense();
    return table.stamps[at] == table.now ? table.marks[at] : 0;
  }

  void set(std::size_t at, std::uint8_t mark) {
    if (!dense_) {
      sparse_[at] = mark;
      return;
    }
    Dense& table = dense();
    table.stamps[at] = table.now;
    table.marks[at] = mark;
  }

 private:
  static constexpr std::size_t kMostDense = std::size_t{1} << 22;

  struct Dense {
    std::vector<std::uint32_t> stamps;
    std::vector<std::uint8_t> marks;
    std::uint32_t now = 0;
  };
  static Dense& dense() {
    thread_local Dense table;
    return table;
  }

  bool dense_;
  std::unordered_map<std::size_t, std::uint8_t> sparse_;
};

// The depth-first search of one analysis. Each (sublexicon, position) pair
// is marked while the search is inside it, to cut loops that take no gloss,
// and marked dead once a full look below it found nothing.
class AnalysisSearch {
 public:
  AnalysisSearch(std::string_view analysis, const Language& language, const Lexicon& lexicon,
                 const GlossIndex& index)
      : analysis_(analysis), language_(language), lexicon_(lexicon), index_(index),
        marks_(lexicon.sublexicons.size() * (analysis.size() + 1)) {}

  std::vector<std::string> run() {
    if (lexicon_.initial != kNone) enter(lexicon_.initial, 0);
    return std::move(found_);
  }

 private:
  enum Mark : std::uint8_t { kUnseen, kInside, kDead, kLive };

  // Searches from `sublexicon` at `position` of the analysis. Returns
  // whether some path below ended; sets cut_ when a loop was cut below.
  bool enter(SublexiconIndex sublexicon, std::size_t position) {
    const std::size_t at = static_cast<std::size_t>(sublexicon) * (analysis_.size() + 1) + position;
    const std::uint8_t mark = marks_.get(at);
    if (mark == kInside) {
      cut_ = true;
      return false;
    }
    if (mark == kDead) return false;
    const bool cut_before = cut_;
    cut_ = false;
    marks_.set(at, kInside);
    bool ended = false;
    index_.prefixes(sublexicon, analysis_.substr(position),
                    [&](std::size_t length, const EntryIndex* begin, const EntryIndex* end) {
                      for (const EntryIndex* e = begin; e != end; ++e) {
                        ended = take_entry(*e, position + length) || ended;
                      }
                    });
    marks_.set(at, ended ? kLive : (cut_ ? kUnseen : kDead));
    cut_ = cut_ || cut_before;
    return ended;
  }

  bool take_entry(EntryIndex e, std::size_t position) {
    const LexicalEntry& entry = lexicon_.entry(e);
    const std::size_t length_before = lexical_.size();
    for (const char c : entry.form) {
      if (!language_.is_null(static_cast<unsigned char>(c))) lexical_.push_back(c);
    }
    bool ended = false;
    if (entry.continuation == kNone) {
      if (position == analysis_.size()) {
        ended = true;
        if (std::find(found_.begin(), found_.end(), lexical_) == found_.end()) found_.push_back(lexical_);
      }
    } else {
      for (const SublexiconIndex member : lexicon_.alternations[static_cast<std::size_t>(entry.continuation)].members) {
        ended = enter(member, position) || ended;
      }
    }
    lexical_.resize(length_before);
    return ended;
  }

  std::string_view analysis_;
  const Language& language_;
  const Lexicon& lexicon_;
  const GlossIndex& index_;
  MarkTable marks_;
  bool cut_ = false;
  std::string lexical_;
  std::vector<std::string> found_;
};

}  // namespace

std::vector<std::string> lexical_forms_of_analysis(std::string_view analysis, const Language& language) {
  if (!lexicon_loaded(language)) return {};
  const Lexicon& lexicon = *language.lexicon;
  const std::shared_ptr<const GlossIndex> index = index_for(lexicon);
  return AnalysisSearch(analysis, language, lexicon, *index).run();
}

std::vector<Synthesis> synthesize(std::string_view analysis, const Language& language, bool limit) {
  std::vector<Synthesis> words;
  for (const std::string& lexical : lexical_forms_of_analysis(analysis, language)) {
    for (Result& result : generate(lexical, language, limit, 0)) {
      const bool seen = std::any_of(words.begin(), words.end(), [&](const Synthesis& word) {
        return word.surface == result.form && word.lexical == lexical;
      });
      if (!seen) words.push_back(Synthesis{std::move(result.form), lexical});
      if (limit || words.size() >= result_bound()) return words;
    }
  }
  return words;
}

}  // namespace veldarin
