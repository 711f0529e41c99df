// A small language whose rules declare characters of several letters, shared
// by the transcripts of symbols and of lexc lexicons and by the lexc reader's
// fuzz driver.
#pragma once

namespace veldarin::testing {

// The archiphoneme {A} is a after a back vowel and e after a front one; the
// suffix boundary > and the clitic boundary >> are not written, so >>> is
// >> followed by >. The semicolon is a character of its own.
inline const char* const kSymbolRules =
    "; symbols of several characters\n"
    "SYMBOLS {A} > >> %;\n"
    "ALPHABET a e i k t l r p {A} > >> %;\n"
    "NULL 0\n"
    "ANY @\n"
    "BOUNDARY #\n"
    "SUBSET Front e i\n"
    "RULE \"pairs\" 1 14\n"
    " a e i k t l r p {A} {A} > >> %; @\n"
    " a e i k t l r p a   e   0 0  %; @\n"
    " 1: 1 1 1 1 1 1 1 1 1 1 1 1 1  1\n"
    "RULE \"{A} harmony\" 2 5\n"
    " Front a {A} {A} @\n"
    " @     @ a   e   @\n"
    " 1: 2 1 1 0 1\n"
    " 2: 2 1 0 2 2\n"
    "END\n";

}  // namespace veldarin::testing
