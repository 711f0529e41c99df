// The twolc reader: a tokenizer for the notation's escapes and operators and
// a recursive-descent parser for its sections and regular expressions.
#include "notation/twolc_grammar.h"

#include <cstring>
#include <utility>

#include "support/messages.h"

namespace veldarin::twolc {
namespace {

// One token of lookahead for the parser. `kind` defaults to End, so a token returned once the text
// runs out is the end marker with empty text.
struct Token {
  enum class Kind { Symbol, Quoted, Operator, Boundary, End };
  Kind kind = Kind::End;
  std::string text;      // the symbol without its escapes, the name, or the operator
  bool escaped = false;  // a symbol with a % escape
  // Read by read_term so that `a:b` is one pair while `a: b` and `a :b` are two terms.
  bool spaced = false;   // white space or a comment stands before it
  long line = 0;
};

// Characters that end a symbol unless escaped.
bool is_special(char c) {
  // '%' is not in this list, so symbol() handles it as an escape. ".#." and the multi-character
  // arrows are not here either, so next() matches them before it reaches this test.
  return std::strchr(":;=|&-*+()[]\\~$?_/!\",^", c) != nullptr;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

class Tokenizer {
 public:
  explicit Tokenizer(const std::string& text) : text_(text) {}

  // The order of checks matters. Quotes come first, then the boundary, since '.' and '#' are not
  // special. The arrows are tried longest first: if "<=" were tried before "<=>", the text "<=>"
  // would split into "<=" and a ">" symbol. Single special characters come last, so '=' is only
  // taken alone when "=>" does not follow.
  Token next() {
    const std::size_t before = at_;
    skip_blanks_and_comments();
    Token token;
    // Blanks or a comment were skipped. At the very start of the text this is false unless the
    // text begins with white space.
    token.spaced = at_ != before;
    token.line = line_;
    if (at_ >= text_.size()) return token;
    const char c = text_[at_];
    if (c == '"') return quoted(token);
    if (starts_with(".#.")) {
      at_ += 3;
      token.kind = Token::Kind::Boundary;
      return token;
    }
    for (const char* op : {"<=>", "/<=", "<=", "=>"}) {
      if (starts_with(op)) {
        at_ += std::strlen(op);
        token.kind = Token::Kind::Operator;
        token.text = op;
        return token;
      }
    }
    if (is_special(c)) {
      ++at_;
      token.kind = Token::Kind::Operator;
      token.text = std::string(1, c);
      return token;
    }
    return symbol(token);
  }

 private:
  bool starts_with(const char* s) const { return text_.compare(at_, std::strlen(s), s) == 0; }

  // A comment runs from '!' to the end of the line and stops before the '\n'. That '\n' is then
  // counted by the next pass, so lines after comments are still numbered correctly.
  void skip_blanks_and_comments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') ++line_;
      if (is_blank(c)) {
        ++at_;
      } else if (c == '!') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
  }

  // Ends at the closing quote or at the end of the line, with no error if the quote is missing. A
  // '%' escapes the next character unless that character is a newline or there is none; in that
  // case the '%' is kept as it stands.
  Token quoted(Token& token) {
    ++at_;
    token.kind = Token::Kind::Quoted;
    while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\n') {
      if (text_[at_] == '%' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n') ++at_;
      token.text += text_[at_++];
    }
    if (at_ < text_.size() && text_[at_] == '"') ++at_;
    return token;
  }

  // A '%' takes the next character whatever it is, so `%;` or `%0` stay inside the symbol. The
  // symbol ends at a blank, a special character, ".#.", "<=" or "=>". For example, `a=>b` reads as
  // `a`, then `=>`, then `b`.
  Token symbol(Token& token) {
    token.kind = Token::Kind::Symbol;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '%' && at_ + 1 < text_.size()) {
        token.escaped = true;
        token.text += text_[at_ + 1];
        at_ += 2;
        continue;
      }
      if (is_blank(c) || is_special(c) || starts_with(".#.") || starts_with("<=") ||
          starts_with("=>")) {
        break;
      }
      token.text += c;
      ++at_;
    }
    return token;
  }

  // Only a reference is kept, so the text must outlive the tokenizer. read_twolc's argument does,
  // because the parser lives only inside that call.
  const std::string& text_;
  std::size_t at_ = 0;
  long line_ = 1;
};

// Thrown by the parser at the first error, after it has been reported.
struct ParseFailed {};

// The parser keeps one token of lookahead in `current_`. The constructor primes it, so every read_
// method starts with its first token already loaded.
class Parser {
 public:
  Parser(const std::string& text, const char* file_name) : tokens_(text), file_name_(file_name) {
    advance();
  }

