// The lexicon's lookahead: which surface characters a node can lead to.
//
// Why leaving a node the outlook calls Nowhere changes nothing but the time.
// Say the search stands at node N with position p. Every step that uses a
// surface character c from anywhere it can get to without using one (the
// nodes reached from N through continuations, NULL entries and deleted
// lexical characters: N's reach) goes over a branch or an insertion whose
// pairs have c on the surface, and the surface set of N holds all those
// characters. A node whose set lacks form[p] therefore never gets past p,
// and a result needs the whole form used: at p < size there is none below,
// and at p == size only an entry that ends the word gives one, which is
// what `ends` says. One character further: a step over form[p] from a node
// of the reach leads to a child C at p + 1, where by the same argument
// nothing happens unless form[p + 1] (or the end) is among what C may use,
// or C reaches an error or a loop; the pair set of N holds all those pairs,
// and (c, kAnything) for every c whose step leads to such a C. An inserted
// character stays at its node, so after one only the first test is made.
// A NULL symbol typed in the form is a surface character like any other to
// this argument: the deletion pairs step over it to a child, so the surface
// sets hold it for the nodes with a child they delete. The pair sets leave
// it out, and a pair with it passes the second test whatever follows.
// Below N the search meets only the nodes of N's reach,
// all at p, and takes no step but deletions; a search looks ahead only when
// every rule covers every pair, so no ERROR 801 is lost, and `errors` keeps
// every node whose reach has a continuation into a missing or empty
// sublexicon (ERRORs 802 and 803). A loop cut below N needs a configuration
// twice on the path at p: both below N, or one above N and one below, which
// puts N's configuration on the same loop. Neither can happen when no node
// of the reach lies on a loop of the lexicon; otherwise (NowhereButLoops)
// the recognizer asks its LoopFinder whether the configurations reachable
// from N's, with their rule states, hold a loop, and leaves N only when
// they do not. The same argument shows that the frame left could not have
// been a loop cut itself. Nothing is counted, no gloss or form is kept, and
// LIMIT and the result bound stop only at results, so the results, their
// order and every message stay the same.
#include "engine/lookahead.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <utility>

