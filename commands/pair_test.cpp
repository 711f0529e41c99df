// PAIR and pair-test files.
#include "commands/pair_test.h"

#include <optional>
#include <string>
#include <vector>

#include "commands/settings.h"
#include "engine/automaton.h"
#include "engine/pair_test.h"
#include "rules/language.h"
#include "support/file_handle.h"
#include "support/input_files.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/tokenizer.h"

namespace veldarin {
namespace {

// Most alignments PAIR shows for two forms of different length.
constexpr std::size_t kClosestShown = 3;

// Writes each code in its spelling from the character table, joined by a colon.
std::string spelled_pair(unsigned char lexical, unsigned char surface, const Language& language) {
  const CharacterTable& characters = language.characters;
  std::string text(characters.spelling(lexical));
  text.push_back(':');
  text.append(characters.spelling(surface));
  return text;
}

// Positions count from 1 for the pairs. 0 is the boundary before the first pair, and `closing`
// (pair count + 1) is the boundary after the last. With 4 pairs, closing is 5 and position 3 gives
// "at pair 3".
std::string where(int position, int closing) {
  if (position == 0) return "at the opening boundary";
  if (position == closing) return "at the closing boundary";
  return "at pair " + std::to_string(position);
}

std::string objection_line(const RuleObjection& objection, int closing, const Language& language) {
  // objection.rule is a rule number counted from 1.
  const Rule& rule = language.rules[static_cast<std::size_t>(objection.rule - 1)];
  std::string line = "    rule " + std::to_string(objection.rule) + " \"" + language.characters.spelled(rule.name) + "\" ";
  const std::string state = std::to_string(objection.state);
  switch (objection.kind) {
    case RuleObjection::Rejects:
      line += "rejects " + spelled_pair(objection.lexical, objection.surface, language) + " " +
              where(objection.position, closing) + " in state " + state;
      break;
    case RuleObjection::Uncovered:
      line += "has no column for " + spelled_pair(objection.lexical, objection.surface, language) + " " +
              where(objection.position, closing) + " (state " + state + ")";
      break;
    case RuleObjection::NotFinal:
      line += "ends in non-final state " + state;
      break;
  }
  return line + "\n";
}

// Codes of `form` as typed, checked against the alphabet; nullopt after the
// error message.
std::optional<std::string> encoded(std::string_view form, const Language& language) {
  std::optional<std::string> codes = encode_typed_form(form, language, LogCopy::Left);
  if (!codes) return std::nullopt;
  for (const char c : *codes) {
    const auto code = static_cast<unsigned char>(c);
    // Each code must be a letter of the alphabet or the null symbol. The first code that is
    // neither gets ERROR 800, naming the typed form and that character's spelling.
    if (!language.is_alphabetic(code) && !language.is_null(code)) {
      report_message(800, no_place(), std::string(form).c_str(),
                     std::string(language.characters.spelling(code)).c_str());
      return std::nullopt;
    }
  }
  return codes;
}

enum class Expectation { Accept, Reject };

// One line of a pair-test file taken apart; nullopt when malformed.
struct PairLine {
  Expectation expected = Expectation::Accept;
  std::string lexical;
  std::string surface;
};

// Accepted shapes are: no words, which gives an empty lexical form that the caller skips; two
// words, expected to be accepted; or three words led by "accept" or "reject", matched in lowercase
// only. Every other word count is malformed.
std::optional<PairLine> parse_pair_line(char* line) {
  std::vector<std::string> words;
  for (const char* word = next_token(line, command_delimiters); word != nullptr;
       word = next_token(nullptr, command_delimiters)) {
    words.emplace_back(word);
  }
  if (words.empty()) return PairLine{Expectation::Accept, "", ""};
  if (words.size() == 2) return PairLine{Expectation::Accept, words[0], words[1]};
  if (words.size() == 3 && (words[0] == "accept" || words[0] == "reject")) {
    return PairLine{words[0] == "accept" ? Expectation::Accept : Expectation::Reject, words[1], words[2]};
  }
  return std::nullopt;
}

}  // namespace

// `surface` is indexed alongside `lexical`, so the two must have the same length. The first line
// lists every pair, and each objection then adds a line of its own.
std::string describe_alignment(std::string_view lexical, std::string_view surface, const PairVerdict& verdict,
                               const Language& language) {
  std::string text = " ";
  for (std::size_t k = 0; k < lexical.size(); ++k) {
    text.push_back(' ');
    text.append(spelled_pair(static_cast<unsigned char>(lexical[k]), static_cast<unsigned char>(surface[k]), language));
  }
  text += verdict.accepted ? "\n  ACCEPTED\n" : "\n  REJECTED\n";
  const int closing = static_cast<int>(lexical.size()) + 1;
  // infeasible_position counts from 1, and 0 means every pair is feasible.
  if (verdict.infeasible_position != 0) {
    const auto k = static_cast<std::size_t>(verdict.infeasible_position - 1);
    text += "    pair " + std::to_string(verdict.infeasible_position) + " " +
            spelled_pair(static_cast<unsigned char>(lexical[k]), static_cast<unsigned char>(surface[k]), language) +
            " is not a feasible pair\n";
  }
  for (const RuleObjection& objection : verdict.objections) text += objection_line(objection, closing, language);
  return text;
}

std::optional<std::string> pair_report(std::string_view lexical_form, std::string_view surface_form,
                                       const Language& language) {
  const std::optional<std::string> lexical = encoded(lexical_form, language);
  if (!lexical) return std::nullopt;
  const std::optional<std::string> surface = encoded(surface_form, language);
  if (!surface) return std::nullopt;
  // A null_symbol of 0 means the language has none, so no form can contain it.
  const auto has_null = [&](const std::string& codes) {
    return language.null_symbol != 0 && codes.find(static_cast<char>(language.null_symbol)) != std::string::npos;
  };
  // A form that already contains the null symbol is taken as the alignment typed. No search is
  // made, so the lengths must match, and ERROR 831 is reported otherwise.
  if (has_null(*lexical) || has_null(*surface)) {
    if (lexical->size() != surface->size()) {
      report_message(831, no_place(), std::string(lexical_form).c_str(), std::string(surface_form).c_str());
      return std::nullopt;
    }
    return describe_alignment(*lexical, *surface, test_alignment(*lexical, *surface, language), language) + "\n";
  }
  // For forms without null symbols, up to kClosestShown alignments are taken from
  // closest_alignments.
  const std::vector<Alignment> found = closest_alignments(*lexical, *surface, language, kClosestShown);
  if (found.empty()) return std::string("  No alignment of feasible pairs\n\n");
  // The first alignment found decides the kind that is shown. The loop stops at the first
  // alignment whose verdict differs from it.
  std::string text = found.front().verdict.accepted ? "" : "  No alignment is accepted; the closest:\n";
  for (const Alignment& alignment : found) {
    // Accepted alignments are all shown; rejected ones only when none is accepted.
    if (alignment.verdict.accepted != found.front().verdict.accepted) break;
    text += describe_alignment(alignment.lexical, alignment.surface, alignment.verdict, language);
  }
  return text + "\n";
}

void pair_command() {
  const char* lexical_word = next_command_word();
  // The surface word is read only after a lexical word, so a missing word of either kind gives
  // ERROR 832.
  const char* surface_word = lexical_word != nullptr ? next_command_word() : nullptr;
  if (surface_word == nullptr) {
    report_message(832, no_place());
    return;
  }
  const std::string lexical(lexical_word);
  const std::string surface(surface_word);
  // The command line is echoed to the log first. The report then goes to the log and the screen
  // separately.
  print_log("%s %s\n", lexical.c_str(), surface.c_str());
  const std::optional<std::string> report = pair_report(lexical, surface, language());
  if (!report) return;
  if (FILE* log = log_file()) write_to(log, *report);
  write_screen(*report);
}

// Returns the failure count, or nullopt after ERROR 109 when the file cannot be opened. Malformed
// lines count as failures but not as tested, so failures can exceed tested.
std::optional<long> run_pair_test_file(const std::string& name, FILE* out) {
  FileHandle input(open_input_file(name.c_str()));
  if (!input) {
    report_message(109, no_place(), name.c_str(), "--pair-test");
    return std::nullopt;
  }
  const Language& lang = language();
  long line_number = 0;
  long tested = 0;
  long failures = 0;
  while (char* line = read_line(input.get(), line_number, settings().comment_char)) {
    const std::optional<PairLine> pair = parse_pair_line(line);
    if (!pair) {
      report_message(833, no_place(), std::to_string(line_number).c_str(), name.c_str());
      ++failures;
      continue;
    }
    // Lines with no words are neither tested nor failed.
    if (pair->lexical.empty()) continue;
    ++tested;
    const std::optional<std::string> lexical = encoded(pair->lexical, lang);
    // The surface form is encoded only after the lexical one succeeds, so a line gives at most one
    // encoding error.
    const std::optional<std::string> surface = lexical ? encoded(pair->surface, lang) : std::nullopt;
    if (!surface) {
      ++failures;
      continue;
    }
    // Lines of a pair-test file are always judged as typed alignments. Both forms must therefore
    // already have the same length, with their null symbols written out.
    if (lexical->size() != surface->size()) {
      report_message(831, no_place(), pair->lexical.c_str(), pair->surface.c_str());
      ++failures;
      continue;
    }
    const PairVerdict verdict = test_alignment(*lexical, *surface, lang);
    // A line whose verdict matches its expectation prints nothing. Only mismatches are written to
    // `out`, with the line number and the alignment's description.
    if (verdict.accepted == (pair->expected == Expectation::Accept)) continue;
    ++failures;
    write_to(out, "Line " + std::to_string(line_number) + ": " + pair->lexical + " " + pair->surface +
                      (verdict.accepted ? " is accepted, expected rejected\n" : " is rejected, expected accepted\n"));
    write_to(out, describe_alignment(*lexical, *surface, verdict, lang));
  }
  // The summary is always written, even when no line was tested.
  write_to(out, std::to_string(tested) + " pairs tested, " + std::to_string(failures) + " failed\n");
  return failures;
}

}  // namespace veldarin
