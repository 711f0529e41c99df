// Tab completion at the command prompt.
#include "shell/completion.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "commands/settings.h"
#include "lexicon/lexicon.h"
#include "rules/language.h"
#include "support/line_reader.h"
#include "words/keywords.h"

namespace veldarin {
namespace {

// What the word being completed stands for.
enum class WordKind { Nothing, Keyword, FileName, Sublexicon };

// The files offered first for a file name: those of a type of `types`, and
// folders; the others only when none of these fits.
enum class FileTypes { Any, Rules, Lexicon };

struct WordSlot {
  WordKind kind = WordKind::Nothing;
  KeywordTable table;  // for a keyword
  FileTypes types = FileTypes::Any;
};

WordSlot keyword_of(KeywordTable table) { return {WordKind::Keyword, table}; }
constexpr WordSlot kFileName{WordKind::FileName, {}};
constexpr WordSlot kNothing{};
constexpr WordSlot kSublexiconName{WordKind::Sublexicon, {}};


// The code of `word` in `table` (exact or unique prefix), or a LOOKUP_ value.
int code_of(const std::string& word, KeywordTable table) {
  std::string folded = word;
  if (folded.find('?') != std::string::npos) return LOOKUP_INVALID;
  return lookup_keyword(folded.data(), table, nullptr);
}

// LOAD RULES and LOAD LEXICON offer the files of their kind first.
WordSlot file_slot_after_load(const std::vector<std::string>& words) {
  switch (code_of(words[1], load_table)) {
    case KW_RULES: return {WordKind::FileName, {}, FileTypes::Rules};
    case KW_LEXICON: return {WordKind::FileName, {}, FileTypes::Lexicon};
    default: return kFileName;
  }
}

// The keyword table that the first word after the command word comes from.
KeywordTable keywords_after(int command) {
  switch (command) {
    case KW_COMPARE: return compare_table;
    case KW_FILE: return file_table;
    case KW_LIST: return list_table;
    case KW_LOAD: return load_table;
    case KW_SET: return set_table;
    case KW_SHOW: return show_table;
    default: return {};
  }
}

WordSlot slot_after_set(const std::vector<std::string>& words, std::size_t index) {
  if (index != 2) return kNothing;
  switch (code_of(words[1], set_table)) {
    case KW_LIMIT: case KW_TIMING: case KW_TRACING: case KW_VERBOSE:
      return keyword_of(on_off_table);
    default:
      return kNothing;
  }
}

WordSlot slot_after_file(const std::vector<std::string>& words, std::size_t index) {
  if (code_of(words[1], file_table) == KW_COMPARE) {
    if (index == 2) return keyword_of(compare_table);
    return index == 3 ? kFileName : kNothing;
  }
  return index <= 3 ? kFileName : kNothing;
}

WordSlot slot_after_help(const std::vector<std::string>& words, std::size_t index) {
  if (index == 1) return keyword_of(command_table);
  if (index == 2) return keyword_of(keywords_after(code_of(words[1], command_table)));
  return kNothing;
}

// What the word at `index` stands for, after the complete `words` before it.
WordSlot slot_of(const std::vector<std::string>& words, std::size_t index) {
  if (index == 0) return keyword_of(command_table);
  const int command = code_of(words[0], command_table);
  switch (command) {
    case KW_TAKE: case KW_LOG: case KW_EDIT:
      return index == 1 ? kFileName : kNothing;
    case KW_LOAD:
      if (index == 1) return keyword_of(load_table);
      return index == 2 ? file_slot_after_load(words) : kNothing;
    case KW_COMPARE:
      if (index == 1) return keyword_of(keywords_after(command));
      return index == 2 ? kFileName : kNothing;
    case KW_FILE:
      return index == 1 ? keyword_of(file_table) : slot_after_file(words, index);
    case KW_SET:
      return index == 1 ? keyword_of(set_table) : slot_after_set(words, index);
    case KW_LIST: case KW_SHOW:
      if (index == 1) return keyword_of(keywords_after(command));
      return command == KW_SHOW && index == 2 && code_of(words[1], show_table) == KW_LEXICON ? kSublexiconName
                                                                                             : kNothing;
    case KW_HELP:
      return slot_after_help(words, index);
    default:
      return kNothing;
  }
}

bool all_capitals(std::string_view word) {
  bool any = false;
  for (const char c : word) {
    if (c >= 'a' && c <= 'z') return false;
    any = any || (c >= 'A' && c <= 'Z');
  }
  return any;
}

std::string in_capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::vector<std::string> keyword_candidates(KeywordTable table, std::string_view typed) {
  std::string folded(typed);
  fold_to_lower(folded.data());
  const bool capitals = all_capitals(typed);
  std::vector<std::string> found;
  for (const KeywordEntry& entry : table) {
    if ((entry.hidden & 1u) != 0 || !std::string_view(entry.word).starts_with(folded)) continue;
    found.push_back(capitals ? in_capitals(entry.word) : std::string(entry.word));
  }
  return found;
}

bool is_folder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The entries of the folder part of `typed` whose names begin with its last
// part, each as the whole word (folder part included), folders ending in "/".
std::vector<std::string> file_candidates(std::string_view typed) {
  const std::size_t slash = typed.rfind('/');
  const std::string folder(slash == std::string_view::npos ? "" : typed.substr(0, slash + 1));
  const std::string_view start = typed.substr(folder.size());
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  std::vector<std::string> found;
  if (!dir) return found;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == ".." || !name.starts_with(start)) continue;
    if (name.starts_with('.') && !start.starts_with('.')) continue;
    std::string word = folder + std::string(name);
    if (is_folder(word)) word += '/';
    found.push_back(std::move(word));
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool has_type(std::string_view name, FileTypes types) {
  switch (types) {
    case FileTypes::Rules: return name.ends_with(".rul") || name.ends_with(".twol");
    case FileTypes::Lexicon: return name.ends_with(".lex") || name.ends_with(".lexc");
    case FileTypes::Any: return true;
  }
  return true;
}

// The folders and files of `types` among `found`, or all of them when there
// are none such.
std::vector<std::string> preferred_files(std::vector<std::string> found, FileTypes types) {
  std::vector<std::string> preferred;
  for (const std::string& word : found) {
    if (word.ends_with('/') || has_type(word, types)) preferred.push_back(word);
  }
  return preferred.empty() ? found : preferred;
}

// The names of the loaded sublexicons that begin with `typed`, sorted.
std::vector<std::string> sublexicon_candidates(std::string_view typed) {
  std::vector<std::string> found;
  const Language& current = language();
  if (!current.lexicon) return found;
  for (const Sublexicon& sublexicon : current.lexicon->sublexicons) {
    if (std::string_view(sublexicon.name).starts_with(typed)) found.push_back(sublexicon.name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::size_t shared_length(const std::vector<std::string>& words) {
  std::size_t length = words.front().size();
  for (const std::string& word : words) {
    std::size_t n = 0;
    while (n < length && n < word.size() && word[n] == words.front()[n]) ++n;
    length = n;
  }
  return length;
}

// The words of `typed` before the last one, and the last one (empty after a
// blank).
std::vector<std::string> split_words(std::string_view typed, std::string_view& last) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < typed.size() && is_white(static_cast<unsigned char>(typed[at]))) ++at;
    std::size_t end = at;
    while (end < typed.size() && !is_white(static_cast<unsigned char>(typed[end]))) ++end;
    if (end == typed.size()) {
      last = typed.substr(at);
      return words;
    }
    words.emplace_back(typed.substr(at, end - at));
    at = end;
  }
}

}  // namespace

Completion complete_command_line(std::string_view typed) {
  std::string_view last;
  const std::vector<std::string> words = split_words(typed, last);
  const WordSlot slot = slot_of(words, words.size());
  std::vector<std::string> candidates;
  if (slot.kind == WordKind::Keyword) candidates = keyword_candidates(slot.table, last);
  if (slot.kind == WordKind::FileName) candidates = preferred_files(file_candidates(last), slot.types);
  if (slot.kind == WordKind::Sublexicon) candidates = sublexicon_candidates(last);
  Completion completion;
  if (candidates.empty()) return completion;
  const std::size_t shared = shared_length(candidates);
  // Letters already typed keep their case; only what follows is inserted.
  if (shared > last.size()) completion.insert = candidates.front().substr(last.size(), shared - last.size());
  if (candidates.size() == 1) {
    if (!candidates.front().ends_with('/')) completion.insert += ' ';
    return completion;
  }
  completion.choices = std::move(candidates);
  return completion;
}

}  // namespace veldarin
