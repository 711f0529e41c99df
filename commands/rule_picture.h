// Pictures of rules: a rule's automaton as Graphviz DOT text, and SHOW RULE
// n DOT, which writes it to the screen or to a file, with an SVG picture
// beside the file where Graphviz's dot program is installed.
#pragma once

#include <string>

namespace veldarin {

struct Language;  // rules/language.h

// The DOT text of rule `number` (from 1) of `language`: one node per state,
// final states drawn double, an arrow from a point into state 1, and one
// edge for each pair of states that some columns join, labelled with those
// columns' headers (pair classes as the rules file writes them), separated
// by commas. Transitions to state 0 (rejection) are left out.
std::string rule_dot(int number, const Language& language);

// SHOW RULE <number> DOT [<file>]: the DOT text on the screen, or written to
// <file>; then, where dot is installed, an SVG picture written beside it
// (the file's name with its type replaced by .svg).
void show_rule_picture(int number, const char* file);

}  // namespace veldarin
