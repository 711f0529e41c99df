// Compiling twolc rules. Each rule, and each of its sub-rules when it has
// variables, gets a context language K over pairs with one marker where the
// centre stands: K = the union of [?* left] marker [right ?*] over the
// contexts, less the same for the `except` contexts. Then
//   =>   no centre pair where the marker could not stand (the contexts of
//        all => rules with the same centre united: right-arrow conflicts
//        resolved);
//   <=   no other pair with the centre's lexical symbol where it could;
//   /<=  no centre pair where it could;
// and the rule is the complement of the union of what it forbids.
//
// The automata do not read pairs but classes of pairs that no pair set of the
// grammar tells apart (every set is a union of classes): a grammar with
// hundreds of pairs has far fewer classes, and determinization works per
// label. The tables are expanded back to pairs at the end.
#include "notation/twolc_compiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "notation/twolc_automata.h"
#include "support/messages.h"

namespace veldarin::twolc {
namespace {

// Values of the variables of one sub-rule.
using Binding = std::vector<std::pair<std::string, int>>;

// Thrown after an error has been reported.
struct CompileFailed {};

// One per rule and binding, built by read_sub_rules, where the centre's class labels are sorted so
// that equal centres compare equal as keys of right_contexts_.
struct SubRule {
  int rule = 0;                 // index into the grammar's rules
  std::vector<Label> centre;    // the centre's pairs
  Fsa contexts;                 // K, marker where the centre stands
};

// Built and run once by compile_twolc; every error is reported first, then thrown as
// CompileFailed, which ends the whole compilation.
class Compiler {
 public:
  Compiler(const Grammar& grammar, const char* file_name)
      : grammar_(grammar), file_name_(file_name) {}

  CompiledGrammar run() {
    // These three names take the first ids before any name of the grammar is numbered; the empty
    // side has id 0.
    result_.symbols = {"0", ".#.", ""};
    // Sets and definitions must be known before pairs are collected, since collect consults both;
    // the feasible pairs are then fixed for every group, and the class tables index into them.
    read_sets();
    collect_pairs();
    result_.rules.resize(grammar_.rules.size());
    // Rules that share a => centre, or a centre's lexical symbol, are
    // compiled together over one alphabet of classes, since their contexts
    // meet (right-arrow conflicts resolved, left-arrow conflicts found).
    for (const std::vector<int>& group : rule_groups()) {
      // Each group gets its own classes and so its own labels: compiled definitions and =>
      // contexts of an earlier group would name other classes, hence the clearing below.
      find_classes(group);
      automata_ = std::make_unique<Automata>(static_cast<int>(class_pairs_.size()));
      compiled_definitions_.clear();
      right_contexts_.clear();
      const std::vector<SubRule> sub_rules = read_sub_rules(group);
      unite_right_arrow_contexts(sub_rules);
      report_left_arrow_conflicts(sub_rules);
      for (const int rule : group) {
        // Every rule of the group is compiled from all the group's sub-rules, and its table
        // expanded back from classes to feasible pairs.
        result_.rules[rule] = table_of(grammar_.rules[rule].name, compile_rule(rule, sub_rules));
      }
    }
    // result_ is moved out, so run serves once.
    return std::move(result_);
  }

  // Symbols and sets --------------------------------------------------------

  int symbol_id(const std::string& name) {
    // The digit zero (%0) must not be the empty side, which has id 0.
    const std::string key = name == "0" ? std::string("%0") : name;
    // A new name takes the next id and is appended to symbols; a known one keeps its id. Example:
    // the first new name after the three reserved ones gets id 3.
    auto [place, added] = symbol_ids_.try_emplace(key, static_cast<int>(result_.symbols.size()));
    if (added) result_.symbols.push_back(name);
    return place->second;
  }

  // The symbols of a set member or a variable value.
  std::vector<int> members_of(const Side& side) {
    switch (side.kind) {
      case Side::Kind::Null: return {kNullSymbol};
      case Side::Kind::Boundary: return {kBoundarySymbol};
      // Any stands for no symbol here; as a variable value it adds nothing.
      case Side::Kind::Any: return {};
      case Side::Kind::Name: break;
    }
    // Escaped names, and names of no set, are single symbols numbered on first sight.
    if (!side.escaped) {
      if (auto set = sets_.find(side.name); set != sets_.end()) return set->second;
    }
    return {symbol_id(side.name)};
  }

