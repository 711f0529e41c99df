// A twolc grammar as read from its text: the symbols and pairs of its
// alphabet, its sets and definitions, and its rules as expression trees.
// The reader checks the syntax only; meaning is the compiler's business.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veldarin::twolc {

// One side of a pair term: a symbol, a set, a variable or any symbol. The
// name is resolved by the compiler, which knows the sets and variables.
struct Side {
  enum class Kind { Any, Name, Null, Boundary };
  Kind kind = Kind::Any;
  std::string name;      // the symbol, set or variable name (Kind::Name)
  bool escaped = false;  // written with % escapes: always a symbol
  bool whole_set = false; // a variable's values given as a set name
};

// A node of a regular expression over pairs.
struct Expr {
  enum class Op {
    Pair,         // left:right, with either side possibly Any
    Bare,         // a name or symbol alone: both sides in it, or a definition
    AnyPair,      // ?
    Boundary,     // .#.
    Empty,        // the empty string (a bare 0)
    Concat, Union, Intersect, Minus, Ignore,
    Star, Plus, Optional, TermComplement, Complement, Contains
  };
  Op op = Op::AnyPair;
  Side left, right;      // Pair; Bare uses left only
  std::vector<std::unique_ptr<Expr>> parts;
  long line = 0;         // where the expression starts, for messages
};

using ExprPtr = std::unique_ptr<Expr>;

struct Context {
  ExprPtr left;   // nullptr: anything
  ExprPtr right;  // nullptr: anything
};

enum class Arrow { Right, Left, Both, Never };  // => <= <=> /<=

// `where V in ( ... )` clauses of one rule.
struct Variables {
  enum class Mode { Free, Matched, Mixed };
  std::vector<std::string> names;
  std::vector<std::vector<Side>> values;  // one list per name
  Mode mode = Mode::Free;
};

struct RuleText {
  std::string name;
  long line = 0;
  ExprPtr centre;
  Arrow arrow = Arrow::Both;
  std::vector<Context> contexts;
  std::vector<Context> exceptions;  // `except` contexts
  Variables variables;
};

struct NamedExpr {
  std::string name;
  ExprPtr expr;
  long line = 0;
};

struct SetText {
  std::string name;
  std::vector<Side> members;  // symbols or names of earlier sets
  long line = 0;
};

struct Grammar {
  std::vector<std::pair<Side, Side>> alphabet;  // declared pairs, a bare symbol as x:x
  std::vector<std::string> diacritics;
  std::vector<SetText> sets;
  std::vector<NamedExpr> definitions;
  std::vector<RuleText> rules;
};

// Reads twolc source `text` (from `file_name`, for messages). Returns the
// grammar, or nullopt after reporting the first error with its line.
std::optional<Grammar> read_twolc(const std::string& text, const char* file_name);

}  // namespace veldarin::twolc
