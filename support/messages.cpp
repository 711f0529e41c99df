// The message catalogue and the diagnostics printer.
#include "support/messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "support/output.h"

namespace veldarin {
namespace {

constexpr MessageRecord kCatalogue[] = {
    // Command shell and user commands.
    {101, MessageKind::Error, "Ambiguous command: %s"},
    {102, MessageKind::Error, "Invalid command: %s"},
    {103, MessageKind::Error, "Missing keyword in %s command"},
    {104, MessageKind::Error, "Missing argument in %s command"},
    {105, MessageKind::Error, "Ambiguous keyword in %s command: %s"},
    {106, MessageKind::Error, "Invalid keyword in %s command: %s"},
    {107, MessageKind::Error, "Invalid argument in %s command: %s"},
    {108, MessageKind::Error, "Missing input file argument in %s command"},
    {109, MessageKind::Error, "Cannot open input file %s in %s command"},
    {110, MessageKind::Error, "Cannot open output file %s in %s command"},
    {111, MessageKind::Error, "Must load rules before loading lexicon"},
    {112, MessageKind::Error, "TAKE files nested too deeply"},
    {113, MessageKind::Error, "TAKE file aborted due to invalid command: %s"},
    {114, MessageKind::Error, "No log file was open"},
    {115, MessageKind::Warning, "Closing the existing log file %s"},
    {116, MessageKind::Error, "Missing filename for EDIT command"},
    {117, MessageKind::Error, "Cannot write output file %s in %s command: %s"},
    {118, MessageKind::Error, "Cannot write log file %s: %s"},
    {120, MessageKind::Error, "Form is not valid UTF-8"},
    {121, MessageKind::Error, "Input line is not valid UTF-8"},
    {122, MessageKind::Warning, "Lexicon %s released: it was read with the characters of other rules"},
    {123, MessageKind::Warning, "Console history could not be saved in %s"},
    {124, MessageKind::Error, "Results could not be written: %s"},
    // Rules file reader, rule checks and feasible pairs.
    {200, MessageKind::Error, "Rules file could not be opened: %s"},
    {201, MessageKind::Error, "Unexpected end of rules file: %s"},
    {202, MessageKind::Error, "Expected ALPHABET keyword"},
    {203, MessageKind::Error, "Alphabet contains no members"},
    {204, MessageKind::Warning, "Too many characters in the alphabet"},
    {205, MessageKind::Warning, "Character is already in the alphabet: %s"},
    {206, MessageKind::Error, "No value given for NULL keyword"},
    {207, MessageKind::Error, "Value given for NULL symbol was already declared as alphabetic: %s"},
    {208, MessageKind::Error, "The NULL symbol has already been defined"},
    {209, MessageKind::Error, "Value given for NULL symbol was already declared for ANY"},
    {210, MessageKind::Error, "Value given for NULL symbol was already declared for BOUNDARY"},
    {211, MessageKind::Error, "No value given for ANY keyword"},
    {212, MessageKind::Error, "Value given for ANY symbol was already declared as alphabetic: %s"},
    {213, MessageKind::Error, "The ANY symbol has already been defined"},
    {214, MessageKind::Error, "Value given for ANY symbol was already declared for NULL"},
    {215, MessageKind::Error, "Value given for ANY symbol was already declared for BOUNDARY"},
    {216, MessageKind::Error, "No value given for BOUNDARY keyword"},
    {217, MessageKind::Error, "Value given for BOUNDARY symbol was already declared as alphabetic: %s"},
    {218, MessageKind::Error, "The BOUNDARY symbol has already been defined"},
    {219, MessageKind::Error, "Value given for BOUNDARY symbol was already declared for NULL"},
    {220, MessageKind::Error, "Value given for BOUNDARY symbol was already declared for ANY"},
    {221, MessageKind::Error, "Subset name not given"},
    {222, MessageKind::Error, "Subset name %s is not unique"},
    {223, MessageKind::Error, "Subset %s contains no members"},
    {224, MessageKind::Error, "Subset %s contains a nonalphabetic character: %s"},
    {225, MessageKind::Warning, "Subset %s already contains %s"},
    {226, MessageKind::Error, "Invalid keyword: %s"},
    {227, MessageKind::Warning, "ANY symbol not defined"},
    {228, MessageKind::Warning, "NULL symbol not defined"},
    {229, MessageKind::Error, "BOUNDARY symbol not defined"},
    {230, MessageKind::Warning, "Missing closing delimiter for the name of a rule: %s"},
    {231, MessageKind::Error, "Invalid number of rows: %s"},
    {232, MessageKind::Error, "Invalid number of columns: %s"},
    {233, MessageKind::Error, "Invalid state number: %s"},
    {234, MessageKind::Error, "Expected final (:) or nonfinal (.) state indicator: %s"},
    {235, MessageKind::Error, "State table entry out of range: %s"},
    {236, MessageKind::Error, "Lexical character not in alphabet: %s"},
    {237, MessageKind::Error, "Surface character not in alphabet: %s"},
    {238, MessageKind::Error, "Nonnumeric character in state table: %s"},
    {239, MessageKind::Error, "Rule number %d, column %d pairs a BOUNDARY symbol with something else: %s:%s"},
    {240, MessageKind::Warning, "No feasible pairs for this set of rules"},
    {241, MessageKind::Warning, "RULE %d (%s) - %s:%s specified by both columns %d (%s:%s) and %d (%s:%s)"},
    {242, MessageKind::Warning, "RULE %d (%s) - %s:%s not specified by any column"},
    {243, MessageKind::Error, "Rule number %d, column %d pairs two NULL symbols: %s:%s"},
    {244, MessageKind::Error, "Too many different characters in the rules file"},
    {245, MessageKind::Warning, "Symbol is already declared: %s"},
    {246, MessageKind::Error, "A rules file that declares SYMBOLS must be UTF-8"},
    // Lexicon file reader.
    {300, MessageKind::Error, "Lexicon file could not be opened: %s"},
    {301, MessageKind::Error, "No data in lexicon file %s"},
    {302, MessageKind::Error, "Missing alternation name"},
    {303, MessageKind::Warning, "Empty alternation definition: %s"},
    {304, MessageKind::Warning, "Adding to existing alternation %s"},
    {305, MessageKind::Error, "No lexicon sections in lexicon file %s"},
    {306, MessageKind::Error, "Missing lexicon name"},
    {307, MessageKind::Warning, "Lexicon section %s is not listed as a member of any alternations"},
    {308, MessageKind::Error, "Expected continuation class or BOUNDARY symbol for %s"},
    {309, MessageKind::Error, "Invalid continuation class %s for %s"},
    {310, MessageKind::Error, "Expected gloss element for %s"},
    {311, MessageKind::Error, "Invalid gloss element %s for %s"},
    {312, MessageKind::Error, "Form contains character not in alphabet: %s"},
    {313, MessageKind::Error, "INITIAL lexicon not found"},
    {314, MessageKind::Error, "Cannot nest lexicon INCLUDE files"},
    {315, MessageKind::Error, "Missing INCLUDE filename"},
    {316, MessageKind::Error, "Lexicon INCLUDE file could not be opened: %s"},
    {317, MessageKind::Error, "Invalid lexicon file keyword: %s"},
    {318, MessageKind::Error, "Lexicon line is not valid UTF-8"},
    {330, MessageKind::Error, "Invalid lexc file keyword: %s"},
    {331, MessageKind::Warning, "Definitions are not supported; the section is skipped"},
    {332, MessageKind::Warning, "Regular-expression entries are not supported; the entry is skipped"},
    {333, MessageKind::Warning, "Lexicon %s is used but not defined; the entries that lead to it are skipped"},
    {334, MessageKind::Error, "Root lexicon not found"},
    {335, MessageKind::Error, "Missing lexicon name"},
    {336, MessageKind::Error, "Quoted string is not closed"},
    {337, MessageKind::Error, "Entry not ended by ;"},
    {338, MessageKind::Error, "Invalid entry: expected [upper[:lower]] continuation ;"},
    {339, MessageKind::Warning, "Entry skipped: its lexical form has a character not in the alphabet: %s"},
    {340, MessageKind::Error, "Flag diacritics need more than %d copies of the lexicons"},
    {341, MessageKind::Warning, "Characters added to the alphabet, each paired with itself: %s"},
    // Pairs comparison.
    {400, MessageKind::Warning, "Surface form not found in pairs comparison file"},
    {401, MessageKind::Error, "Comparison file line is not valid UTF-8"},
    // twolc rules: reading and compiling.
    {501, MessageKind::Error, "Expected %s in the twolc rules, found %s"},
    {502, MessageKind::Error, "Not supported in twolc rules: %s"},
    {503, MessageKind::Error, "The pair set %s is empty: no feasible pair matches it"},
    {504, MessageKind::Error, "The centre of rule \"%s\" is not a pair or a set of pairs"},
    {506, MessageKind::Warning, "Left-arrow conflict between %s and %s, for example in the context %s"},
    {509, MessageKind::Error, "The variables of rule \"%s\" are matched but have value lists of different lengths"},
    // Engine: rule stepping, recognizer, and the loop guard of both searches.
    {800, MessageKind::Error, "Form [ %s ] contains character not in alphabet: %s"},
    {801, MessageKind::Error, "RULE %d is invalid - input %s:%s is not specified by any column"},
    {802, MessageKind::Error, "Invalid lexicon for recognizer"},
    {803, MessageKind::Error, "Lexicon section %s is empty"},
    {804, MessageKind::Error, "Cannot recognize forms without a lexicon"},
    {805, MessageKind::Warning,
     "Search for [ %s ] repeats a loop that consumes no input; repeated loops are not followed"},
    {806, MessageKind::Warning, "Search for [ %s ] stopped at %d results; the rest are not shown"},
    // Memory.
    {900, MessageKind::Error, "Out of memory"},
};

thread_local long errors_on_this_thread = 0;

void write_head(const MessageRecord& record, int code, const Place& where) {
  if (record.kind == MessageKind::Error) {
    print_screen("\nERROR %03d", code);
  } else {
    print_screen("\nWARNING %03d", code);
  }
  if (where.line) {
    print_screen(" on line %ld", *where.line);
    if (where.file != nullptr) print_screen(" of %s", where.file);
  } else if (where.file != nullptr) {
    print_screen(" in %s", where.file);
  }
  write_screen(":\n    ");
}

}  // namespace

std::span<const MessageRecord> message_catalogue() { return kCatalogue; }

const MessageRecord* find_message(int code) {
  auto it = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), code,
                             [](const MessageRecord& r, int c) { return r.code < c; });
  if (it == std::end(kCatalogue) || it->code != code) return nullptr;
  return &*it;
}

void report_message(int code, Place where, ...) {
  const MessageRecord* record = find_message(code);
  if (record == nullptr) std::abort();  // a programming error: every code is catalogued
  write_head(*record, code, where);
  va_list args;
  va_start(args, where);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  vprint_screen(record->format, args);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  va_end(args);
  write_screen(record->kind == MessageKind::Error ? "\n\n" : "\n");
  if (record->kind == MessageKind::Error) ++errors_on_this_thread;
}

long errors_reported() { return errors_on_this_thread; }

void fatal_out_of_memory() {
  report_message(900, no_place());
  flush_output();
  std::exit(2);
}

}  // namespace veldarin
