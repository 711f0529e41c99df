// PAIR at the prompt and the pair-test files of the pipeline mode: the
// verdict of the rules on an alignment of a lexical and a surface form,
// written with the rules that object to it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace veldarin {

struct Language;        // rules/language.h
struct PairVerdict;     // engine/pair_test.h

// The report on one alignment: its pairs on one line, then "ACCEPTED" or
// "REJECTED" and a line for each objecting rule (or the infeasible pair).
// `lexical` and `surface` are codes of the same length.
std::string describe_alignment(std::string_view lexical, std::string_view surface, const PairVerdict& verdict,
                               const Language& language);

// The report PAIR shows for two forms as typed. When either holds a NULL
// symbol they are one alignment, of the same length in symbols (else ERROR
// 831), and the report is the verdict on it. Otherwise the alignments that
// the feasible pairs allow are tried: the report shows the accepted ones, or
// when none is, the closest ones (at most three). Refused forms give ERROR
// 800 or 120 and nullopt.
std::optional<std::string> pair_report(std::string_view lexical, std::string_view surface, const Language& language);

// PAIR <lexical-form> <surface-form>, the words read from the command line;
// ERROR 832 when one is missing.
void pair_command();

// Checks every line of the pair-test file `name` ("[accept|reject] lexical
// surface"; a line without a verdict must be accepted) and writes a report of
// each failing line and a summary to `out`. Returns the number of failures
// (malformed lines count, with ERROR 833), or nullopt when the file cannot
// be read (ERROR 109).
std::optional<long> run_pair_test_file(const std::string& name, FILE* out);

}  // namespace veldarin
