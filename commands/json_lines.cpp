// JSON lines.
#include "commands/json_lines.h"

#include <cstdio>

namespace veldarin {
namespace {

// Splits at every `separator` and keeps empty parts, so "a\t" gives "a" and "", and a text without
// a separator gives one part. The last part comes from substr(0, npos), which takes the rest of
// the text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Blanks and tabs go from both ends, but a carriage return only from the end, so lines with CRLF
// endings lose their CR.
std::string_view stripped(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The length of the UTF-8 sequence that starts `text`, or 0 when its lead
// or continuation bytes are wrong. (Overlong three- and four-byte forms and
// surrogates pass: the text comes from the program's own tables or from
// lines the UTF-8 checks of the engine have seen.)
std::size_t sequence_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  // A lead of 0xC0 or 0xC1 gives 0, and so does any continuation byte 0x80–0xBF standing alone.
  // For example, lead 0xE2 gives 3 and lead 0xC3 gives 2.
  const std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF5 ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 0;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string json_string(std::string_view text, bool utf8) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char ch = text[at];
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && utf8) {
      // A well-formed sequence is kept; a stray byte becomes U+FFFD, so that
      // the line stays valid JSON.
      const std::size_t length = sequence_length(text.substr(at));
      if (length == 0) {
        out += "\\ufffd";
        continue;
      }
      out.append(text.substr(at, length));
      // The loop's own ++at supplies the last step. A 3-byte sequence at 5 resumes at 8.
      at += length - 1;
      continue;
    }
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20 || c >= 0x80) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out.push_back(ch);
    }
  }
  return out + "\"";
}

std::vector<std::string> screen_messages(std::string_view screen) {
  std::vector<std::string> messages;
  for (const std::string_view raw : split(screen, '\n')) {
    const std::string_view line = stripped(raw);
    if (line.empty()) continue;
    // A line that starts with "ERROR " or "WARNING " opens a new message, and any other line is
    // joined to the last one. A first line of neither kind still opens a message, so no text is
    // dropped.
    if (line.rfind("ERROR ", 0) == 0 || line.rfind("WARNING ", 0) == 0 || messages.empty()) {
      messages.emplace_back(line);
    } else {
      messages.back().append(" ").append(line);
    }
  }
  return messages;
}

std::string json_record(std::string_view input, std::string_view record, const std::vector<std::string>& names,
                        std::string_view screen, bool utf8) {
  std::string out = "{\"input\":" + json_string(input, utf8) + ",\"results\":[";
  bool first = true;
  for (const std::string_view line : split(record, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = split(line, '\t');
    // Field 0 is the input itself, which is already written once under "input". A line that holds
    // only the input, or the input and an empty field, has no results.
    if (fields.size() < 2 || (fields.size() == 2 && fields[1].empty())) continue;
    out += first ? "{" : ",{";
    first = false;
    // Fields beyond `names` are dropped. A field k is named by names[k - 1].
    for (std::size_t k = 1; k < fields.size() && k <= names.size(); ++k) {
      if (k > 1) out += ",";
      out += json_string(names[k - 1], true) + ":" + json_string(fields[k], utf8);
    }
    out += "}";
  }
  out += "],\"messages\":[";
  const std::vector<std::string> messages = screen_messages(screen);
  for (std::size_t k = 0; k < messages.size(); ++k) {
    if (k > 0) out += ",";
    out += json_string(messages[k], utf8);
  }
  return out + "]}\n";
}

}  // namespace veldarin