  void read_sets() {
    // Alphabet symbols are numbered before set members. A member naming a set expands to it only
    // if that set was read earlier; otherwise it is a symbol.
    for (const auto& [left, right] : grammar_.alphabet) {
      for (const Side* side : {&left, &right}) {
        if (side->kind == Side::Kind::Name) symbol_id(side->name);
      }
    }
    for (const SetText& set : grammar_.sets) {
      std::vector<int> members;
      for (const Side& member : set.members) {
        for (const int id : members_of(member)) {
          // A member listed twice, or reached again through a nested set, is kept once.
          if (std::find(members.begin(), members.end(), id) == members.end()) members.push_back(id);
        }
      }
      sets_[set.name] = std::move(members);
    }
    // Pointers into grammar_, which the compiler holds by reference for its whole run.
    for (const NamedExpr& definition : grammar_.definitions) definitions_[definition.name] = &definition;
  }

  // The single symbol a side stands for under `binding`, or -1 when it
  // stands for several (a set, or any).
  int single_symbol(const Side& side, const Binding& binding) {
    switch (side.kind) {
      case Side::Kind::Null: return kNullSymbol;
      case Side::Kind::Boundary: return kBoundarySymbol;
      case Side::Kind::Any: return -1;
      case Side::Kind::Name: break;
    }
    // A bound variable wins over a set of the same name; an unescaped name that is neither is a
    // symbol.
    if (!side.escaped) {
      for (const auto& [name, value] : binding) {
        if (name == side.name) return value;
      }
      if (sets_.count(side.name) != 0) return -1;
    }
    return symbol_id(side.name);
  }

  // Which symbols a side admits (indexed by id), or an empty vector for any.
  std::vector<char> admitted(const Side& side, const Binding& binding) {
    std::vector<char> admits;
    if (side.kind == Side::Kind::Any) return admits;
    // One slot per symbol plus one, all 0; a set marks each of its members.
    admits.assign(result_.symbols.size() + 1, 0);
    const int single = single_symbol(side, binding);
    if (single >= 0) {
      // single_symbol can number a name after admits was sized, so the id is checked before use.
      if (single < static_cast<int>(admits.size())) admits[single] = 1;
      return admits;
    }
    // Only an unbound, unescaped set name reaches here, since the other kinds returned an id
    // above.
    for (const int id : sets_.at(side.name)) admits[id] = 1;
    return admits;
  }

  // Feasible pairs -------------------------------------------------------------

  void add_pair(int lexical, int surface) {
    // 0:0 is no pair. Pairs keep the order of their first addition, which becomes their index in
    // result_.pairs.
    if (lexical == kNullSymbol && surface == kNullSymbol) return;
    if (std::find(result_.pairs.begin(), result_.pairs.end(), std::make_pair(lexical, surface)) ==
        result_.pairs.end()) {
      result_.pairs.emplace_back(lexical, surface);
    }
  }

  // Adds the pairs an expression names outright: a:b with both sides single
  // symbols, and a bare symbol a as a:a.
  void collect(const Expr* expr, const Binding& binding) {
    if (expr == nullptr) return;
    if (expr->op == Expr::Op::Pair || expr->op == Expr::Op::Bare) {
      const Side& right = expr->op == Expr::Op::Pair ? expr->right : expr->left;
      // A bare name of a definition is an expression, not a symbol, so it adds no pair here.
      if (expr->op == Expr::Op::Bare && !expr->left.escaped &&
          definitions_.count(expr->left.name) != 0) {
        return;
      }
      const int lexical = single_symbol(expr->left, binding);
      const int surface = single_symbol(right, binding);
      // A side that is a set or any gives -1, so only fully given pairs are added.
      if (lexical >= 0 && surface >= 0) add_pair(lexical, surface);
    }
    for (const ExprPtr& part : expr->parts) collect(part.get(), binding);
  }

