// The lexicon file reader: ALTERNATION declarations, LEXICON sections of
// entry lines, and one level of INCLUDE. The lexicon is built aside and only
// handed to the language when the whole file has been read, so a failure or
// an interrupt at any point leaves no lexicon behind.
#include "lexicon/lexicon_reader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "lexicon/lexicon.h"
#include "support/file_handle.h"
#include "support/file_names.h"
#include "support/input_files.h"
#include "support/interrupt.h"
#include "support/line_reader.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

bool is_keyword(const char* word) {
  return word != nullptr &&
         (std::strcmp(word, "ALTERNATION") == 0 || std::strcmp(word, "LEXICON") == 0 ||
          std::strcmp(word, "INCLUDE") == 0 || std::strcmp(word, "END") == 0);
}

bool is_word(const char* word, const char* keyword) {
  return word != nullptr && std::strcmp(word, keyword) == 0;
}

// Returns the next word of `cursor`'s text, ending it with a zero byte, and
// moves the cursor past it; nullptr when only white space is left.
char* split_word(char*& cursor) {
  if (cursor == nullptr) return nullptr;
  char* p = cursor;
  while (*p != '\0' && is_white(static_cast<unsigned char>(*p))) ++p;
  if (*p == '\0') {
    cursor = p;
    return nullptr;
  }
  char* word = p;
  while (*p != '\0' && !is_white(static_cast<unsigned char>(*p))) ++p;
  if (*p != '\0') *p++ = '\0';
  cursor = p;
  return word;
}

// True unless the language reads UTF-8 and a line of `file` is not UTF-8,
// which is then reported with ERROR 318. A file that cannot be read twice
// (a pipe) is not read here: see checks_each_line.
bool lines_are_text(FILE* file, const char* file_name, const Language& language, char comment_char) {
  return !language.characters.is_utf8() || check_utf8_lines(file, file_name, comment_char, 318);
}

// True when the lines of `file` must be checked for UTF-8 as they are read,
// since lines_are_text could not read it ahead.
bool checks_each_line(FILE* file, const Language& language) {
  return language.characters.is_utf8() && std::ftell(file) < 0;
}

// Thrown by next_word at a line that is not UTF-8, after ERROR 318: the
// load ends there, whatever was being read.
struct LineNotText {};

class LexiconFileReader {
 public:
  LexiconFileReader(const char* file_name, FILE* main_file, const Language& language,
                    char comment_char)
      : main_file_(main_file),
        main_name_(file_name),
        language_(language),
        comment_char_(comment_char) {}

  // Reads the whole file; returns the lexicon, or nullptr after reporting.
  std::unique_ptr<Lexicon> read();

 private:
  std::unique_ptr<Lexicon> read_sections();
  FILE* current_file() const { return include_file_ ? include_file_.get() : main_file_; }
  const char* current_name() const { return include_file_ ? include_name_.c_str() : main_name_; }
  Place here() const { return at_line(line_, current_name()); }

  char* next_word();
  char* rest_of_line();
  bool open_include();
  void close_include();
  bool read_alternation_section(char*& ending_word);
  bool read_lexicon_section(char*& ending_word);
  bool read_entry(const char* form, SublexiconIndex sublexicon);
  bool finish();

  FILE* main_file_;          // not owned: load_lexicon closes it
  const char* main_name_;    // the caller's file name, used in messages
  FileHandle include_file_;  // the file opened by INCLUDE, at most one
  std::string include_name_; // its completed name
  long line_ = 0;            // line counter of the current file
  long saved_line_ = 0;      // the main file's counter while an include is read
  char* cursor_ = nullptr;   // the rest of the current line, or nullptr
  const Language& language_;
  char comment_char_;
  // Whether each line of the file is checked for UTF-8 as it is read.
  bool main_checks_each_ = checks_each_line(main_file_, language_);
  bool include_checks_each_ = false;
  std::unique_ptr<Lexicon> lexicon_ = std::make_unique<Lexicon>();
};