  // Sections may appear in any order and may repeat. Each occurrence appends to the same grammar.
  Grammar read() {
    Grammar grammar;
    while (current_.kind != Token::Kind::End) {
      if (is_keyword("Alphabet")) {
        advance();
        read_alphabet(grammar);
      } else if (is_keyword("Diacritics")) {
        advance();
        while (!is_operator(";")) grammar.diacritics.push_back(expect_symbol("a diacritic").text);
        advance();
      } else if (is_keyword("Sets")) {
        advance();
        read_sets(grammar);
      } else if (is_keyword("Definitions")) {
        advance();
        read_definitions(grammar);
      } else if (is_keyword("Rules")) {
        advance();
        read_rules(grammar);
      } else if (is_keyword("Rule-variables")) {
        refuse("Rule-variables");
      } else {
        fail("a section name (Alphabet, Diacritics, Sets, Definitions or Rules)");
      }
    }
    return grammar;
  }

 private:
  void advance() { current_ = tokens_.next(); }

  // An escaped symbol is never a keyword, so `%Rules` can be a name.
  bool is_keyword(const char* word) const {
    return current_.kind == Token::Kind::Symbol && !current_.escaped && current_.text == word;
  }
  bool is_section_start() const {
    return is_keyword("Alphabet") || is_keyword("Diacritics") || is_keyword("Sets") ||
           is_keyword("Definitions") || is_keyword("Rules") || is_keyword("Rule-variables");
  }
  bool is_operator(const char* op) const {
    return current_.kind == Token::Kind::Operator && current_.text == op;
  }

  std::string describe_current() const {
    switch (current_.kind) {
      case Token::Kind::End: return "the end of the file";
      case Token::Kind::Boundary: return ".#.";
      case Token::Kind::Quoted: return "\"" + current_.text + "\"";
      default: return current_.text;
    }
  }

  // Reports message 501 with what was expected and what was found, then unwinds to read_twolc.
  [[noreturn]] void fail(const char* expected) {
    const std::string found = describe_current();
    report_message(501, at_line(current_.line, file_name_), expected, found.c_str());
    throw ParseFailed{};
  }

  [[noreturn]] void refuse(const char* what) {
    report_message(502, at_line(current_.line, file_name_), what);
    throw ParseFailed{};
  }

  void expect_operator(const char* op, const char* expected) {
    if (!is_operator(op)) fail(expected);
    advance();
  }

  Token expect_symbol(const char* expected) {
    if (current_.kind != Token::Kind::Symbol) fail(expected);
    Token token = current_;
    advance();
    return token;
  }

  // Only an unescaped `0` or `?` gets the special kinds. `%0` is a name whose text is "0".
  static Side side_of(const Token& token) {
    Side side;
    if (token.kind == Token::Kind::Boundary) {
      side.kind = Side::Kind::Boundary;
    } else if (!token.escaped && token.text == "0") {
      side.kind = Side::Kind::Null;
    } else if (!token.escaped && token.text == "?") {
      side.kind = Side::Kind::Any;
    } else {
      side.kind = Side::Kind::Name;
      side.name = token.text;
      side.escaped = token.escaped;
    }
    return side;
  }

  // '?' is a special character, so it arrives as an operator. read_side rewrites it as a symbol
  // before calling side_of.
  bool at_side() const {
    return current_.kind == Token::Kind::Symbol || current_.kind == Token::Kind::Boundary ||
           is_operator("?");
  }

  Side read_side() {
    Token token = current_;
    if (is_operator("?")) token.text = "?", token.kind = Token::Kind::Symbol, token.escaped = false;
    advance();
    return side_of(token);
  }

  // A lone symbol `a` becomes the pair a:a, because `right` starts as a copy of `left`. If the
  // text ends before ';', at_side fails.
  void read_alphabet(Grammar& grammar) {
    while (!is_operator(";")) {
      if (!at_side()) fail("a symbol or a pair in the alphabet");
      Side left = read_side();
      Side right = left;
      if (is_operator(":")) {
        advance();
        if (!at_side()) fail("the surface symbol of an alphabet pair");
        right = read_side();
      }
      grammar.alphabet.emplace_back(std::move(left), std::move(right));
    }
    advance();
  }

  // A set ends at ';'. The section ends at the first token that is not a symbol, or at a section
  // keyword.
  void read_sets(Grammar& grammar) {
    while (current_.kind == Token::Kind::Symbol && !is_section_start()) {
      SetText set;
      set.line = current_.line;
      set.name = current_.text;
      advance();
      expect_operator("=", "= after a set name");
      while (!is_operator(";")) {
        if (!at_side()) fail("a set member");
        set.members.push_back(read_side());
      }
      advance();
      grammar.sets.push_back(std::move(set));
    }
  }