  void collect_pairs() {
    // Feasible pairs come only from the alphabet, the definitions and each binding of each rule;
    // sets later select among these and never add pairs.
    for (const auto& [left, right] : grammar_.alphabet) {
      const int lexical = single_symbol(left, {});
      const int surface = single_symbol(right, {});
      if (lexical >= 0 && surface >= 0) add_pair(lexical, surface);
    }
    for (const NamedExpr& definition : grammar_.definitions) collect(definition.expr.get(), {});
    for (const RuleText& rule : grammar_.rules) {
      for (const Binding& binding : bindings_of(rule)) {
        collect(rule.centre.get(), binding);
        for (const auto* contexts : {&rule.contexts, &rule.exceptions}) {
          for (const Context& context : *contexts) {
            collect(context.left.get(), binding);
            collect(context.right.get(), binding);
          }
        }
      }
    }
    // The boundary pair and the kOtherSymbol pair are always feasible; boundary_label depends on
    // the first.
    add_pair(kBoundarySymbol, kBoundarySymbol);
    add_pair(kOtherSymbol, kOtherSymbol);
  }

  // Variables --------------------------------------------------------------------

  std::vector<Binding> bindings_of(const RuleText& rule) {
    // Each variable's values are expanded to symbol ids, a set to its members.
    const Variables& variables = rule.variables;
    std::vector<std::vector<int>> values;
    for (const auto& list : variables.values) {
      std::vector<int> ids;
      for (const Side& side : list) {
        for (const int id : members_of(side)) ids.push_back(id);
      }
      values.push_back(std::move(ids));
    }
    std::vector<Binding> bindings;
    // Matched: the i-th values of all variables go together, so lists must share one length; V in
    // {a, e} and C in {b, d} give V=a C=b and V=e C=d. Otherwise every combination: the same lists
    // give four bindings.
    if (variables.mode == Variables::Mode::Matched) {
      for (const auto& list : values) {
        if (list.size() != values.front().size()) {
          report_message(509, at_line(rule.line, file_name_), rule.name.c_str());
          throw CompileFailed{};
        }
      }
      const std::size_t count = values.empty() ? 0 : values.front().size();
      for (std::size_t i = 0; i < count; ++i) {
        Binding binding;
        for (std::size_t v = 0; v < values.size(); ++v) {
          binding.emplace_back(variables.names[v], values[v][i]);
        }
        bindings.push_back(std::move(binding));
      }
    } else {
      bindings.emplace_back();
      for (std::size_t v = 0; v < values.size(); ++v) {
        std::vector<Binding> longer;
        for (const Binding& binding : bindings) {
          for (const int value : values[v]) {
            longer.push_back(binding);
            longer.back().emplace_back(variables.names[v], value);
          }
        }
        bindings = std::move(longer);
      }
    }
    // With no variables, or an empty value list, one empty binding remains so the rule is still
    // compiled once.
    if (bindings.empty()) bindings.emplace_back();
    return bindings;
  }

  // Regular expressions ------------------------------------------------------------

  std::string side_text(const Side& side) {
    switch (side.kind) {
      case Side::Kind::Any: return "?";
      case Side::Kind::Null: return "0";
      case Side::Kind::Boundary: return ".#.";
      case Side::Kind::Name: return side.name;
    }
    return "";
  }

  // Which feasible pairs have their sides in `left` and `right`.
  std::vector<char> raw_pair_set(const Side& left, const Side& right, const Binding& binding) {
    // An empty vector from admitted means any symbol. Example: a set {a, e} on the left and ? on
    // the right select every feasible pair whose lexical symbol is a or e.
    const std::vector<char> lexical = admitted(left, binding);
    const std::vector<char> surface = admitted(right, binding);
    std::vector<char> members(result_.pairs.size());
    for (std::size_t p = 0; p < result_.pairs.size(); ++p) {
      const auto [l, s] = result_.pairs[p];
      members[p] = (lexical.empty() || lexical[l]) && (surface.empty() || surface[s]);
    }
    return members;
  }

  // The class labels of a set of pairs (a union of classes).
  std::vector<Label> labels_of(const std::vector<char>& members) const {
    std::vector<Label> labels;
    for (std::size_t c = 0; c < class_pairs_.size(); ++c) {
      // Only each class's first pair is tested: members is a set the classes were refined by, so a
      // class lies wholly in or out of it. Labels are class index + 1, label 0 being epsilon.
      if (members[class_pairs_[c][0]]) labels.push_back(static_cast<Label>(c + 1));
    }
    return labels;
  }

  std::vector<Label> pair_set(const Expr& expr, const Side& left, const Side& right,
                              const Binding& binding) {
    std::vector<Label> labels = labels_of(raw_pair_set(left, right, binding));
    // A pair set matching no feasible pair is an error, reported with its written text.
    if (labels.empty()) {
      const std::string text = expr.op == Expr::Op::Bare
                                   ? side_text(left)
                                   : side_text(left) + ":" + side_text(right);
      report_message(503, at_line(expr.line, file_name_), text.c_str());
      throw CompileFailed{};
    }
    return labels;
  }

