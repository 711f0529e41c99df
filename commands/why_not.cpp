// WHY and --why-not.
#include "commands/why_not.h"

#include <optional>
#include <string>

#include "commands/settings.h"
#include "commands/synthesis.h"
#include "engine/automaton.h"
#include "engine/generator.h"
#include "engine/why_not.h"
#include "lexicon/lexicon.h"
#include "rules/language.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// Rule numbers count from 1, so number 3 reads rules[2] and gives "rule 3" followed by that rule's
// name, spelled through the character table and put in double quotes.
std::string quoted_rule(int number, const Language& language) {
  const std::string& name = language.rules[static_cast<std::size_t>(number - 1)].name;
  return "rule " + std::to_string(number) + " \"" + language.characters.spelled(name) + "\"";
}

// A negative sublexicon index gives "?" in place of a name; any other value indexes the loaded
// lexicon's sublexicons directly.
std::string sublexicon_name(int sublexicon, const Language& language) {
  if (sublexicon < 0) return "?";
  return language.lexicon->sublexicons[static_cast<std::size_t>(sublexicon)].name;
}

// What stopped a path, in words.
std::string stop_reason(const PathStop& stop, std::string_view surface, const Language& language) {
  const CharacterTable& characters = language.characters;
  const auto consumed = static_cast<std::size_t>(stop.consumed);
  switch (stop.kind) {
    case PathStop::RuleRejects: {
      std::string text = quoted_rule(stop.rule, language) + " rejects ";
      text.append(characters.spelling(stop.pair_lexical));
      text.push_back(':');
      text.append(characters.spelling(stop.pair_surface));
      // A boundary pair at position 0 is the opening one, and one anywhere else is the closing
      // one; any other pair is named by its position, e.g. " at pair 4".
      const bool boundary = language.is_boundary(stop.pair_lexical);
      text += boundary && stop.position == 0 ? " at the opening boundary"
              : boundary                     ? " at the closing boundary"
                                             : " at pair " + std::to_string(stop.position);
      return text + " in state " + std::to_string(stop.state);
    }
    case PathStop::NotFinal: {
      std::string text = "the form ends with ";
      // Each open rule is a (rule number, state) pair; they are joined with ", " in the order the
      // report lists them.
      for (std::size_t k = 0; k < stop.open_rules.size(); ++k) {
        if (k > 0) text += ", ";
        text += quoted_rule(stop.open_rules[k].first, language) + " in non-final state " +
                std::to_string(stop.open_rules[k].second);
      }
      return text;
    }
    case PathStop::NoContinuation:
      // An empty sublexicon (root kNone) is named as such; otherwise its entries have no branch
      // for the surface character at `consumed`, the one where the path stopped.
      if (const auto& sublexicon = language.lexicon->sublexicons[static_cast<std::size_t>(stop.sublexicon)];
          sublexicon.root == kNone) {
        return "lexicon " + sublexicon.name + " has no entries";
      }
      return "lexicon " + sublexicon_name(stop.sublexicon, language) + " has no continuation for \"" +
             characters.spelled(surface.substr(consumed, 1)) + "\"";
    case PathStop::FormEnds:
      return "the form ends inside lexicon " + sublexicon_name(stop.sublexicon, language) + ", which goes on with \"" +
             characters.spelled(stop.letters) + "\"";
    // Everything of the surface from `consumed` on is shown as the unread rest.
    case PathStop::WordEnds:
      return "the word ends in lexicon " + sublexicon_name(stop.sublexicon, language) + " with \"" +
             characters.spelled(surface.substr(consumed)) + "\" left";
  }
  return {};
}

// The codes of `form` as typed, or nullopt after ERROR 120 or 800.
std::optional<std::string> surface_codes(std::string_view form, const Language& language) {
  // With LogCopy::Left, an encoding failure reaches the screen only. A code that encodes but is
  // not alphabetic is refused too, with ERROR 800 naming the first such code.
  std::optional<std::string> codes = encode_typed_form(form, language, LogCopy::Left);
  if (!codes) return std::nullopt;
  for (const char c : *codes) {
    if (!language.is_alphabetic(static_cast<unsigned char>(c))) {
      report_message(800, no_place(), std::string(form).c_str(),
                     std::string(language.characters.spelling(static_cast<unsigned char>(c))).c_str());
      return std::nullopt;
    }
  }
  return codes;
}

// The surface is kept in codes so that stop_reason can index it by a stop's `consumed` count.
struct Explained {
  std::string surface;  // codes
  WhyNotReport report;
};