namespace veldarin {
namespace {

constexpr std::uint32_t kUnjoined = UINT32_MAX;

template <typename Visit>
void for_each_letter(const LetterSet& set, Visit visit) {
  for (std::size_t w = 0; w < set.words.size(); ++w) {
    for (std::uint64_t bits = set.words[w]; bits != 0; bits &= bits - 1) {
      visit(static_cast<unsigned char>(64 * w + static_cast<std::size_t>(std::countr_zero(bits))));
    }
  }
}

}  // namespace

void LexiconLookahead::prepare(const Language& language, const Lexicon& lexicon) {
  if (lexicon.frozen_id == served_lexicon_ && language.tables_id == served_tables_ && language.tables_id != 0) {
    return;
  }
  served_lexicon_ = lexicon.frozen_id;
  served_tables_ = language.tables_id;
  find_local_facts(language, lexicon);
  join_components();
  join_pairs(language, lexicon);
  std::vector<NodeIndex>().swap(component_nodes_);
  std::vector<std::uint32_t>().swap(component_ends_);
  std::vector<LetterSet>().swap(own_);
  std::vector<std::uint32_t>().swap(edge_begin_);
  std::vector<NodeIndex>().swap(edges_);
}

// Each node's own surface characters (those of the pairs of its children's
// lexical characters, and of every insertion), its own word ends and errors,
// and its edges to the nodes it reaches without using a surface character.
void LexiconLookahead::find_local_facts(const Language& language, const Lexicon& lexicon) {
  const PackedTrees& trees = lexicon.packed;
  const std::size_t node_count = trees.nodes.size() - 1;  // without the sentinel
  const unsigned char null = language.null_symbol;
  surfaces_of_.fill(LetterSet{});
  inserted_ = LetterSet{};
  typed_null_ = null != 0 ? null : kNoNull;
  LetterSet deleted;
  for (std::size_t pair = 0; pair < language.feasible_lexical.size(); ++pair) {
    const auto lexical = static_cast<unsigned char>(language.feasible_lexical[pair]);
    const auto surface = static_cast<unsigned char>(language.feasible_surface[pair]);
    if (language.is_null(surface)) {
      // A deletion steps over no input, or over a NULL symbol in the form.
      deleted.add(lexical);
      surfaces_of_[lexical].add(surface);
    } else if (language.is_null(lexical)) {
      inserted_.add(surface);
    } else {
      surfaces_of_[lexical].add(surface);
    }
  }
  facts_.assign(node_count, Facts{});
  own_.assign(node_count, inserted_);
  edge_begin_.assign(node_count + 1, 0);
  edges_.clear();
  for (std::size_t node = 0; node < node_count; ++node) {
    edge_begin_[node] = static_cast<std::uint32_t>(edges_.size());
    Facts& facts = facts_[node];
    for (std::uint32_t e = trees.entries_begin(static_cast<NodeIndex>(node));
         e != trees.entries_end(static_cast<NodeIndex>(node)); ++e) {
      const AlternationIndex continuation = trees.entries[e].continuation;
      if (continuation == kNone) {
        facts.ends = true;
        continue;
      }
      for (std::uint32_t m = trees.members_begin(continuation); m != trees.members_end(continuation); ++m) {
        const NodeIndex root = trees.members[m].root;
        if (root == kNone) {
          facts.errors = true;
        } else {
          edges_.push_back(root);
        }
      }
    }
    const PackedNode& record = trees.nodes[node];
    for (std::size_t k = 0; k < record.child_count; ++k) {
      const NodeIndex child = record.first_child + static_cast<NodeIndex>(k);
      const auto letter = static_cast<unsigned char>(trees.letters[static_cast<std::size_t>(child)]);
      if (null != 0 && letter == null) {
        edges_.push_back(child);  // a NULL entry
        continue;
      }
      own_[node].join(surfaces_of_[letter]);
      if (deleted.has(letter)) edges_.push_back(child);
    }
  }
  edge_begin_[node_count] = static_cast<std::uint32_t>(edges_.size());
}

// Gives every node the union of the facts of its whole reach: the strongly
// connected components of the edges, each finished after every component
// it reaches, found in one depth-first walk: a component joins finished facts only.
void LexiconLookahead::join_components() {
  const std::size_t node_count = facts_.size();
  constexpr std::uint32_t kUnseen = UINT32_MAX;
  std::vector<std::uint32_t> order(node_count, kUnseen);  // visiting order
  std::vector<std::uint32_t> low(node_count, 0);
  std::vector<std::uint32_t> component(node_count, kUnseen);
  std::vector<NodeIndex> open_path;  // nodes not yet in a finished component
  std::vector<std::pair<NodeIndex, std::uint32_t>> calls;  // node, next edge
  std::vector<NodeIndex> members;
  std::uint32_t visited = 0;
  std::uint32_t finished = 0;
  sets_.clear();
  component_nodes_.clear();
  component_ends_.clear();
  std::map<std::array<std::uint64_t, 4>, std::uint32_t> set_ids;
  const auto visit = [&](NodeIndex node) {
    const auto n = static_cast<std::size_t>(node);
    order[n] = low[n] = visited++;
    open_path.push_back(node);
    calls.emplace_back(node, edge_begin_[n]);
  };
  for (std::size_t start = 0; start < node_count; ++start) {
    if (order[start] != kUnseen) continue;
    visit(static_cast<NodeIndex>(start));
    while (!calls.empty()) {
      auto& [node, next] = calls.back();
      const auto n = static_cast<std::size_t>(node);
      if (next < edge_begin_[n + 1]) {
        const auto to = static_cast<std::size_t>(edges_[next++]);
        if (order[to] == kUnseen) {
          visit(static_cast<NodeIndex>(to));
        } else if (component[to] == kUnseen) {
          low[n] = std::min(low[n], order[to]);
        }
        continue;
      }
      const NodeIndex done = node;
      calls.pop_back();
      if (!calls.empty()) {
        const auto parent = static_cast<std::size_t>(calls.back().first);
        low[parent] = std::min(low[parent], low[n]);
      }
      if (low[n] != order[n]) continue;
      // `done` roots a component: its members are the open nodes from it up.
      members.clear();
      NodeIndex member;
      do {
        member = open_path.back();
        open_path.pop_back();
        component[static_cast<std::size_t>(member)] = finished;
        members.push_back(member);
      } while (member != done);
      component_nodes_.insert(component_nodes_.end(), members.begin(), members.end());
      component_ends_.push_back(static_cast<std::uint32_t>(component_nodes_.size()));
      LetterSet surface;
      bool ends = false;
      bool loop = members.size() > 1;
      bool errors = false;
      bool reaches_loop = false;
      for (const NodeIndex m : members) {
        const auto i = static_cast<std::size_t>(m);
        surface.join(own_[i]);
        ends = ends || facts_[i].ends;
        errors = errors || facts_[i].errors;
        for (std::uint32_t e = edge_begin_[i]; e < edge_begin_[i + 1]; ++e) {
          const auto to = static_cast<std::size_t>(edges_[e]);
          if (component[to] == finished) {
            loop = true;  // an edge inside the component: a loop, perhaps of one node
            continue;
          }
          const Facts& later = facts_[to];
          surface.join(sets_[later.surface]);
          ends = ends || later.ends;
          errors = errors || later.errors;
          reaches_loop = reaches_loop || later.reaches_loop;
        }
      }
      reaches_loop = reaches_loop || loop;
      const auto [found, added] = set_ids.emplace(surface.words, static_cast<std::uint32_t>(sets_.size()));
      if (added) sets_.push_back(surface);
      for (const NodeIndex m : members) {
        Facts& facts = facts_[static_cast<std::size_t>(m)];
        facts.surface = found->second;
        facts.ends = ends;
        facts.errors = errors;
        facts.reaches_loop = reaches_loop;
        facts.on_loop = loop;
      }
      ++finished;
    }
  }
}

// Gives every node the pairs of surface characters some way from its reach
// may use next: a step from a node of the reach over a lexical character to
// a child, then anything the child's own reach may use or, when it may end
// the word, the end. Components come in the order they were finished, so
// the sets they join are complete.
void LexiconLookahead::join_pairs(const Language& language, const Lexicon& lexicon) {
  const PackedTrees& trees = lexicon.packed;
  const unsigned char null = language.null_symbol;
  pair_sets_.clear();
  for (Facts& facts : facts_) facts.pairs = kUnjoined;
  std::map<std::array<std::uint64_t, 16>, std::uint32_t> set_ids;
  std::uint32_t begin = 0;
  for (const std::uint32_t end : component_ends_) {
    PairSet pairs;
    for (std::uint32_t k = begin; k < end; ++k) {
      const auto node = static_cast<std::size_t>(component_nodes_[k]);
      const PackedNode& record = trees.nodes[node];
      for (std::size_t c = 0; c < record.child_count; ++c) {
        const NodeIndex child = record.first_child + static_cast<NodeIndex>(c);
        const auto letter = static_cast<unsigned char>(trees.letters[static_cast<std::size_t>(child)]);
        if (null != 0 && letter == null) continue;
        const Facts& after = facts_[static_cast<std::size_t>(child)];
        for_each_letter(surfaces_of_[letter], [&](unsigned char first) {
          if (first == typed_null_) return;  // uses_next does not look at such pairs
          if (after.errors || after.reaches_loop) {
            pairs.add(first, kAnything);
            return;
          }
          for_each_letter(sets_[after.surface], [&](unsigned char second) {
            if (second != typed_null_) pairs.add(first, second);
          });
          if (after.ends) pairs.add(first, kEnd);
        });
      }
      for (std::uint32_t e = edge_begin_[node]; e < edge_begin_[node + 1]; ++e) {
        const std::uint32_t later = facts_[static_cast<std::size_t>(edges_[e])].pairs;
        if (later == kUnjoined) continue;  // in this component
        for (std::size_t w = 0; w < pairs.words.size(); ++w) pairs.words[w] |= pair_sets_[later].words[w];
      }
    }
    const auto [found, added] = set_ids.emplace(pairs.words, static_cast<std::uint32_t>(pair_sets_.size()));
    if (added) pair_sets_.push_back(pairs);
    for (std::uint32_t k = begin; k < end; ++k) facts_[static_cast<std::size_t>(component_nodes_[k])].pairs = found->second;
    begin = end;
  }
}

}  // namespace veldarin
