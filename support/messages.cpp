// The message catalogue and the diagnostics printer.
#include "support/messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "support/output.h"

namespace veldarin {
namespace {

// The records must stay in ascending code order, since find_message searches them by halving. A
// code added out of order would not be found, and report_message would abort. Codes are grouped by
// hundreds: shell, rules, lexicon, pairs, twolc, engine, workbench and memory. Each format's
// directives must match the arguments that every report_message call for that code passes.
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
    {123, MessageKind::Warning, "Console history could not be saved in %s: %s"},
    {124, MessageKind::Error, "Results could not be written: %s"},
    {125, MessageKind::Warning, "Lexicon %s was read under other rules: these rules do not cover its character %s"},
    {126, MessageKind::Warning, "Only %d of %d threads could be started: %s"},
    {127, MessageKind::Error, "Standard input could not be read: %s"},
    {128, MessageKind::Error, "Input line contains a zero byte"},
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
    {247, MessageKind::Warning,
     "Alphabet character %s is a combining mark: after a letter it composes with, it is part of that letter and never matched alone"},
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
    {505, MessageKind::Error, "The twolc rules declare no symbol: the alphabet is empty"},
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
    {807, MessageKind::Warning, "Search for [ %s ] stopped after %d steps; results may be missing"},
    // The workbench: generation from analyses, pair tests, why-not reports, rule pictures.
    {830, MessageKind::Error, "Cannot generate from analyses without a lexicon"},
    {831, MessageKind::Error, "Lexical form [ %s ] and surface form [ %s ] differ in length"},
    {832, MessageKind::Error, "Expected a lexical form and a surface form"},
    {833, MessageKind::Error, "Pair test line %s of %s: expected [accept|reject] lexical-form surface-form"},
    {834, MessageKind::Error, "Cannot explain forms without a lexicon"},
    {835, MessageKind::Error, "Expected a surface form"},
    {836, MessageKind::Error, "Picture of rule %d could not be written to %s"},
    // Memory.
    {900, MessageKind::Error, "Out of memory"},
};

// Per thread, so each worker counts only the errors it reports itself, and errors_reported gives
// the calling thread's count alone.
thread_local long errors_on_this_thread = 0;
// Set and restored by MessageSinkScope; while it is null, and no capture is active, messages go
// straight to the screen.
thread_local MessageSink* current_sink = nullptr;
// When a capture is active it takes precedence over any sink.
thread_local MessageCapture* message_capture = nullptr;  // set by MessageCapture

// Returns `format` filled with `args`.
std::string filled_text(const char* format, va_list args) {
  // A va_list can be walked only once, so the measuring pass uses a copy and `args` is left for
  // the writing pass.
  va_list measure;
  va_copy(measure, args);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  // With a null buffer vsnprintf returns the length the text would need, not counting the zero, or
  // a negative value on a formatting error.
  const int size = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // The string is sized to the text alone; the zero that vsnprintf writes lands in the string's
  // own terminator slot, which may legally hold zero.
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  // A failed or empty format gives an empty text and leaves `args` unread.
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return text;
}

void write_head(const MessageRecord& record, int code, const Place& where) {
  if (record.kind == MessageKind::Error) {
    print_message("\nERROR %03d", code);
  } else {
    print_message("\nWARNING %03d", code);
  }
  if (where.line) {
    print_message(" on line %ld", *where.line);
    if (where.file != nullptr) print_message(" of %s", where.file);
  } else if (where.file != nullptr) {
    print_message(" in %s", where.file);
  }
  write_message(":\n    ");
}

// Formats `format` with `args` as the screen functions would.
void append_formatted(std::string& out, const char* format, va_list args) {
  // The same two passes as filled_text, appending instead of building a new string.
  va_list again;
  va_copy(again, args);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  const int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (length > 0) {
    const std::size_t start = out.size();
    // One byte more is made room for the zero that vsnprintf always writes, and the following
    // resize drops it again, leaving the text bytes as written.
    out.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, args);
    out.resize(start + static_cast<std::size_t>(length));
  }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

// The whole message as write_head and the text give it, for a sink.
std::string message_text(const MessageRecord& record, int code, const Place& where, va_list args) {
  std::string text;
  // 64 bytes hold the longest piece formatted here, the code or a line number of any long value
  // together with its words.
  char part[64];
  // The heads match write_head byte for byte, so sink output and screen output look the same.
  std::snprintf(part, sizeof part, record.kind == MessageKind::Error ? "\nERROR %03d" : "\nWARNING %03d", code);
  text.append(part);
  if (where.line) {
    std::snprintf(part, sizeof part, " on line %ld", *where.line);
    text.append(part);
    if (where.file != nullptr) text.append(" of ").append(where.file);
  } else if (where.file != nullptr) {
    text.append(" in ").append(where.file);
  }
  text.append(":\n    ");
  // The text follows the head with no ending; the sink receives the ending separately.
  append_formatted(text, record.format, args);
  return text;
}

}  // namespace

