// The rules file reader's errors and warnings: small broken files, each with
// the exact messages (number, line, file and text) the reader must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rules/rules_test_support.h"

namespace veldarin::testing {
namespace {

// Declares every symbol on lines 1 to 4, so that a RULE starts on line 5.
const std::string kSymbols = "ALPHABET ab\nNULL 0\nANY @\nBOUNDARY #\n";

std::string rule_file(const std::string& rule) { return kSymbols + rule; }

struct Case {
  const char* name;
  std::string file;
  // Each case's name labels its failures through SCOPED_TRACE.
  std::string messages;  // everything after the loading line
};

// Builds error 201, the message for a file that ends too early. The line given is one past the
// last line, so a two-line file reports 3, and an empty file reports 1.
std::string end_of_file(long line, const char* reading) {
  return error_at(201, line, std::string("Unexpected end of rules file: ") + reading);
}

// The file must start with ALPHABET, and the empty-alphabet error names the line of the token that
// ended the alphabet. A missing ANY or NULL is only a warning (227, 228), but a missing BOUNDARY
// is error 229, given after them; warnings given before an error stay in the output.
std::vector<Case> file_structure_errors() {
  return {
      {"empty file", "", end_of_file(1, "nothing in file")},
      {"comments only, reported after the last line", "; one\n   ; two\n",
       end_of_file(3, "nothing in file")},
      {"first token END", "END\n", error_at(202, 1, "Expected ALPHABET keyword")},
      {"first token SUBSET after blank lines", "\n\nSUBSET V a\n",
       error_at(202, 3, "Expected ALPHABET keyword")},
      {"ALPHABET directly followed by END", "ALPHABET END\n",
       error_at(203, 1, "Alphabet contains no members")},
      {"empty alphabet reported on the keyword's line", "ALPHABET\n\nEND\n",
       error_at(203, 3, "Alphabet contains no members")},
      {"alphabet running to the end of the file", "ALPHABET a b\nc d\n",
       end_of_file(3, "reading ALPHABET characters")},
      {"second ALPHABET", "ALPHABET a\nALPHABET b\n", error_at(226, 2, "Invalid keyword: ALPHABET")},
      {"lower-case keyword where a section begins", "ALPHABET a\nBOUNDARY #\nend\n",
       error_at(226, 3, "Invalid keyword: end")},
      {"no special symbols at all", "ALPHABET a\nEND\n",
       warning_without_place(227, "ANY symbol not defined") +
           warning_without_place(228, "NULL symbol not defined") +
           error_without_place(229, "BOUNDARY symbol not defined")},
      {"only BOUNDARY missing", "ALPHABET a\nANY @\nNULL 0\n",
       error_without_place(229, "BOUNDARY symbol not defined")},
      {"warnings before an error stand", "ALPHABET aa\nEND\n",
       warning_at(205, 1, "Character is already in the alphabet: a") +
           warning_without_place(227, "ANY symbol not defined") +
           warning_without_place(228, "NULL symbol not defined") +
           error_without_place(229, "BOUNDARY symbol not defined")},
  };
}

// Each of NULL, ANY and BOUNDARY has five errors, in the blocks 206 to 210, 211 to 215 and 216 to
// 220: no value because a keyword follows, an alphabetic value, a second declaration, and a clash
// with each of the other two. Only a value's first character is compared, the alphabetic test
// comes before the twice test, and a value found on a later line is reported on the keyword's
// line.
std::vector<Case> declaration_errors() {
  return {
      {"NULL at the end of the file", "ALPHABET a\nNULL\n", end_of_file(3, "reading NULL symbol")},
      {"NULL value is a keyword, reported on the keyword's line", "ALPHABET a\nNULL\n; remark\nEND\n",
       error_at(206, 2, "No value given for NULL keyword")},
      {"NULL alphabetic", "ALPHABET a\nNULL a\n",
       error_at(207, 2, "Value given for NULL symbol was already declared as alphabetic: a")},
      {"NULL twice", "ALPHABET a\nNULL 0\nNULL 1\n",
       error_at(208, 3, "The NULL symbol has already been defined")},
      {"alphabetic test before the twice test", "ALPHABET a\nNULL 0\nNULL a\n",
       error_at(207, 3, "Value given for NULL symbol was already declared as alphabetic: a")},
      {"NULL equal to ANY", "ALPHABET a\nANY @\nNULL @\n",
       error_at(209, 3, "Value given for NULL symbol was already declared for ANY")},
      {"NULL equal to BOUNDARY by its first character", "ALPHABET a\nBOUNDARY #\nNULL #x\n",
       error_at(210, 3, "Value given for NULL symbol was already declared for BOUNDARY")},
      {"ANY in a last line without newline", "ALPHABET a\nANY", end_of_file(3, "reading ANY symbol")},
      {"ANY value is a keyword", "ALPHABET a\nANY RULE\n",
       error_at(211, 2, "No value given for ANY keyword")},
      {"ANY alphabetic on the next line", "ALPHABET a\nANY\na\n",
       error_at(212, 2, "Value given for ANY symbol was already declared as alphabetic: a")},
      {"ANY twice", "ALPHABET a\nANY @\nANY %\n",
       error_at(213, 3, "The ANY symbol has already been defined")},
      {"ANY equal to NULL", "ALPHABET a\nNULL 0\nANY 0\n",
       error_at(214, 3, "Value given for ANY symbol was already declared for NULL")},
      {"ANY equal to BOUNDARY", "ALPHABET a\nBOUNDARY #\nANY #\n",
       error_at(215, 3, "Value given for ANY symbol was already declared for BOUNDARY")},
      {"BOUNDARY at the end of the file", "ALPHABET a\nBOUNDARY\n",
       end_of_file(3, "reading BOUNDARY symbol")},
      {"BOUNDARY value is a keyword", "ALPHABET a\nBOUNDARY SUBSET\n",
       error_at(216, 2, "No value given for BOUNDARY keyword")},
      {"BOUNDARY alphabetic by its first character", "ALPHABET a\nBOUNDARY ab\n",
       error_at(217, 2, "Value given for BOUNDARY symbol was already declared as alphabetic: a")},
      {"BOUNDARY twice", "ALPHABET a\nBOUNDARY #\nBOUNDARY $\n",
       error_at(218, 3, "The BOUNDARY symbol has already been defined")},
      {"BOUNDARY equal to NULL", "ALPHABET a\nNULL 0\nBOUNDARY 0\n",
       error_at(219, 3, "Value given for BOUNDARY symbol was already declared for NULL")},
      {"BOUNDARY equal to ANY", "ALPHABET a\nANY @\nBOUNDARY @\n",
       error_at(220, 3, "Value given for BOUNDARY symbol was already declared for ANY")},
  };
}

// Members must be alphabetic when the subset is read, so the NULL symbol declared only later and
// the BOUNDARY symbol are both refused (224), on the SUBSET line even when the member sits on a
// later line. A bad member is reported before a name that is not unique (222); a name is not
// unique when it matches an alphabet character, a declared symbol or an earlier subset.
std::vector<Case> subset_errors() {
  return {
      {"SUBSET at the end of the file", "ALPHABET a\nSUBSET\n", end_of_file(3, "reading SUBSET name")},
      {"SUBSET name is a keyword", "ALPHABET a\nSUBSET END\n", error_at(221, 2, "Subset name not given")},
      {"SUBSET as the last section without END", "ALPHABET a\nSUBSET V a\n",
       end_of_file(3, "reading SUBSET characters")},
      {"SUBSET listing NULL before NULL is declared", "ALPHABET ab\nSUBSET V\na\nb 0\nNULL 0\n",
       error_at(224, 2, "Subset V contains a nonalphabetic character: 0")},
      {"SUBSET listing the BOUNDARY symbol", "ALPHABET ab\nBOUNDARY #\nSUBSET V a#\nEND\n",
       error_at(224, 3, "Subset V contains a nonalphabetic character: #")},
      {"bad member reported before a bad name", "ALPHABET ab\nSUBSET a z\nEND\n",
       error_at(224, 2, "Subset a contains a nonalphabetic character: z")},
      {"SUBSET named like an alphabet character", "ALPHABET ab\nSUBSET a b\nEND\n",
       error_at(222, 2, "Subset name a is not unique")},
      {"SUBSET named like a declared symbol", "ALPHABET ab\nBOUNDARY #\nSUBSET # a\nEND\n",
       error_at(222, 3, "Subset name # is not unique")},
      {"SUBSET declared twice", "ALPHABET ab\nSUBSET V a\nSUBSET V b\nEND\n",
       error_at(222, 3, "Subset name V is not unique")},
      {"SUBSET without members", "ALPHABET ab\nSUBSET V END\n",
       error_at(223, 2, "Subset V contains no members")},
  };
}

// The state count must run from 1 to 32767, and a count that is not a number or overflows every
// integer is quoted back as written. A header error quotes the whole token, and the
// BOUNDARY-pairing error names the line of the lexical header. A row one entry short takes the
// next row's label as an entry, so the next number is read as a wrong label. One token too many is
// read as a keyword (226), a negative entry is reported by its '-' alone, and a table cut off by
// the end of the file gives 201.
std::vector<Case> rule_errors() {
  const std::string ok_rule = "RULE \"r\" 1 1\na\na\n1: 1\n";  // lines 5 to 8
  return {
      {"RULE at the end of the file", rule_file("RULE\n"), end_of_file(6, "reading RULE")},
      {"RULE followed by blank and comment lines only", rule_file("RULE\n\n  \n; remark\n"),
       end_of_file(9, "reading RULE")},
      {"RULE without counts", rule_file("RULE \"r\"\n"), end_of_file(6, "reading RULE")},
      {"no states", rule_file("RULE \"r\" 0 1\n"), error_at(231, 5, "Invalid number of rows: 0")},
      {"negative states", rule_file("RULE \"r\" -2 1\n"), error_at(231, 5, "Invalid number of rows: -2")},
      {"states not a number", rule_file("RULE \"r\" x1 1\n"), error_at(231, 5, "Invalid number of rows: x1")},
      {"states beyond 16 bits", rule_file("RULE \"r\" 32768 1\n"),
       error_at(231, 5, "Invalid number of rows: 32768")},
      {"states beyond any integer", rule_file("RULE \"r\" 99999999999999999999999 1\n"),
       error_at(231, 5, "Invalid number of rows: 99999999999999999999999")},
      {"no columns", rule_file("RULE \"r\" 1 0\n"), error_at(232, 5, "Invalid number of columns: 0")},
      {"columns beyond 16 bits", rule_file("RULE \"r\" 1 40000\n"),
       error_at(232, 5, "Invalid number of columns: 40000")},
      {"columns beyond any integer", rule_file("RULE \"r\" 1 +18446744073709551617\n"),
       error_at(232, 5, "Invalid number of columns: +18446744073709551617")},
      {"lexical header not in the alphabet", rule_file("RULE \"r\" 1 1\nz\na\n1: 1\n"),
       error_at(236, 6, "Lexical character not in alphabet: z")},
      {"keyword as a header", rule_file("RULE \"r\" 1 1\nEND\n"),
       error_at(236, 6, "Lexical character not in alphabet: END")},
      {"surface header not in the alphabet", rule_file("RULE \"r\" 1 1\na\nzz\n1: 1\n"),
       error_at(237, 7, "Surface character not in alphabet: zz")},
      {"BOUNDARY paired with a letter, on the line before", rule_file("RULE \"r\" 1 2\na #\na a\n1: 1 1\n"),
       error_at(239, 6, "Rule number 1, column 2 pairs a BOUNDARY symbol with something else: #:a")},
      {"BOUNDARY paired with a letter in the second rule", rule_file(ok_rule + "RULE \"s\" 1 1\n#\nb\n1: 1\n"),
       error_at(239, 10, "Rule number 2, column 1 pairs a BOUNDARY symbol with something else: #:b")},
      {"two NULL symbols", rule_file("RULE \"r\" 1 2\na 0\na 0\n1: 1 1\n"),
       error_at(243, 6, "Rule number 1, column 2 pairs two NULL symbols: 0:0")},
      {"wrong state number", rule_file("RULE \"r\" 2 1\na\na\n1: 1\n3: 1\n"),
       error_at(233, 9, "Invalid state number: 3:")},
      {"row one entry short takes the next label", rule_file("RULE \"r\" 2 2\na @\na @\n1: 1\n2: 1 1\n"),
       error_at(233, 9, "Invalid state number: 1")},
      {"bad state indicator", rule_file("RULE \"r\" 1 1\na\na\n1x 1\n"),
       error_at(234, 8, "Expected final (:) or nonfinal (.) state indicator: x")},
      {"bad state indicator as a token of its own", rule_file("RULE \"r\" 1 1\na\na\n1 ! 1\n"),
       error_at(234, 8, "Expected final (:) or nonfinal (.) state indicator: !")},
      {"table with one token too many", rule_file("RULE \"r\" 1 2\na @\na @\n1: 1 1 1\n"),
       error_at(226, 8, "Invalid keyword: 1")},
      {"nonnumeric entry", rule_file("RULE \"r\" 1 1\na\na\n1: x\n"),
       error_at(238, 8, "Nonnumeric character in state table: x")},
      {"negative entry", rule_file("RULE \"r\" 1 1\na\na\n1: -1\n"),
       error_at(238, 8, "Nonnumeric character in state table: -")},
      {"entry above the state count", rule_file("RULE \"r\" 1 1\na\na\n1: 2\n"),
       error_at(235, 8, "State table entry out of range: 2")},
      {"entry beyond any integer", rule_file("RULE \"r\" 1 1\na\na\n1: 99999999999999999999\n"),
       error_at(235, 8, "State table entry out of range: 99999999999999999999")},
      {"table cut off by the end of the file", rule_file("RULE \"r\" 2 1\na\na\n1: 1\n"),
       end_of_file(9, "reading RULE")},
      {"indicator missing at the end of the file", rule_file("RULE \"r\" 1 1\na\na\n1\n"),
       end_of_file(9, "reading RULE")},
  };
}

// Adds one check that every case in a list fails with exactly its messages.
class RulesReaderMessages : public RulesFileTest {
 protected:
  void expect_failures(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // A failing load returns -1, and every case must also leave the rules part cleared.
      EXPECT_EQ(load(c.file), -1);
      EXPECT_EQ(output_, loading_line() + c.messages);
      EXPECT_TRUE(rules_part_empty());
    }
  }
};

TEST_F(RulesReaderMessages, FileStructureErrorsEndTheLoad) { expect_failures(file_structure_errors()); }

TEST_F(RulesReaderMessages, SymbolDeclarationErrorsEndTheLoad) { expect_failures(declaration_errors()); }

TEST_F(RulesReaderMessages, SubsetErrorsEndTheLoad) { expect_failures(subset_errors()); }

TEST_F(RulesReaderMessages, RuleErrorsEndTheLoad) { expect_failures(rule_errors()); }

// A warning lets the load return 0. Repeated alphabet characters are reported on the line where
// each repeat stands, but a repeated subset member is reported on the SUBSET keyword's line. A
// name missing its closing delimiter runs to the end of the line (warning 230).
TEST_F(RulesReaderMessages, WarningsLetTheLoadGoOn) {
  const std::vector<Case> cases = {
      {"repeated alphabet characters", "ALPHABET ab a\nb BOUNDARY #\n",
       warning_at(205, 1, "Character is already in the alphabet: a") +
           warning_at(205, 2, "Character is already in the alphabet: b") +
           warning_without_place(227, "ANY symbol not defined") +
           warning_without_place(228, "NULL symbol not defined")},
      {"repeated subset member, on the keyword's line", "ALPHABET ab\nBOUNDARY #\nSUBSET V a\nb a\nEND\n",
       warning_at(225, 3, "Subset V already contains a") +
           warning_without_place(227, "ANY symbol not defined") +
           warning_without_place(228, "NULL symbol not defined")},
      {"rule name without closing delimiter", rule_file("RULE \"r 1 2\n1 1\na\na\n1: 1\n"),
       warning_at(230, 5, "Missing closing delimiter for the name of a rule: \"r 1 2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.file), 0);
    EXPECT_EQ(output_, loading_line() + c.messages);
  }
}

TEST_F(RulesReaderMessages, MissingNameDelimiterTakesTheCountsFromTheNextLine) {
  // The unclosed name swallows "3 4", so the counts 1 1 come from the next line.
  ASSERT_EQ(load(rule_file("RULE \"the rule 3 4\n1 1\na\na\n1: 1\n")), 0);
  ASSERT_EQ(language_.rules.size(), 1u);
  EXPECT_EQ(language_.rules[0].name, "the rule 3 4");
  EXPECT_EQ(language_.rules[0].state_count, 1);
  EXPECT_EQ(language_.rules[0].column_count, 1);
}

// Calls load_rules directly: a file that cannot be opened gives error 200 and nothing else, not
// even the loading line.
TEST_F(RulesReaderMessages, UnopenableFileGivesOnlyError200) {
  StderrCapture capture;
  EXPECT_EQ(load_rules("missing.rul", language_, ';'), -1);
  EXPECT_EQ(capture.take(), error_without_place(200, "Rules file could not be opened: missing.rul"));
  EXPECT_TRUE(rules_part_empty());
}

// The entry 9 is out of range for one state (error 235), and the failure clears the rules kept
// from the earlier good load as well.
TEST_F(RulesReaderMessages, FailedLoadEmptiesRulesLoadedBefore) {
  ASSERT_EQ(load(rule_file("RULE \"r\" 1 1\na\na\n1: 1\n")), 0);
  ASSERT_FALSE(rules_part_empty());
  EXPECT_EQ(load(rule_file("RULE \"r\" 1 1\na\na\n1: 9\n")), -1);
  EXPECT_TRUE(rules_part_empty());
}

}  // namespace
}  // namespace veldarin::testing
