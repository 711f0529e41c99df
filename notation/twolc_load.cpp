// Compiling twolc files at load, with a cache of the compiled rules text
// keyed by a hash of the source, the compiler version and the comment
// character. The cache is written safely (a private temporary file renamed
// into place, no symbolic link followed) and a cache that cannot be read or
// written only costs a compilation.
#include "notation/twolc_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "notation/twolc_compiler.h"
#include "notation/twolc_grammar.h"
#include "notation/twolc_tables.h"
#include "rules/rules_reader.h"
#include "support/file_handle.h"
#include "support/input_files.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Changes whenever the compiler's output for some source may change.
constexpr const char* kCompilerVersion = "twolc-compiler-4";

bool ends_with(const std::string& text, const char* suffix) {
  const std::size_t length = std::strlen(suffix);
  return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> read_file(const char* file_name) {
  FileHandle file(open_input_file(file_name));
  if (!file) return std::nullopt;
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  if (std::ferror(file.get())) return std::nullopt;
  return text;
}

// Two 64-bit FNV-1a hashes with different offsets, as 32 hex digits.
std::string content_key(const std::string& source, char comment_char) {
  std::uint64_t first = 14695981039346656037ull;
  std::uint64_t second = 0x84222325cbf29ce4ull;
  auto mix = [&](unsigned char byte) {
    first = (first ^ byte) * 1099511628211ull;
    second = (second ^ byte) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
  };
  for (const char c : std::string(kCompilerVersion) + '\0' + comment_char + '\0' + source) {
    mix(static_cast<unsigned char>(c));
  }
  char key[33];
  std::snprintf(key, sizeof key, "%016llx%016llx", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(second));
  return key;
}

// Makes `folder` and its parent when missing; true when it is then a real
// folder (not a symbolic link) of this user.
bool prepare_folder(const std::string& folder) {
  const std::size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) mkdir(folder.substr(0, slash).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  struct stat status {};
  return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == geteuid();
}

std::optional<std::string> read_cached(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string text;
  char buffer[65536];
  ssize_t got = 0;
  while ((got = read(descriptor, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  close(descriptor);
  if (got < 0) return std::nullopt;
  return text;
}

void write_cached(const std::string& folder, const std::string& path, const std::string& text) {
  std::string temporary = folder + "/.twolc-XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t put = write(descriptor, text.data() + written, text.size() - written);
    if (put <= 0) break;
    written += static_cast<std::size_t>(put);
  }
  const bool complete = written == text.size() && close(descriptor) == 0;
  if (!complete || rename(temporary.c_str(), path.c_str()) != 0) unlink(temporary.c_str());
}

std::optional<std::string> compile_source(const std::string& source, const char* file_name,
                                          char comment_char) {
  const std::optional<twolc::Grammar> grammar = twolc::read_twolc(source, file_name);
  if (!grammar) return std::nullopt;
  const std::optional<twolc::CompiledGrammar> compiled = twolc::compile_twolc(*grammar, file_name);
  if (!compiled) return std::nullopt;
  return twolc::rules_text(*compiled, file_name, comment_char);
}

}  // namespace

bool is_twolc_file_name(const char* file_name) {
  const std::string name(file_name);
  return ends_with(name, ".twol") || ends_with(name, ".twolc");
}

std::string twolc_cache_folder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/veldarin";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.cache/veldarin";
  return "";
}

std::optional<std::string> twolc_rules_text(const char* file_name, char comment_char) {
  const std::optional<std::string> source = read_file(file_name);
  if (!source) {
    report_message(200, no_place(), file_name);
    return std::nullopt;
  }
  const std::string folder = twolc_cache_folder();
  const bool cache_usable = !folder.empty() && prepare_folder(folder);
  const std::string path = folder + "/" + content_key(*source, comment_char) + ".rul";
  if (cache_usable) {
    if (std::optional<std::string> cached = read_cached(path)) return cached;
  }
  std::optional<std::string> text = compile_source(*source, file_name, comment_char);
  if (text && cache_usable) write_cached(folder, path, *text);
  return text;
}

int load_rules_any(const char* file_name, Language& language, char comment_char) {
  if (!is_twolc_file_name(file_name)) return load_rules(file_name, language, comment_char);
  // As for a rules file, a file that cannot be opened is reported alone.
  if (!FileHandle(open_input_file(file_name))) {
    free_rules(language);
    report_message(200, no_place(), file_name);
    return -1;
  }
  print_screen("Rules being loaded from %s\n", file_name);
  flush_output();
  free_rules(language);
  const std::optional<std::string> text = twolc_rules_text(file_name, comment_char);
  if (!text) return -1;
  return load_rules_text(*text, file_name, language, comment_char);
}

}  // namespace veldarin
