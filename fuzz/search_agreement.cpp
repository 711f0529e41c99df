// The grammar and form makers and the agreement check of search_agreement.h.
#include "fuzz/search_agreement.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/recognizer.h"
#include "support/output.h"

namespace veldarin::agreement {
namespace {

struct Pair {
  char lexical;
  char surface;
  bool has_null() const { return lexical == '0' || surface == '0'; }
};

// The feasible pairs: the letters as themselves and the BOUNDARY pair
// always, each insertion, deletion and change now and then. Insertions are
// rarer, since each one lets every position of the form branch; c is never
// deleted, so that the way back to the start of the lexicon uses input.
std::vector<Pair> random_pairs(Choices& choices) {
  std::vector<Pair> pairs{{'a', 'a'}, {'b', 'b'}, {'c', 'c'}, {'#', '#'}};
  for (const Pair extra : {Pair{'a', '0'}, Pair{'b', '0'}, Pair{'a', 'b'}, Pair{'b', 'c'}, Pair{'c', 'a'}}) {
    if (choices.one_in(3)) pairs.push_back(extra);
  }
  for (const Pair extra : {Pair{'0', 'a'}, Pair{'0', 'c'}}) {
    if (choices.one_in(4)) pairs.push_back(extra);
  }
  return pairs;
}

std::string rule_text(const std::string& name, int states, const std::vector<Pair>& columns, bool any_column,
                      const std::vector<std::vector<int>>& next, const std::vector<bool>& final) {
  std::string top = "   ", bottom = "   ";
  for (const Pair& p : columns) {
    top += std::string(" ") + p.lexical;
    bottom += std::string(" ") + p.surface;
  }
  if (any_column) {
    top += " @";
    bottom += " @";
  }
  const std::size_t width = columns.size() + (any_column ? 1 : 0);
  std::string text = "RULE \"";
  text.append(name).append("\" ").append(std::to_string(states)).append(" ").append(std::to_string(width));
  text.append("\n").append(top).append("\n").append(bottom).append("\n");
  for (int s = 0; s < states; ++s) {
    text.append(" ").append(std::to_string(s + 1)).append(final[static_cast<std::size_t>(s)] ? ":" : ".");
    for (const int n : next[static_cast<std::size_t>(s)]) text.append(" ").append(std::to_string(n));
    text += "\n";
  }
  return text;
}

// At most `run` pairs with a NULL side in a row: without a dead set the
// traced search would take exponential time over long runs of them.
std::string few_nulls_rule(const std::vector<Pair>& pairs, int run) {
  std::vector<Pair> nulls;
  for (const Pair& p : pairs) {
    if (p.has_null()) nulls.push_back(p);
  }
  if (nulls.empty()) return "";
  std::vector<std::vector<int>> next;
  for (int s = 1; s <= run + 1; ++s) {
    std::vector<int> row(nulls.size(), s <= run ? s + 1 : 0);
    row.push_back(1);
    next.push_back(row);
  }
  return rule_text("Few nulls", run + 1, nulls, true, next, std::vector<bool>(static_cast<std::size_t>(run + 1), true));
}

std::string random_rule(Choices& choices, const std::string& name, const std::vector<Pair>& pairs) {
  std::vector<Pair> columns;
  for (const Pair& p : pairs) {
    if (choices.one_in(2)) columns.push_back(p);
  }
  // Without the ANY column some pair may be in no column: ERROR 801.
  const bool any_column = !choices.one_in(8);
  const int states = 2 + static_cast<int>(choices.below(2));
  std::vector<std::vector<int>> next;
  std::vector<bool> final;
  for (int s = 1; s <= states; ++s) {
    std::vector<int> row;
    for (std::size_t c = 0; c < columns.size() + (any_column ? 1 : 0); ++c) {
      row.push_back(choices.one_in(4) ? 0 : 1 + static_cast<int>(choices.below(static_cast<std::size_t>(states))));
    }
    next.push_back(row);
    final.push_back(s == 1 || choices.one_in(2));
  }
  return rule_text(name, states, columns, any_column, next, final);
}

std::string random_rules(Choices& choices) {
  const std::vector<Pair> pairs = random_pairs(choices);
  std::string text = "ALPHABET a b c\nNULL 0\nANY @\nBOUNDARY #\n";
  std::vector<std::vector<int>> ones{std::vector<int>(pairs.size(), 1)};
  text += rule_text("Pairs", 1, pairs, false, ones, {true});
  text += few_nulls_rule(pairs, 1 + static_cast<int>(choices.below(2)));
  const std::size_t count = choices.below(3);
  for (std::size_t r = 0; r < count; ++r) text += random_rule(choices, std::string("R").append(std::to_string(r + 1)), pairs);
  return text.append("END\n");
}

// INITIAL, S1 and S2 hold random entries and go on in that order; S2 may go
// back to INITIAL, which with deleted letters makes loops. LOOP comes back to
// itself through a NULL entry (a loop the search cuts: WARNING 805) and
// through an a, which may be deleted; FINAL
// ends words; EMPTY has no entries (ERROR 803 when entered). Loops made of
// NULL entries alone stay few: a traced search walks every way round them.
std::string random_lexicon(Choices& choices) {
  const std::vector<std::vector<std::string>> continuations{
      {"#", "One", "Two", "Both", "Gap", "End", "Loop"},
      {"#", "Two", "End", "Gap", "Loop"},
      {"#", "#", "End", "Back", "Gap"},
  };
  std::string text =
      "ALTERNATION One S1\nALTERNATION Two S2\nALTERNATION Both S1 S2\nALTERNATION Back INITIAL\n"
      "ALTERNATION Gap EMPTY\nALTERNATION End FINAL\nALTERNATION Loop LOOP FINAL\n";
  const char* const names[] = {"INITIAL", "S1", "S2"};
  for (std::size_t n = 0; n < 3; ++n) {
    text.append("LEXICON ").append(names[n]).append("\n");
    const std::size_t entries = 1 + choices.below(5);
    for (std::size_t e = 0; e < entries; ++e) {
      std::string form;
      const std::size_t length = choices.below(4);
      for (std::size_t k = 0; k < length; ++k) form += "abca0"[choices.below(5)];
      if (form.empty()) form.push_back('0');
      std::string next = continuations[n][choices.below(continuations[n].size())];
      // Back to the start only over a c, which no pair deletes.
      if (next == "Back") form += 'c';
      text.append(form).append(" ").append(next);
      text.append(" \"").append(names[n]).append("-").append(std::to_string(e)).append("\"\n");
    }
  }
  return text.append(
      "LEXICON LOOP\n0 Loop \"L\"\na Loop \"LA\"\nb # \"-B\"\nLEXICON FINAL\na # \"-A\"\n0 # \"-0\"\nLEXICON EMPTY\nEND\n");
}

// What one search gave: its results in order, and the messages it wrote
// (the first two lines of each: the number and the text).
struct Outcome {
  std::vector<std::pair<std::string, std::string>> results;
  std::vector<std::string> messages;
  bool operator==(const Outcome&) const = default;
};

std::vector<std::string> messages_in(const std::string& screen) {
  std::vector<std::string> messages;
  std::size_t at = 0;
  while (at < screen.size()) {
    std::size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    const std::string_view line(screen.data() + at, end - at);
    if (line.starts_with("ERROR ") || line.starts_with("WARNING ")) {
      std::size_t text_end = screen.find('\n', end + 1);
      if (text_end == std::string::npos) text_end = screen.size();
      messages.push_back(screen.substr(at, std::min(text_end, screen.size()) - at));
      end = text_end;
    }
    at = end + 1;
  }
  return messages;
}

Outcome search(std::string_view form, const Language& language, bool limit, int level) {
  ScreenCapture capture;
  const ResultList results = recognize(form, language, limit, level);
  Outcome outcome;
  for (const Result& r : results) outcome.results.emplace_back(r.form, r.gloss);
  outcome.messages = messages_in(capture.take());
  return outcome;
}

std::string describe(const Outcome& outcome) {
  std::string text;
  for (const auto& [form, gloss] : outcome.results) text.append("  ").append(form).append(" ").append(gloss).append("\n");
  if (outcome.results.empty()) text += "  (no result)\n";
  for (const std::string& m : outcome.messages) text.append("  ").append(m).append("\n");
  return text;
}

}  // namespace

Grammar random_grammar(Choices& choices) {
  Grammar grammar;
  grammar.rules = random_rules(choices);
  grammar.lexicon = random_lexicon(choices);
  return grammar;
}

std::string random_form(Choices& choices, FormClass kind) {
  const auto letters = [&](std::size_t length, const char* pool) {
    std::string form;
    const std::string_view from(pool);
    for (std::size_t k = 0; k < length; ++k) form += from[choices.below(from.size())];
    return form;
  };
  const auto insert = [&](std::string form, char c) {
    form.insert(choices.below(form.size() + 1), 1, c);
    return form;
  };
  switch (kind) {
    case FormClass::Letters:
      return letters(1 + choices.below(5), "abc");
    case FormClass::WithNull:
      return insert(letters(choices.below(5), "abc0"), '0');
    case FormClass::WithBoundary:
      return insert(letters(choices.below(5), "abc0"), '#');
    case FormClass::OutsideAlphabet: {
      const char outside[] = {'@', 'x', 'A', '\xe9'};
      return insert(letters(choices.below(5), "abc0"), outside[choices.below(sizeof outside)]);
    }
    case FormClass::Empty:
      return "";
    case FormClass::Long:
    case FormClass::Count:
      break;
  }
  return letters(10 + choices.below(7), "abcabc0");
}

std::string disagreement(std::string_view form, const Language& language, std::initializer_list<int> levels) {
  for (const bool limit : {false, true}) {
    const Outcome fast = search(form, language, limit, 0);
    for (const int level : levels) {
      const Outcome traced = search(form, language, limit, level);
      if (traced == fast) continue;
      std::string text = "form \"";
      text.append(form).append("\" LIMIT ").append(limit ? "ON" : "OFF").append(": untraced gives\n");
      text.append(describe(fast)).append("tracing ").append(std::to_string(level)).append(" gives\n");
      return text.append(describe(traced));
    }
  }
  return "";
}

}  // namespace veldarin::agreement
