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
// what `ends` says. Below N the search meets only the nodes of N's reach,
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
#include <map>
#include <utility>

namespace veldarin {

void LexiconLookahead::prepare(const Language& language, const Lexicon& lexicon) {
  if (lexicon.frozen_id == served_lexicon_ && language.tables_id == served_tables_ && language.tables_id != 0) {
    return;
  }
  served_lexicon_ = lexicon.frozen_id;
  served_tables_ = language.tables_id;
  find_local_facts(language, lexicon);
  join_components();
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
  std::array<LetterSet, 256> surfaces_of{};
  LetterSet deleted;
  LetterSet inserted;
  for (std::size_t pair = 0; pair < language.feasible_lexical.size(); ++pair) {
    const auto lexical = static_cast<unsigned char>(language.feasible_lexical[pair]);
    const auto surface = static_cast<unsigned char>(language.feasible_surface[pair]);
    if (language.is_null(surface)) {
      deleted.add(lexical);
    } else if (language.is_null(lexical)) {
      inserted.add(surface);
    } else {
      surfaces_of[lexical].add(surface);
    }
  }
  facts_.assign(node_count, Facts{});
  own_.assign(node_count, inserted);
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
      for (const SublexiconIndex member : lexicon.alternations[static_cast<std::size_t>(continuation)].members) {
        const NodeIndex root = member == kNone ? kNone : lexicon.sublexicons[static_cast<std::size_t>(member)].root;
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
      for (std::size_t w = 0; w < 4; ++w) own_[node].words[w] |= surfaces_of[letter].words[w];
      if (deleted.has(letter)) edges_.push_back(child);
    }
  }
  edge_begin_[node_count] = static_cast<std::uint32_t>(edges_.size());
}

// Gives every node the union of the facts of its whole reach: the strongly
// connected components of the edges, each finished after every component
// it reaches (Tarjan's order), so a component joins finished facts only.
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
      LetterSet surface;
      bool ends = false;
      bool loop = members.size() > 1;
      bool errors = false;
      bool reaches_loop = false;
      for (const NodeIndex m : members) {
        const auto i = static_cast<std::size_t>(m);
        for (std::size_t w = 0; w < 4; ++w) surface.words[w] |= own_[i].words[w];
        ends = ends || facts_[i].ends;
        errors = errors || facts_[i].errors;
        for (std::uint32_t e = edge_begin_[i]; e < edge_begin_[i + 1]; ++e) {
          const auto to = static_cast<std::size_t>(edges_[e]);
          if (component[to] == finished) {
            loop = true;  // an edge inside the component: a loop, perhaps of one node
            continue;
          }
          const Facts& later = facts_[to];
          for (std::size_t w = 0; w < 4; ++w) surface.words[w] |= sets_[later.surface].words[w];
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

}  // namespace veldarin