  void read_definitions(Grammar& grammar) {
    while (current_.kind == Token::Kind::Symbol && !is_section_start()) {
      NamedExpr definition;
      definition.line = current_.line;
      definition.name = current_.text;
      advance();
      expect_operator("=", "= after a definition name");
      definition.expr = read_union();
      if (definition.expr == nullptr) fail("a regular expression");
      expect_operator(";", "; at the end of a definition");
      grammar.definitions.push_back(std::move(definition));
    }
  }

  // Each rule starts with its quoted name. After the last rule, anything other than the end of the
  // file or a section keyword is an error.
  void read_rules(Grammar& grammar) {
    while (current_.kind == Token::Kind::Quoted) {
      RuleText rule;
      rule.line = current_.line;
      rule.name = current_.text;
      advance();
      rule.centre = read_union();
      if (rule.centre == nullptr) fail("the centre of a rule");
      // Table order does not matter here, because the tokenizer already returns each arrow whole.
      rule.arrow = read_arrow();
      read_contexts(rule.contexts);
      if (is_keyword("except")) {
        advance();
        read_contexts(rule.exceptions);
      }
      if (is_keyword("where")) {
        advance();
        read_variables(rule.variables);
      }
      grammar.rules.push_back(std::move(rule));
    }
    if (current_.kind != Token::Kind::End && !is_section_start()) fail("a rule name in double quotes");
  }

  Arrow read_arrow() {
    static constexpr std::pair<const char*, Arrow> kArrows[] = {
        {"=>", Arrow::Right}, {"<=", Arrow::Left}, {"<=>", Arrow::Both}, {"/<=", Arrow::Never}};
    for (const auto& [text, arrow] : kArrows) {
      if (is_operator(text)) {
        advance();
        return arrow;
      }
    }
    // fail never returns, so no value is needed after the loop.
    fail("a rule operator (=>, <=, <=> or /<=)");
  }

  bool at_context_end() const {
    return current_.kind == Token::Kind::End || current_.kind == Token::Kind::Quoted ||
           is_keyword("except") || is_keyword("where") || is_section_start();
  }

  // Reads at least one context. Either side may be null when nothing stands there, as in `_ ;`.
  // Contexts continue until a rule name, `except`, `where`, a section or the end of the file.
  void read_contexts(std::vector<Context>& contexts) {
    do {
      Context context;
      context.left = read_union();
      expect_operator("_", "_ in a rule context");
      context.right = read_union();
      expect_operator(";", "; at the end of a rule context");
      contexts.push_back(std::move(context));
    } while (!at_context_end());
  }

  // A set name used as the value list is stored as one side marked `whole_set`. If neither
  // `matched` nor `mixed` follows, the mode stays as the Variables object had it.
  void read_variables(Variables& variables) {
    while (current_.kind == Token::Kind::Symbol && !is_keyword("matched") && !is_keyword("mixed")) {
      variables.names.push_back(current_.text);
      advance();
      if (!is_keyword("in")) fail("in after a variable");
      advance();
      std::vector<Side> values;
      if (is_operator("(")) {
        advance();
        while (!is_operator(")")) {
          if (!at_side()) fail("a value of a variable");
          values.push_back(read_side());
        }
        advance();
      } else if (current_.kind == Token::Kind::Symbol) {
        values.push_back(read_side());  // a set name, expanded by the compiler
        values.back().whole_set = true;
      } else {
        fail("a set name or a list of values in parentheses");
      }
      variables.values.push_back(std::move(values));
    }
    if (is_keyword("matched")) {
      variables.mode = Variables::Mode::Matched;
      advance();
    } else if (is_keyword("mixed")) {
      variables.mode = Variables::Mode::Mixed;
      advance();
    }
    expect_operator(";", "; at the end of a where clause");
  }

  // Regular expressions, loosest binding first: | ; & and - ; concatenation;
  // / (ignoring); the postfix * + ; the prefix ~ \ $ and the terms.
  ExprPtr read_union() {
    // Returns null when no expression starts here, which lets empty contexts through. Once a `|`
    // has been read, an operand must follow.
    ExprPtr left = read_intersection();
    while (left != nullptr && is_operator("|")) {
      advance();
      left = binary(Expr::Op::Union, std::move(left), require(read_intersection()));
    }
    return left;
  }

  ExprPtr read_intersection() {
    ExprPtr left = read_concatenation();
    while (left != nullptr && (is_operator("&") || is_operator("-"))) {
      const Expr::Op op = is_operator("&") ? Expr::Op::Intersect : Expr::Op::Minus;
      advance();
      left = binary(op, std::move(left), require(read_concatenation()));
    }
    return left;
  }