  std::vector<Label> all_pairs() const {
    std::vector<Label> labels;
    // Every class label, and not the marker.
    for (Label label = 1; label <= automata_->pair_count(); ++label) labels.push_back(label);
    return labels;
  }

  Label boundary_label() const {
    const auto at = std::find(result_.pairs.begin(), result_.pairs.end(),
                              std::make_pair(kBoundarySymbol, kBoundarySymbol));
    // The boundary pair is always feasible, since collect_pairs adds it.
    return static_cast<Label>(class_of_pair_[at - result_.pairs.begin()] + 1);
  }

  // Classes of pairs ------------------------------------------------------------

  // Splits the classes by `members`: pairs in and out of it part ways.
  void refine(const std::vector<char>& members) {
    // Pairs with the same old class and membership stay together; new numbers follow first
    // appearance. Example: classes [0, 0, 1, 1] and members [1, 0, 1, 1] give [0, 1, 2, 2].
    std::map<std::pair<int, char>, int> renumber;
    for (std::size_t p = 0; p < class_of_pair_.size(); ++p) {
      const auto key = std::make_pair(class_of_pair_[p], members[p]);
      auto place = renumber.try_emplace(key, static_cast<int>(renumber.size())).first;
      class_of_pair_[p] = place->second;
    }
  }

  // Refines by every pair set an expression names.
  void refine_by(const Expr* expr, const Binding& binding) {
    if (expr == nullptr) return;
    // The same terms compile turns into pair sets, so every label compile asks for names whole
    // classes; bare definition names are refined through the definition itself.
    if (expr->op == Expr::Op::Pair) refine(raw_pair_set(expr->left, expr->right, binding));
    if (expr->op == Expr::Op::Bare &&
        (expr->left.escaped || definitions_.count(expr->left.name) == 0)) {
      refine(raw_pair_set(expr->left, expr->left, binding));
    }
    for (const ExprPtr& part : expr->parts) refine_by(part.get(), binding);
  }

  // The pairs whose lexical symbol is one of those of the centre's pairs: a
  // <= rule forbids those of them that are not the centre's.
  void refine_by_centre_lexicals(const Expr* centre, const Binding& binding) {
    // Lexical symbols of every pair or bare term in the centre, whatever operator joins them,
    // gathered with an explicit stack.
    std::vector<char> lexicals(result_.symbols.size() + 1);
    std::vector<const Expr*> todo{centre};
    while (!todo.empty()) {
      const Expr* expr = todo.back();
      todo.pop_back();
      if (expr->op == Expr::Op::Pair || expr->op == Expr::Op::Bare) {
        const Side& right = expr->op == Expr::Op::Pair ? expr->right : expr->left;
        const std::vector<char> members = raw_pair_set(expr->left, right, binding);
        for (std::size_t p = 0; p < members.size(); ++p) {
          if (members[p]) lexicals[result_.pairs[p].first] = 1;
        }
      }
      for (const ExprPtr& part : expr->parts) todo.push_back(part.get());
    }
    std::vector<char> members(result_.pairs.size());
    // Pairs split by whether their lexical symbol is one of those, so other_realisations can pick
    // whole classes.
    for (std::size_t p = 0; p < result_.pairs.size(); ++p) members[p] = lexicals[result_.pairs[p].first];
    refine(members);
  }

  // The pairs of the centre of `rule` under each of its bindings.
  std::vector<std::vector<char>> centre_pairs(const RuleText& rule) {
    std::vector<std::vector<char>> sets;
    // Per binding, the union of every pair and bare term of the centre over feasible pairs; it
    // serves as a key before classes exist.
    for (const Binding& binding : bindings_of(rule)) {
      std::vector<char> members(result_.pairs.size());
      std::vector<const Expr*> todo{rule.centre.get()};
      while (!todo.empty()) {
        const Expr* expr = todo.back();
        todo.pop_back();
        if (expr->op == Expr::Op::Pair || expr->op == Expr::Op::Bare) {
          const Side& right = expr->op == Expr::Op::Pair ? expr->right : expr->left;
          const std::vector<char> term = raw_pair_set(expr->left, right, binding);
          for (std::size_t p = 0; p < term.size(); ++p) members[p] |= term[p];
        }
        for (const ExprPtr& part : expr->parts) todo.push_back(part.get());
      }
      sets.push_back(std::move(members));
    }
    return sets;
  }

