// JSON lines for the pipeline modes: the tab-separated record of one input
// turned into one JSON object, so that scripts read results without parsing
// columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldarin {

// `text` as a JSON string, quotes included. With `utf8` false the text is
// bytes of a one-byte character set, and bytes from 0x80 up are written as
// \u0080 to \u00ff; with `utf8` true well-formed UTF-8 is kept and every
// other byte from 0x80 up is written as \ufffd.
std::string json_string(std::string_view text, bool utf8);

// The messages of `screen` (what the program wrote to the screen while it
// processed one input): one string for each ERROR or WARNING, its lines
// joined with single blanks, e.g. "ERROR 800: Form [ x ] contains ...".
std::vector<std::string> screen_messages(std::string_view screen);

// One JSON object and a newline for the `record` of `input`: its lines
// "input<TAB>field<TAB>field..." (a line "input<TAB>" alone: no results;
// empty lines ignored) become {"input":..., "results":[{name:field,...}],
// "messages":[...]}, the fields named by `names` in order.
std::string json_record(std::string_view input, std::string_view record, const std::vector<std::string>& names,
                        std::string_view screen, bool utf8);

}  // namespace veldarin
