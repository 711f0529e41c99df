// What every fuzz driver shares: a private working folder, quiet and
// buffered screen output, and the input written to a file for the readers,
// which take file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veldarin::fuzz {

// Once per process: moves into a fresh temporary folder holding copies of
// the examples (so that files the input names or creates stay there), reads
// standard input from /dev/null (so that no sub-prompt waits) and buffers the
// screen output.
void prepare_process();

// Empties the working folder and puts the example files (english.rul,
// english.lex ...) in it, so that every run finds the same files.
void restore_working_folder();

// Writes `bytes` to `name` in the working folder; returns the name.
std::string write_input_file(const char* name, std::string_view bytes);

// True when `bytes` holds a "/": such an input could name files outside the
// working folder (and the command loop could write to them), so it is skipped.
bool names_outside_paths(std::string_view bytes);

// The bytes of a fuzz input as text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace veldarin::fuzz