// A view of the whole catalogue in code order.
std::span<const MessageRecord> message_catalogue() { return kCatalogue; }

const MessageRecord* find_message(int code) {
  auto it = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), code,
                             [](const MessageRecord& r, int c) { return r.code < c; });
  // lower_bound gives the first record whose code is not below `code`; it is a match only when the
  // codes are equal, so an unknown code between two others gives nullptr.
  if (it == std::end(kCatalogue) || it->code != code) return nullptr;
  return &*it;
}

void report_message(int code, Place where, ...) {
  const MessageRecord* record = find_message(code);
  // Every caller must pass a catalogued code; an unknown one ends the program at once.
  if (record == nullptr) std::abort();  // a programming error: every code is catalogued
  // The error is counted before routing, so captured and sunk errors count just as screen errors
  // do.
  if (record->kind == MessageKind::Error) ++errors_on_this_thread;
  va_list args;
  va_start(args, where);
  // The three destinations are tried in order: capture, then sink, then screen. Each path ends
  // `args` exactly once before returning.
  if (message_capture != nullptr) {
    // A captured record holds the kind, the place's line, the file or an empty text for none, and
    // the filled text without the ERROR or WARNING head.
    message_capture->messages_.push_back({code, record->kind, where.line,
                                          where.file != nullptr ? where.file : "",
                                          filled_text(record->format, args)});
    va_end(args);
    return;
  }
  if (current_sink != nullptr) {
    // The sink receives the whole text, head included, which is what MessageTally compares to
    // merge repeats.
    std::string text = message_text(*record, code, where, args);
    va_end(args);
    // Errors are followed by a blank line, while warnings only end their own line; the same
    // endings are used on the screen path below.
    current_sink->take(code, record->kind, std::move(text), record->kind == MessageKind::Error ? "\n\n" : "\n");
    return;
  }
  // On the screen the head goes first, then the filled format straight from `args`, then the
  // ending.
  write_head(*record, code, where);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  vprint_message(record->format, args);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  va_end(args);
  write_message(record->kind == MessageKind::Error ? "\n\n" : "\n");
}

// The scope saves the sink it replaces and puts it back when it ends, so nested scopes work in
// stack order. This works only when scopes end in reverse order of creation, as automatic objects
// do, and only on the thread that made them.
MessageSinkScope::MessageSinkScope(MessageSink& sink) : previous_(current_sink) { current_sink = &sink; }
MessageSinkScope::~MessageSinkScope() { current_sink = previous_; }

// Repeats are merged by their whole text, head included, so the same message on another line or in
// another file counts as a different entry. index_ maps each text to its position in entries_. The
// first occurrence fixes the code, kind and ending, and first-appearance order is kept.
void MessageTally::take(int code, MessageKind kind, std::string text, std::string_view ending) {
  const auto [place, added] = index_.try_emplace(text, entries_.size());
  if (!added) {
    ++entries_[place->second].count;
    return;
  }
  entries_.push_back(Entry{code, kind, std::move(text), std::string(ending), 1});
}

void MessageTally::write_and_clear() {
  for (const Entry& entry : entries_) {
    write_message(entry.text);
    // The count goes between the text and its ending: three equal warnings print once, followed by
    // "(3 times)" on an indented line.
    if (entry.count > 1) print_message("\n    (%ld times)", entry.count);
    write_message(entry.ending);
  }
  // Both are cleared together because index_ holds positions in entries_; the tally can then
  // collect again.
  entries_.clear();
  index_.clear();
}

// Captures nest like sink scopes, each restoring the one it replaced when it ends, on its own
// thread.
MessageCapture::MessageCapture() : previous_(message_capture) { message_capture = this; }
MessageCapture::~MessageCapture() { message_capture = previous_; }

// Never reset here, so callers compare two readings to learn whether a step reported errors.
long errors_reported() { return errors_on_this_thread; }

void fatal_out_of_memory() {
  // Clearing the sink and the capture sends message 900 down the screen path of report_message.
  current_sink = nullptr;  // the program ends here: no sink would write it
  message_capture = nullptr;
  // On a worker thread the screen is held in memory for later; the program
  // ends now, so the message goes to the screen itself.
  const ScreenRedirect to_the_screen(stderr);
  // Message 900 is an error, so it is counted like any other before the program ends.
  report_message(900, no_place());
  // Every stream is flushed (each waits for a write in progress on another
  // thread, so the results end with a whole record), but nothing is torn
  // down: other threads may still be running.
  std::fflush(nullptr);
  // std::_Exit runs no atexit handlers or static destructors and flushes nothing itself, which is
  // why the flush above comes first; the exit status is 2.
  std::_Exit(2);
}

}  // namespace veldarin
