// Writing compiled twolc rules as a VELDARIN rules file: the alphabet, the
// special symbols, a first rule naming every feasible pair, then one table
// per twolc rule whose columns are the classes of pairs it treats alike.
#pragma once

#include <optional>
#include <string>

#include "notation/twolc_compiler.h"

namespace veldarin::twolc {

// Returns the rules text for `grammar` (compiled from `file_name`), to be
// read with comment character `comment_char`.
std::optional<std::string> rules_text(const CompiledGrammar& grammar, const char* file_name,
                                      char comment_char);

}  // namespace veldarin::twolc
