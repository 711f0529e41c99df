// LIST LEXICON and SHOW LEXICON. Both write to the screen only.
#include "commands/lexicon_listing.h"

#include <string>

#include "commands/settings.h"
#include "lexicon/lexicon.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

// Writes one line per entry of the list starting at `first_entry`: the form
// right-aligned in 11 columns, the gloss in quotes, and the continuation's
// member sublexicons (or the BOUNDARY symbol) in braces.
void print_lexicon_entries(const Lexicon& lexicon, EntryIndex first_entry, const Language& lang) {
  const CharacterTable& characters = lang.characters;
  constexpr std::size_t kFormColumns = 11;
  for (EntryIndex e = first_entry; e != kNone; e = lexicon.entry(e).next) {
    const LexicalEntry& entry = lexicon.entry(e);
    const std::size_t width = characters.width(entry.form);
    std::string line(width < kFormColumns ? kFormColumns - width : 0, ' ');
    characters.append_spelled(line, entry.form);
    write_screen(line);
    print_screen("   \"%s\"   { ", entry.gloss.c_str());
    if (entry.continuation == kNone) {
      write_screen(characters.spelling(lang.boundary_symbol));
      write_screen(" ");
    } else {
      for (SublexiconIndex member : lexicon.alternations[entry.continuation].members) {
        print_screen("%s ", lexicon.sublexicons[member].name.c_str());
      }
    }
    write_screen("}\n");
  }
}

}  // namespace

void list_lexicon() {
  const Lexicon* lexicon = language().lexicon.get();
  if (lexicon == nullptr || lexicon->sublexicons.empty()) return;
  write_screen("\n");
  for (const Sublexicon& sublexicon : lexicon->sublexicons) {
    print_screen("    %s\n", sublexicon.name.c_str());
  }
  write_screen("\n");
}

void show_lexicon(const char* name) {
  if (name == nullptr) {
    report_message(104, no_place(), "SHOW LEXICON");
    return;
  }
  const Language& lang = language();
  const Lexicon* lexicon = lang.lexicon.get();
  const SublexiconIndex found = lexicon == nullptr ? kNone : find_sublexicon(name, *lexicon);
  if (found == kNone) {
    report_message(107, no_place(), "SHOW LEXICON", name);
    return;
  }
  write_screen("\n");
  walk_entries(*lexicon, lexicon->sublexicons[found].root, [&](EntryIndex first_entry) {
    print_lexicon_entries(*lexicon, first_entry, lang);
  });
  write_screen("\n");
}

}  // namespace veldarin