  // Concatenation is plain juxtaposition and associates to the left: `a b c` becomes
  // Concat(Concat(a, b), c). It stops at the first token that cannot start a term, such as `;`,
  // `_` or `|`, because read_term returns null there.
  ExprPtr read_concatenation() {
    ExprPtr left = read_ignoring();
    if (left == nullptr) return nullptr;
    while (ExprPtr right = read_ignoring()) {
      left = binary(Expr::Op::Concat, std::move(left), std::move(right));
    }
    return left;
  }

  ExprPtr read_ignoring() {
    ExprPtr left = read_postfix();
    while (left != nullptr && is_operator("/")) {
      advance();
      left = binary(Expr::Op::Ignore, std::move(left), require(read_postfix()));
    }
    return left;
  }

  ExprPtr read_postfix() {
    ExprPtr term = read_prefix();
    // The operator is read before advance(), so `a*+` becomes Plus(Star(a)).
    while (term != nullptr && (is_operator("*") || is_operator("+"))) {
      term = unary(is_operator("*") ? Expr::Op::Star : Expr::Op::Plus, std::move(term));
      advance();
    }
    // `^` is refused only after a term. A `^` anywhere else fails as an unexpected token.
    if (term != nullptr && is_operator("^")) refuse("the ^ operator");
    return term;
  }

  // Prefixes bind tighter than postfixes, since read_postfix calls this. `~a*` is
  // Star(Complement(a)), and `~~a` nests twice.
  ExprPtr read_prefix() {
    static constexpr std::pair<const char*, Expr::Op> kPrefixes[] = {
        {"~", Expr::Op::Complement}, {"\\", Expr::Op::TermComplement}, {"$", Expr::Op::Contains}};
    for (const auto& [text, op] : kPrefixes) {
      if (is_operator(text)) {
        advance();
        return unary(op, require(read_prefix()));
      }
    }
    return read_term();
  }

  ExprPtr read_term() {
    const long line = current_.line;
    // Square brackets only group; parentheses also make the group optional.
    if (is_operator("[") || is_operator("(")) {
      const bool optional = is_operator("(");
      advance();
      ExprPtr inner = require(read_union());
      expect_operator(optional ? ")" : "]", optional ? ") closing (" : "] closing [");
      return optional ? unary(Expr::Op::Optional, std::move(inner)) : std::move(inner);
    }
    // Here no left side is set, so the Pair keeps whatever `left` an Expr starts with.
    if (is_operator(":")) {  // :b, the surface symbol written right after the colon
      advance();
      auto expr = make(Expr::Op::Pair, line);
      // A colon alone is any pair, as ?:? is.
      if (at_side() && !current_.spaced) expr->right = read_side();
      return expr;
    }
    if (!at_side()) return nullptr;
    // Must be read before read_side consumes the token.
    const bool question = is_operator("?");
    Side left = read_side();
    // A space before the colon breaks the pair: `a :b` is the bare `a` followed by the term `:b`.
    if (is_operator(":") && !current_.spaced) {
      advance();
      auto expr = make(Expr::Op::Pair, line);
      expr->left = std::move(left);
      // a: b is a: followed by b; a:b is one pair.
      if (at_side() && !current_.spaced) expr->right = read_side();
      return expr;
    }
    // `?` alone is AnyPair, while `?:x` was taken above as a Pair whose left side is Any.
    if (question) return make(Expr::Op::AnyPair, line);
    if (left.kind == Side::Kind::Boundary) return make(Expr::Op::Boundary, line);
    if (left.kind == Side::Kind::Null) return make(Expr::Op::Empty, line);
    auto expr = make(Expr::Op::Bare, line);
    expr->left = std::move(left);
    return expr;
  }

  ExprPtr require(ExprPtr expr) {
    if (expr == nullptr) fail("a regular expression");
    return expr;
  }

  static ExprPtr make(Expr::Op op, long line) {
    auto expr = std::make_unique<Expr>();
    expr->op = op;
    expr->line = line;
    return expr;
  }
  // A new node takes the line of its first operand, so errors point at where the expression
  // starts.
  static ExprPtr unary(Expr::Op op, ExprPtr inner) {
    auto expr = make(op, inner->line);
    expr->parts.push_back(std::move(inner));
    return expr;
  }
  static ExprPtr binary(Expr::Op op, ExprPtr left, ExprPtr right) {
    auto expr = make(op, left->line);
    expr->parts.push_back(std::move(left));
    expr->parts.push_back(std::move(right));
    return expr;
  }

  Tokenizer tokens_;
  Token current_;
  const char* file_name_;
};

}  // namespace

// The error has already been reported when ParseFailed arrives, so only nullopt is left to return.
std::optional<Grammar> read_twolc(const std::string& text, const char* file_name) {
  try {
    Parser parser(text, file_name);
    return parser.read();
  } catch (const ParseFailed&) {
    return std::nullopt;
  }
}

}  // namespace veldarin::twolc