  std::vector<std::vector<int>> rule_groups() {
    const int count = static_cast<int>(grammar_.rules.size());
    std::vector<int> parent(count);
    for (int r = 0; r < count; ++r) parent[r] = r;
    // Union-find with path halving: each step points a rule at its grandparent.
    auto root = [&](int r) {
      while (parent[r] != r) r = parent[r] = parent[parent[r]];
      return r;
    };
    std::map<std::vector<char>, int> by_centre;  // a => centre: its first rule
    std::map<int, int> by_lexical;               // a <= centre's lexical symbol: its first rule
    // Rules with an identical => centre pair set join, as do rules whose <= centres share a
    // lexical symbol; a rule with neither arrow joins nothing through its own centre.
    for (int r = 0; r < count; ++r) {
      const Arrow arrow = grammar_.rules[r].arrow;
      for (const std::vector<char>& centre : centre_pairs(grammar_.rules[r])) {
        if (arrow == Arrow::Right || arrow == Arrow::Both) {
          auto [place, added] = by_centre.try_emplace(centre, r);
          if (!added) parent[root(r)] = root(place->second);
        }
        if (arrow == Arrow::Left || arrow == Arrow::Both) {
          for (std::size_t p = 0; p < centre.size(); ++p) {
            if (!centre[p]) continue;
            auto [place, added] = by_lexical.try_emplace(result_.pairs[p].first, r);
            if (!added) parent[root(r)] = root(place->second);
          }
        }
      }
    }
    std::map<int, std::vector<int>> groups;
    // Groups come out ordered by root, each listing its rules in ascending order.
    for (int r = 0; r < count; ++r) groups[root(r)].push_back(r);
    std::vector<std::vector<int>> result;
    for (auto& [first, members] : groups) result.push_back(std::move(members));
    return result;
  }

  void find_classes(const std::vector<int>& group) {
    // All pairs start in class 0; pairs whose lexical symbol is the boundary are split off first.
    class_of_pair_.assign(result_.pairs.size(), 0);
    std::vector<char> boundary(result_.pairs.size());
    for (std::size_t p = 0; p < result_.pairs.size(); ++p) {
      boundary[p] = result_.pairs[p].first == kBoundarySymbol;
    }
    refine(boundary);
    // Definitions refine every group, since any rule may use them; beyond that only the group's
    // own rules refine, keeping the class count small.
    for (const NamedExpr& definition : grammar_.definitions) refine_by(definition.expr.get(), {});
    for (const int r : group) {
      const RuleText& rule = grammar_.rules[r];
      for (const Binding& binding : bindings_of(rule)) {
        refine_by(rule.centre.get(), binding);
        refine_by_centre_lexicals(rule.centre.get(), binding);
        for (const auto* contexts : {&rule.contexts, &rule.exceptions}) {
          for (const Context& context : *contexts) {
            refine_by(context.left.get(), binding);
            refine_by(context.right.get(), binding);
          }
        }
      }
    }
    int classes = 0;
    // Class numbers are dense from 0, so the largest plus one is the count.
    for (const int c : class_of_pair_) classes = std::max(classes, c + 1);
    class_pairs_.assign(classes, {});
    for (std::size_t p = 0; p < class_of_pair_.size(); ++p) {
      class_pairs_[class_of_pair_[p]].push_back(static_cast<int>(p));
    }
  }

  // Compiled once per group, with no binding, so a definition never sees a rule's variables.
  const Fsa& definition(const NamedExpr& named) {
    auto place = compiled_definitions_.find(named.name);
    if (place == compiled_definitions_.end()) {
      Fsa fsa = compile(*named.expr, {});
      Automata::optimize(fsa);
      place = compiled_definitions_.emplace(named.name, std::move(fsa)).first;
    }
    return place->second;
  }