std::optional<Explained> explain(std::string_view form, std::string_view expected, const Language& language) {
  // The lexicon test comes first, so without a lexicon only ERROR 834 appears and the form is
  // never encoded.
  if (!lexicon_loaded(language)) {
    report_message(834, no_place());
    return std::nullopt;
  }
  std::optional<std::string> codes = surface_codes(form, language);
  if (!codes) return std::nullopt;
  WhyNotReport report = explain_surface_form(*codes, expected, language);
  return Explained{std::move(*codes), std::move(report)};
}

// Splits "surface rest of line" into the form and the expectation.
std::pair<std::string_view, std::string_view> split_form(std::string_view line) {
  // For example, "  kitab  N PL " is trimmed, splits at the blank after "kitab", and gives the
  // expectation "N PL", with its inner blanks kept. A line without a blank gives an empty
  // expectation.
  line = trimmed(line);
  const std::size_t blank = line.find_first_of(" \t");
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), trimmed(line.substr(blank))};
}

}  // namespace

std::string why_not_text(std::string_view surface, std::string_view expected, const Language& language) {
  const std::optional<Explained> explained = explain(surface, expected, language);
  if (!explained) return {};
  const CharacterTable& characters = language.characters;
  const WhyNotReport& report = explained->report;
  std::string text;
  // An expectation that matches nothing in the lexicon ends the report with this one line, before
  // anything else is added.
  if (report.expected_unknown) {
    return "  [ " + std::string(expected) + " ] is neither an analysis in the lexicon nor a lexical form\n\n";
  }
  // Each expected lexical form is generated in full, without LIMIT or tracing, so that the user
  // sees which surface forms the rules make from it instead.
  for (const std::string& form : report.expected_forms) {
    text += "  Expected lexical form " + characters.spelled(form);
    const ResultList made = generate(form, language, false, 0);
    if (made.empty()) text += " (the rules make no surface form of it)";
    for (std::size_t k = 0; k < made.size(); ++k) {
      text += (k == 0 ? " (the rules make " : ", ") + characters.spelled(made[k].form);
    }
    text += made.empty() ? "\n" : ")\n";
  }
  if (!report.analyses.empty()) {
    text += expected.empty() ? "  Analyses:\n" : "  The expected analysis is found:\n";
    for (const auto& [lexical, gloss] : report.analyses) {
      text += "    " + characters.spelled(lexical) + "     " + gloss + "\n";
    }
  }
  // The characters-read count is taken from the first furthest stop and set against the surface
  // length in codes, not in typed bytes.
  if (!report.furthest.empty()) {
    text += "  Furthest paths, " + std::to_string(report.furthest.front().consumed) + " of " +
            std::to_string(explained->surface.size()) + " characters read:\n";
    for (const PathStop& stop : report.furthest) {
      text += "    " + characters.spelled(stop.lexical) + "     " + stop.gloss + "     " +
              stop_reason(stop, explained->surface, language) + "\n";
    }
  } else if (report.analyses.empty()) {
    text += "  No path through the lexicon starts on this form\n";
  }
  if (report.cut) text += "  (the search stopped at its step bound)\n";
  return text + "\n";
}

// `refused` is true exactly when explain gave nothing. A refused form, or one with neither
// analyses nor stops, still yields one "form<TAB>" line, so every input line gets a record ended
// by an empty line.
std::string why_not_tsv(std::string_view line, bool& refused) {
  const auto [form, expected] = split_form(line);
  const std::optional<Explained> explained = explain(form, expected, language());
  refused = !explained;
  std::string out;
  const std::string shown(form);
  if (explained) {
    const CharacterTable& characters = language().characters;
    for (const auto& [lexical, gloss] : explained->report.analyses) {
      out += shown + "\t" + characters.spelled(lexical) + "\t" + gloss + "\tanalysis\n";
    }
    for (const PathStop& stop : explained->report.furthest) {
      out += shown + "\t" + characters.spelled(stop.lexical) + "\t" + stop.gloss + "\t" +
             stop_reason(stop, explained->surface, language()) + "\n";
    }
  }
  if (out.empty()) out = shown + "\t\n";
  return out + "\n";
}

void why_command() {
  const char* rest = next_token(nullptr, nullptr);
  // A null token is treated as an empty line, which then fails the form test below.
  const auto [form, expected] = split_form(rest != nullptr ? rest : "");
  if (form.empty()) {
    report_message(835, no_place());
    return;
  }
  // The log gets the command's form and expectation, rejoined with one blank, before the report
  // itself.
  std::string line(form);
  if (!expected.empty()) line.append(" ").append(expected);
  print_log("%s\n", line.c_str());
  const std::string text = why_not_text(form, expected, language());
  // An empty report means an error message has already been given, so nothing more is written.
  if (text.empty()) return;
  // The report goes to the log file when one is open, then to the screen.
  if (FILE* log = log_file()) write_to(log, text);
  write_screen(text);
}

}  // namespace veldarin
