// The program's word splitter.
#include "words/tokenizer.h"

#include <cstring>

namespace veldarin {
namespace {

// This position is shared by every caller, so starting on a new text abandons the one in progress.
char* saved_position = nullptr;  // where the next call continues, or nullptr

// strchr finds a zero byte as the delimiter string's terminator, so the end of the text must be
// excluded here or the skipping would run past it.
bool is_delimiter(char c, const char* delimiters) {
  return c != '\0' && std::strchr(delimiters, c) != nullptr;
}

}  // namespace

char* next_token(char* text, const char* delimiters) {
  if (text != nullptr) saved_position = text;
  if (saved_position == nullptr || *saved_position == '\0') return nullptr;
  if (delimiters == nullptr) {
    char* rest = saved_position;
    saved_position = nullptr;
    return rest;
  }
  char* p = saved_position;
  while (is_delimiter(*p, delimiters)) ++p;
  if (*p == '\0') {
    saved_position = p;
    return nullptr;
  }
  char* word = p;
  while (*p != '\0' && !is_delimiter(*p, delimiters)) ++p;
  if (*p != '\0') {
    *p = '\0';
    saved_position = p + 1;
  } else {
    saved_position = p;
  }
  return word;
}

}  // namespace veldarin