  Fsa compile(const Expr& expr, const Binding& binding) {
    const Automata& a = *automata_;
    auto part = [&](std::size_t i) { return compile(*expr.parts[i], binding); };
    switch (expr.op) {
      case Expr::Op::Pair: return a.symbols(pair_set(expr, expr.left, expr.right, binding));
      case Expr::Op::Bare: {
        // An unescaped bare name of a definition stands for that definition's machine.
        if (!expr.left.escaped) {
          if (auto named = definitions_.find(expr.left.name); named != definitions_.end()) {
            return definition(*named->second);
          }
        }
        return a.symbols(pair_set(expr, expr.left, expr.left, binding));
      }
      case Expr::Op::AnyPair: return a.symbols(all_pairs());
      case Expr::Op::Boundary: return a.symbols({boundary_label()});
      case Expr::Op::Empty: return a.empty_string();
      case Expr::Op::Concat: return a.concat(part(0), part(1));
      case Expr::Op::Union: return a.unite(part(0), part(1));
      case Expr::Op::Intersect: return a.intersect(part(0), part(1));
      case Expr::Op::Minus: return a.minus(part(0), part(1));
      case Expr::Op::Ignore: return a.ignoring(part(0), part(1));
      case Expr::Op::Star: return a.star(part(0));
      case Expr::Op::Plus: return a.plus(part(0));
      case Expr::Op::Optional: return a.optional(part(0));
      // A complement here is over pairs only, without the marker.
      case Expr::Op::Complement: return a.complement(part(0));
      // Any string of pairs with a string of the part somewhere inside.
      case Expr::Op::Contains: return a.concat(a.concat(a.universe(), part(0)), a.universe());
      case Expr::Op::TermComplement: {
        std::vector<Label> inner;
        // The part must be a set of pairs; the result is the class labels not in it, e.g. over
        // labels 1..4 the set {2} gives {1, 3, 4}.
        if (!Automata::as_symbols(part(0), inner)) {
          report_message(502, at_line(expr.line, file_name_),
                         "\\ before an expression that is not a set of pairs");
          throw CompileFailed{};
        }
        std::vector<Label> rest;
        for (const Label label : all_pairs()) {
          if (std::find(inner.begin(), inner.end(), label) == inner.end()) rest.push_back(label);
        }
        return a.symbols(rest);
      }
    }
    // An operator the switch does not list compiles to the empty language.
    return a.nothing();
  }

  // Rules -----------------------------------------------------------------------------

  Fsa contexts_of(const std::vector<Context>& contexts, const Binding& binding) {
    const Automata& a = *automata_;
    // No contexts give the empty language: the marker can stand nowhere.
    Fsa all = a.nothing();
    for (const Context& context : contexts) {
      Fsa left = a.universe();
      // A missing side of a context is just ?*. Example: a _ b becomes ?* a marker b ?*.
      if (context.left) left = a.concat(left, compile(*context.left, binding));
      Fsa right = a.universe();
      if (context.right) right = a.concat(compile(*context.right, binding), right);
      all = a.unite(all, a.concat(a.concat(left, a.symbols({a.marker()})), right));
    }
    Automata::optimize(all);
    return all;
  }

  std::vector<SubRule> read_sub_rules(const std::vector<int>& group) {
    std::vector<SubRule> sub_rules;
    for (const int r : group) {
      const RuleText& rule = grammar_.rules[r];
      for (const Binding& binding : bindings_of(rule)) {
        SubRule sub_rule;
        sub_rule.rule = r;
        // The centre must compile to a nonempty set of one-pair strings; anything else is error
        // 504.
        if (!Automata::as_symbols(compile(*rule.centre, binding), sub_rule.centre) ||
            sub_rule.centre.empty()) {
          report_message(504, at_line(rule.line, file_name_), rule.name.c_str());
          throw CompileFailed{};
        }
        // Sorted so the same centre under different rules or bindings gives the same key.
        std::sort(sub_rule.centre.begin(), sub_rule.centre.end());
        sub_rule.contexts = contexts_of(rule.contexts, binding);
        if (!rule.exceptions.empty()) {
          // With the marker in the complemented alphabet, so context strings, each holding a
          // marker, survive unless they are exceptions.
          sub_rule.contexts =
              automata_->minus(sub_rule.contexts, contexts_of(rule.exceptions, binding), true);
        }
        sub_rules.push_back(std::move(sub_rule));
      }
    }
    return sub_rules;
  }

  bool has_right_arrow(const SubRule& sub_rule) const {
    const Arrow arrow = grammar_.rules[sub_rule.rule].arrow;
    return arrow == Arrow::Right || arrow == Arrow::Both;
  }
  bool has_left_arrow(const SubRule& sub_rule) const {
    const Arrow arrow = grammar_.rules[sub_rule.rule].arrow;
    return arrow == Arrow::Left || arrow == Arrow::Both;
  }