// Returns the next word of the current file, reading lines as needed, or
// nullptr at its end. Polls for an interrupt once per line.
char* LexiconFileReader::next_word() {
  for (;;) {
    if (char* word = split_word(cursor_)) return word;
    check_interrupt();
    cursor_ = read_line(current_file(), line_, comment_char_);
    if (cursor_ == nullptr) return nullptr;
    if ((include_file_ ? include_checks_each_ : main_checks_each_) && !is_valid_utf8(cursor_)) {
      report_message(318, here());
      throw LineNotText{};
    }
  }
}

// Returns the rest of the current line and leaves nothing on it.
char* LexiconFileReader::rest_of_line() {
  char* rest = cursor_;
  cursor_ = nullptr;
  return rest;
}

// Opens the file named by the word after INCLUDE and makes it current.
bool LexiconFileReader::open_include() {
  if (include_file_) {
    report_message(314, here());
    return false;
  }
  const char* word = next_word();
  if (word == nullptr) {
    report_message(315, here());
    return false;
  }
  std::string name = default_file_name(word, nullptr, ".lex").value_or(word);
  FILE* file = open_input_file(name.c_str());
  if (file == nullptr) {
    report_message(316, here(), name.c_str());
    return false;
  }
  include_file_.reset(file);
  if (!lines_are_text(file, name.c_str(), language_, comment_char_)) return false;
  include_checks_each_ = checks_each_line(file, language_);
  include_name_ = std::move(name);
  saved_line_ = line_;
  line_ = 0;
  cursor_ = nullptr;  // the rest of the INCLUDE line is not read
  return true;
}

// Goes back to the main file, on the line after the include file's name.
void LexiconFileReader::close_include() {
  include_file_.reset();
  include_name_.clear();
  line_ = saved_line_;
  cursor_ = nullptr;
}

std::unique_ptr<Lexicon> LexiconFileReader::read() {
  try {
    return read_sections();
  } catch (const LineNotText&) {
    return nullptr;
  }
}

std::unique_ptr<Lexicon> LexiconFileReader::read_sections() {
  char* word = next_word();
  for (;;) {
    if (word == nullptr || is_word(word, "END")) {
      if (!include_file_) break;
      close_include();
      word = next_word();
    } else if (is_word(word, "ALTERNATION")) {
      if (!read_alternation_section(word)) return nullptr;
    } else if (is_word(word, "LEXICON")) {
      if (!read_lexicon_section(word)) return nullptr;
    } else if (is_word(word, "INCLUDE")) {
      if (!open_include()) return nullptr;
      word = next_word();
    } else {
      report_message(317, here(), word);
      return nullptr;
    }
  }
  if (!finish()) return nullptr;
  return std::move(lexicon_);
}

// The checks made once the main file has ended.
bool LexiconFileReader::finish() {
  if (lexicon_->alternations.empty() && lexicon_->sublexicons.empty()) {
    report_message(301, no_place(), main_name_);
    return false;
  }
  if (lexicon_->sublexicons.empty()) {
    report_message(305, no_place(), main_name_);
    return false;
  }
  lexicon_->alternations.shrink_to_fit();
  lexicon_->sublexicons.shrink_to_fit();
  lexicon_->initial = find_sublexicon("INITIAL", *lexicon_);
  if (lexicon_->initial == kNone) {
    report_message(313, no_place());
    return false;
  }
  freeze_lexicon(*lexicon_);
  return true;
}

// Reads an alternation's name and members; hands back the word that ended it.
bool LexiconFileReader::read_alternation_section(char*& ending_word) {
  const char* name = next_word();
  if (name == nullptr || is_keyword(name)) {
    report_message(302, here());
    return false;
  }
  bool added = false;
  const AlternationIndex index = add_alternation(name, *lexicon_, added);
  if (!added) report_message(304, in_file(current_name()), name);
  char* word = next_word();
  for (; word != nullptr && !is_keyword(word); word = next_word()) {
    const SublexiconIndex member = add_sublexicon(word, *lexicon_);
    lexicon_->alternations[index].members.push_back(member);
  }
  Alternation& alternation = lexicon_->alternations[index];
  if (alternation.members.empty()) {
    report_message(303, here(), alternation.name.c_str());
  } else {
    alternation.members.shrink_to_fit();
  }
  ending_word = word;
  return true;
}