  // Where each => centre may stand: the union of the contexts of every =>
  // (sub-)rule with that centre.
  void unite_right_arrow_contexts(const std::vector<SubRule>& sub_rules) {
    for (const SubRule& sub_rule : sub_rules) {
      if (!has_right_arrow(sub_rule)) continue;
      // operator[] starts an absent centre with a machine that has no start, the empty language,
      // so the first unite returns the context itself.
      Fsa& allowed = right_contexts_[sub_rule.centre];
      allowed = automata_->unite(allowed, sub_rule.contexts);
    }
    for (auto& [centre, allowed] : right_contexts_) Automata::optimize(allowed);
  }

  std::string example_text(const std::vector<Label>& labels) {
    std::string text;
    for (const Label label : labels) {
      if (!text.empty()) text += ' ';
      text += label == automata_->marker() ? std::string("_")
                                           : pair_name(result_, class_pairs_[label - 1][0]);
    }
    return text;
  }

  // Two <= rules that force one lexical symbol to two different surface
  // symbols in a context that both allow are reported, not resolved.
  void report_left_arrow_conflicts(const std::vector<SubRule>& sub_rules) {
    // Only sub-rules whose centre is one class holding exactly one pair take part.
    std::vector<std::pair<const SubRule*, int>> left;  // with the centre's one pair
    for (const SubRule& sub_rule : sub_rules) {
      if (has_left_arrow(sub_rule) && sub_rule.centre.size() == 1 &&
          class_pairs_[sub_rule.centre[0] - 1].size() == 1) {
        left.emplace_back(&sub_rule, class_pairs_[sub_rule.centre[0] - 1][0]);
      }
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
      const auto [lexical, surface] = result_.pairs[left[i].second];
      for (std::size_t j = i + 1; j < left.size(); ++j) {
        const auto [other_lexical, other_surface] = result_.pairs[left[j].second];
        // A conflict needs the same lexical symbol with another surface symbol.
        if (other_lexical != lexical || other_surface == surface) continue;
        const std::vector<Label> shared =
            Automata::common_string(left[i].first->contexts, left[j].first->contexts);
        // No string lies in both contexts, so the two rules never meet.
        if (shared.empty()) continue;
        const std::string first = grammar_.rules[left[i].first->rule].name + " (" +
                                  pair_name(result_, left[i].second) + ")";
        const std::string second = grammar_.rules[left[j].first->rule].name + " (" +
                                   pair_name(result_, left[j].second) + ")";
        const std::string example = example_text(shared);
        // Reported with an example string, and compilation goes on; each conflicting pair of
        // sub-rules is reported once.
        report_message(506, in_file(file_name_), first.c_str(), second.c_str(), example.c_str());
      }
    }
  }

  Fsa compile_rule(std::size_t rule, const std::vector<SubRule>& sub_rules) {
    const Automata& a = *automata_;
    const Arrow arrow = grammar_.rules[rule].arrow;
    std::vector<Fsa> forbidden;
    std::vector<std::vector<Label>> right_done;
    // Every string of pairs holding exactly one marker.
    Fsa anywhere = a.concat(a.concat(a.universe(), a.symbols({a.marker()})), a.universe());
    Automata::optimize(anywhere);
    for (const SubRule& sub_rule : sub_rules) {
      if (sub_rule.rule != static_cast<int>(rule)) continue;
      // Each distinct => centre once per rule, even when several bindings share it. A centre pair
      // is forbidden wherever no => rule of the group with that centre allows it, since
      // right_contexts_ unites them.
      if (has_right_arrow(sub_rule) &&
          std::find(right_done.begin(), right_done.end(), sub_rule.centre) == right_done.end()) {
        right_done.push_back(sub_rule.centre);
        const Fsa outside = a.minus(anywhere, right_contexts_.at(sub_rule.centre), true);
        forbidden.push_back(a.replace_marker(outside, sub_rule.centre));
      }
      if (has_left_arrow(sub_rule)) {
        // Other pairs with the centre's lexical symbol are forbidden where the contexts put the
        // marker; with none there is nothing to forbid.
        const std::vector<Label> others = other_realisations(sub_rule.centre);
        if (!others.empty()) {
          forbidden.push_back(a.replace_marker(sub_rule.contexts, others));
        }
      }
      // A Never rule forbids the centre's own pairs in its contexts.
      if (arrow == Arrow::Never) {
        forbidden.push_back(a.replace_marker(sub_rule.contexts, sub_rule.centre));
      }
    }
    // A rule forbidding nothing gets the complement of the empty language: every string of pairs.
    return a.complement(a.unite_all(std::move(forbidden)));
  }