// Reads a sublexicon's name and entry lines; hands back the word that ended it.
bool LexiconFileReader::read_lexicon_section(char*& ending_word) {
  const char* name = next_word();
  if (name == nullptr || is_keyword(name)) {
    report_message(306, here());
    return false;
  }
  SublexiconIndex sublexicon = find_sublexicon(name, *lexicon_);
  if (sublexicon == kNone) {
    if (std::strcmp(name, "INITIAL") != 0) report_message(307, here(), name);
    sublexicon = add_sublexicon(name, *lexicon_);
  }
  for (;;) {
    char* form = next_word();
    if (form == nullptr || is_keyword(form)) {
      ending_word = form;
      return true;
    }
    if (!read_entry(form, sublexicon)) return false;
  }
}

// Reads the continuation class and gloss that follow `form` on its line and
// files the entry.
bool LexiconFileReader::read_entry(const char* form, SublexiconIndex sublexicon) {
  const CharacterTable& characters = language_.characters;
  std::string codes;
  std::string unknown;
  if (characters.encode(form, codes, &unknown) != TextCheck::Ok) {
    report_message(312, here(), unknown.c_str());
    return false;
  }
  for (const char ch : codes) {
    const auto c = static_cast<unsigned char>(ch);
    if (!language_.is_alphabetic(c) && !language_.is_null(c)) {
      report_message(312, here(), std::string(characters.spelling(c)).c_str());
      return false;
    }
  }
  const char* continuation = split_word(cursor_);
  if (continuation == nullptr || is_keyword(continuation)) {
    report_message(308, here(), form);
    return false;
  }
  AlternationIndex alternation = find_alternation(continuation, *lexicon_);
  std::string continuation_codes;
  characters.encode(continuation, continuation_codes);
  const bool is_boundary = continuation_codes.size() == 1 &&
                           language_.is_boundary(static_cast<unsigned char>(continuation_codes[0]));
  if (alternation == kNone && !is_boundary) {
    report_message(309, here(), continuation, form);
    return false;
  }
  char* element = rest_of_line();
  while (element != nullptr && is_white(static_cast<unsigned char>(*element))) ++element;
  if (element == nullptr || *element == '\0') {
    report_message(310, here(), form);
    return false;
  }
  const char* closing = std::strchr(element + 1, *element);
  if (closing == nullptr) {
    report_message(311, here(), element, form);
    return false;
  }
  Lexicon& lexicon = *lexicon_;
  lexicon.entries.push_back(
      LexicalEntry{codes, alternation, std::string(element + 1, static_cast<std::size_t>(closing - element - 1)), kNone});
  const auto entry = static_cast<EntryIndex>(lexicon.entries.size() - 1);
  Sublexicon& target = lexicon.sublexicons[sublexicon];
  target.root = insert_form(lexicon, target.root, codes, entry, append_entry, kMaxTreeDepth);
  return true;
}

}  // namespace

int load_lexicon(const char* file_name, Language& language, char comment_char) {
  FileHandle main_file(open_input_file(file_name));
  if (!main_file) {
    report_message(300, no_place(), file_name);
    return -1;
  }
  print_screen("Lexicon being loaded from %s\n", file_name);
  flush_output();  // the user sees which file is read while a long load runs
  language.lexicon.reset();
  if (!lines_are_text(main_file.get(), file_name, language, comment_char)) return -1;
  LexiconFileReader reader(file_name, main_file.get(), language, comment_char);
  std::unique_ptr<Lexicon> lexicon = reader.read();
  if (!lexicon) return -1;
  lexicon->characters = language.characters;
  lexicon->null_symbol = language.null_symbol;
  language.lexicon = std::move(lexicon);
  return 0;
}

}  // namespace veldarin