  // The feasible pairs whose lexical symbol is one of the centre's, other
  // than the centre's own pairs.
  std::vector<Label> other_realisations(const std::vector<Label>& centre) const {
    std::vector<char> lexical(result_.symbols.size());
    for (const Label label : centre) {
      // Lexical symbols of every pair in the centre's classes.
      for (const int p : class_pairs_[label - 1]) lexical[result_.pairs[p].first] = 1;
    }
    std::vector<Label> others;
    for (std::size_t c = 0; c < class_pairs_.size(); ++c) {
      const Label label = static_cast<Label>(c + 1);
      // The first pair stands for its class, which refine_by_centre_lexicals keeps uniform in this
      // respect. Example: with feasible a:a, a:e, a:0 and centre a:e, the classes of a:a and a:0
      // are returned.
      if (lexical[result_.pairs[class_pairs_[c][0]].first] &&
          std::find(centre.begin(), centre.end(), label) == centre.end()) {
        others.push_back(label);
      }
    }
    return others;
  }

  // The minimal automaton as a table, states renumbered from 1 in the order
  // a breadth-first walk from the start meets them.
  CompiledRule table_of(const std::string& name, const Fsa& fsa) const {
    CompiledRule table;
    table.name = name;
    const std::size_t pairs = result_.pairs.size();
    // An empty language gives one nonfinal state with every cell 0.
    if (Automata::is_empty(fsa)) {
      table.final.push_back(false);
      table.next.emplace_back(pairs, 0);
      return table;
    }
    std::vector<int> number(fsa.NumStates(), 0);
    std::vector<fst::StdArc::StateId> order{fsa.Start()};
    // Numbers are 1-based in visit order, so row i belongs to the state numbered i + 1, and 0 is
    // left for pairs with no arc.
    number[fsa.Start()] = 1;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto state = order[i];
      table.final.push_back(fsa.Final(state) != fst::StdArc::Weight::Zero());
      table.next.emplace_back(pairs, 0);
      for (fst::ArcIterator<Fsa> arcs(fsa, state); !arcs.Done(); arcs.Next()) {
        const fst::StdArc& arc = arcs.Value();
        if (number[arc.nextstate] == 0) {
          order.push_back(arc.nextstate);
          number[arc.nextstate] = static_cast<int>(order.size());
        }
        // An arc on a class fills the cell of each of its pairs.
        for (const int p : class_pairs_[arc.ilabel - 1]) table.next[i][p] = number[arc.nextstate];
      }
    }
    return table;
  }

  const Grammar& grammar_;
  const char* file_name_;
  CompiledGrammar result_;
  std::unordered_map<std::string, int> symbol_ids_;
  std::unordered_map<std::string, std::vector<int>> sets_;
  std::unordered_map<std::string, const NamedExpr*> definitions_;
  std::unordered_map<std::string, Fsa> compiled_definitions_;
  // The union of => contexts per sorted centre, for the current group only.
  std::map<std::vector<Label>, Fsa> right_contexts_;
  std::unique_ptr<Automata> automata_;
  std::vector<int> class_of_pair_;             // by feasible pair
  std::vector<std::vector<int>> class_pairs_;  // by class (label - 1): its pairs
};

std::string symbol_text(const CompiledGrammar& grammar, int id) {
  // The empty side prints as 0.
  return id == kNullSymbol ? std::string("0") : grammar.symbols[id];
}

}  // namespace

std::string pair_name(const CompiledGrammar& grammar, int pair) {
  const auto [lexical, surface] = grammar.pairs[pair];
  // Example: a:a prints as a, a:e as a:e.
  if (lexical == surface) return symbol_text(grammar, lexical);
  return symbol_text(grammar, lexical) + ":" + symbol_text(grammar, surface);
}

std::optional<CompiledGrammar> compile_twolc(const Grammar& grammar, const char* file_name) {
  // A CompileFailed has already been reported, so the caller gets only nullopt.
  try {
    Compiler compiler(grammar, file_name);
    return compiler.run();
  } catch (const CompileFailed&) {
    return std::nullopt;
  }
}

}  // namespace veldarin::twolc
