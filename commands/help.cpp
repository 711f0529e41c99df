// HELP: fixed help texts, found through the same keyword tables the commands
// use, so any unambiguous prefix of a command or keyword names its topic.
#include "commands/help.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "commands/commands.h"
#include "support/messages.h"
#include "support/output.h"
#include "words/tokenizer.h"

namespace veldarin {

// Written by help_on_command when HELP has no word (LOOKUP_MISSING); it is not reached through
// kHelpTexts. Each command name is padded to eleven characters so the descriptions line up in one
// column; keep that width when adding a line.
const char* const help_summary =
    "CLOSE      close the current log file\n"
    "COMPARE    compare prepared data from a file to results of processing data\n"
    "EDIT       edit a file\n"
    "EXIT       exit VELDARIN (same as QUIT)\n"
    "FILE       process data from a file\n"
    "GENERATE   process lexical form to produce surface form(s)\n"
    "HELP       display this list of commands\n"
    "LIST       list rule names, feasible pairs, or sublexicon names\n"
    "LOAD       load rules or a lexicon from a file\n"
    "LOG        open a log file\n"
    "NEW        start a new language, erasing existing rules and lexicon\n"
    "QUIT       quit VELDARIN (same as EXIT)\n"
    "RECOGNIZE  process surface form to produce lexical form(s)\n"
    "SET        set processing flags\n"
    "SHOW       show status, rule, or sublexicon\n"
    "STATUS     show current files and flag settings\n"
    "SYSTEM     execute an operating system command or program\n"
    "TAKE       take VELDARIN commands from a file\n"
    "\n"
    "For more information, type HELP with a specific command name.\n";

namespace {

// ---- Descriptions of the commands without keywords ----

constexpr const char* kCloseHelp = "CLOSE closes the log file opened by a LOG command.\n";

// Has a single entry, under KW_QUIT with keyword 0; no entry in kHelpTexts carries a separate code
// for EXIT.
constexpr const char* kQuitHelp = "Either EXIT or QUIT stops VELDARIN.\n";

// Like every text for a command on its own, it opens with the syntax line and indents the
// description by four spaces. help_command writes the blank lines around it, so the text itself
// starts and ends without them.
constexpr const char* kEditHelp =
    "EDIT <file>\n"
    "    Edits the file with the program named by the environment variable\n"
    "    EDITOR, or with vi when EDITOR is not set.  The file name is used as\n"
    "    typed: no default name or type is added.  An edited rules or lexicon\n"
    "    file takes effect once it is loaded again with LOAD.\n";

// Found by command_help(KW_GENERATE), the entry with keyword 0. FILE GENERATE and COMPARE GENERATE
// have texts of their own, keyed by the GENERATE keyword under KW_FILE and KW_COMPARE.
constexpr const char* kGenerateHelp =
    "GENERATE [<lexical-form>]\n"
    "    Produces the surface form(s) of the lexical form with the rules that\n"
    "    are loaded.  Without a form, the prompt generator>> asks for one\n"
    "    lexical form after another until an empty line is entered.\n";

// Shared by two entries: HELP INFLECT, keyed (KW_INFLECT, 0), and HELP FILE INFLECT, keyed
// (KW_FILE, KW_INFLECT). That is why the last sentence also describes the file form.
constexpr const char* kInflectHelp =
    "INFLECT [<analysis>]\n"
    "    Produces the words of an analysis: every path through the lexicon\n"
    "    whose glosses, run together, spell the analysis, with its lexical form\n"
    "    run through the rules.  Each result shows the surface form, then the\n"
    "    lexical form.  The analysis is the rest of the line, blanks inside it\n"
    "    kept.  Without one, the prompt inflect>> asks for one analysis after\n"
    "    another until an empty line is entered.  FILE INFLECT <infile>\n"
    "    [<outfile>] does the same for each line of a file.\n";

// Keyed (KW_PAIR, 0). This command code is separate from KW_PAIRS, the keyword that COMPARE and
// LIST take.
constexpr const char* kPairHelp =
    "PAIR <lexical-form> <surface-form>\n"
    "    Says whether the rules accept the alignment of the two forms and, if\n"
    "    not, which rules reject it, at which pair and in which state.  When\n"
    "    either form holds the NULL symbol, the forms are one alignment of\n"
    "    equal length.  Otherwise every alignment the feasible pairs allow is\n"
    "    tried, and the accepted ones, or the closest ones, are shown.\n";

constexpr const char* kWhyHelp =
    "WHY <surface-form> [<analysis or lexical form>]\n"
    "    Explains why a surface form gets no analysis, or not the expected\n"
    "    one: shows the paths through the lexicon that read the most of the\n"
    "    form and what stopped each of them, a rule (with the pair, its\n"
    "    number and the rule's state), the end of the form with rules in\n"
    "    non-final states, or a lexicon without a continuation.  With an\n"
    "    expected analysis or lexical form, only the paths towards it.\n";

// Describes the lookup that help_on_command and help_on_keyword carry out. A command that takes
// keywords has no keyword-0 entry, so its summary comes from keyword_topic instead of
// command_help.
constexpr const char* kHelpHelp =
    "HELP [<command-name>]\n"
    "    Describes the named command.  For a command that takes keywords it\n"
    "    summarizes the keywords, and HELP with the command and a keyword\n"
    "    describes that form of the command.  HELP alone lists all the\n"
    "    commands with short descriptions.\n";

constexpr const char* kLogHelp =
    "LOG [<file>]\n"
    "    Opens a log file that records every item processed by GENERATE,\n"
    "    RECOGNIZE, FILE GENERATE, FILE RECOGNIZE and [FILE] COMPARE, as well\n"
    "    as showing it on the screen.  A file of the given name is\n"
    "    overwritten; without a name the log is veldarin.log in the current\n"
    "    directory.  CLOSE stops the recording.  A LOG given while a log file\n"
    "    is open closes the earlier log file first.\n";

constexpr const char* kNewHelp =
    "NEW\n"
    "    Erases all rules and lexicon information, to prepare for a new\n"
    "    language.  LOAD RULES and LOAD LEXICON erase the old rules or the\n"
    "    old lexicon anyway, so NEW is not needed before them.\n";

// Keyed (KW_RECOGNIZE, 0). FILE RECOGNIZE and COMPARE RECOGNIZE reach their own texts under the
// same keyword code.
constexpr const char* kRecognizeHelp =
    "RECOGNIZE [<surface-form>]\n"
    "    Produces the lexical form(s) of the surface form, each with its\n"
    "    gloss, with the rules and the lexicon that are loaded.  Without a\n"
    "    form, the prompt recognizer>> asks for one surface form after\n"
    "    another until an empty line is entered.\n";

// Shared by HELP STATUS, keyed (KW_STATUS, 0), and by HELP SHOW STATUS, keyed (KW_SHOW,
// KW_STATUS), which matches the synonyms the text names.
constexpr const char* kStatusHelp =
    "STATUS\n"
    "    Shows the names of the rules, lexicon and log files in use and the\n"
    "    values of the flags set by SET.  SHOW STATUS and SHOW alone are\n"
    "    synonyms for STATUS.\n";

// Also written by help_on_command for any word that fails lookup and begins with '!'. For example,
// both HELP ! and HELP !ls show this text.
constexpr const char* kSystemHelp =
    "SYSTEM [<command>]\n"
    "    Runs an operating system command and returns to VELDARIN when it has\n"
    "    finished.  Without a command a new command processor is started (the\n"
    "    one named by SHELL, else by COMSPEC, else /bin/sh); type EXIT to\n"
    "    leave it and return to VELDARIN.  ! is a synonym for SYSTEM.\n";

constexpr const char* kTakeHelp =
    "TAKE [<file>]\n"
    "    Reads VELDARIN commands from a file, one per line.  The default type\n"
    "    is .tak and the default name veldarin.tak.  Command files nest at\n"
    "    most three deep, so a third command file may not contain TAKE.  The\n"
    "    -t option names a command file to take at start-up.\n";

// ---- COMPARE ----

constexpr const char* kCompareSummary =
    "[FILE] COMPARE GENERATE <file>  produces and compares surface forms from a file\n"
    "[FILE] COMPARE RECOGNIZE <file> produces and compares lexical forms from a file\n"
    "[FILE] COMPARE PAIRS <file>     produces and compares both surface and lexical\n"
    "                                forms from a file\n"
    "\n"
    "COMPARE is a synonym for FILE COMPARE.\n"
    "\n"
    "Type HELP [FILE] COMPARE GENERATE, HELP [FILE] COMPARE RECOGNIZE, or\n"
    "HELP [FILE] COMPARE PAIRS for more information.\n";

// Keyed only under KW_COMPARE. HELP FILE COMPARE GENERATE still reaches it, because the FILE topic
// hands the COMPARE keyword over to the COMPARE topic in help_on_keyword. The [FILE] in its first
// line reflects that.
constexpr const char* kCompareGenerateHelp =
    "[FILE] COMPARE GENERATE [<file>]\n"
    "    Reads test data in groups separated by blank lines: a lexical form on\n"
    "    the first line of a group, then the surface forms it should produce,\n"
    "    one per line.  Each lexical form is generated and the results are\n"
    "    compared with the expected surface forms.  With VERBOSE ON every form\n"
    "    is echoed with a message saying whether it agrees; with VERBOSE OFF\n"
    "    results that agree show as single dots and only disagreements are\n"
    "    shown in full.  The default type is .gen and the default name\n"
    "    data.gen.  COMPARE is a synonym for FILE COMPARE.\n";

constexpr const char* kCompareRecognizeHelp =
    "[FILE] COMPARE RECOGNIZE [<file>]\n"
    "    Reads test data in groups separated by blank lines: a surface form on\n"
    "    the first line of a group, then the lexical forms it should yield,\n"
    "    each followed by its gloss, one per line.  Each surface form is\n"
    "    recognized and the results are compared with the expected lexical\n"
    "    forms and glosses.  With VERBOSE ON every form is echoed with a\n"
    "    message saying whether it agrees; with VERBOSE OFF results that agree\n"
    "    show as single dots and only disagreements are shown in full.  The\n"
    "    default type is .rec and the default name data.rec.  COMPARE is a\n"
    "    synonym for FILE COMPARE.\n";

// Keyed (KW_COMPARE, KW_PAIRS). The same keyword code also keys kListPairsHelp under KW_LIST, and
// the command code tells the two apart.
constexpr const char* kComparePairsHelp =
    "[FILE] COMPARE PAIRS [<file>]\n"
    "    Reads pairs of lines: a lexical form followed by its surface form;\n"
    "    blank lines may stand between the pairs.  The lexical form is\n"
    "    generated and must give the surface form, and the surface form is\n"
    "    recognized and must give the lexical form; a summary of the errors\n"
    "    in both directions ends the run.  With VERBOSE ON every pair is\n"
    "    echoed with a message saying whether it agrees; with VERBOSE OFF\n"
    "    pairs that agree show as single dots and only disagreements are\n"
    "    shown in full.  The default type is .pai and the default name\n"
    "    data.pai.  COMPARE is a synonym for FILE COMPARE.\n";

// ---- FILE ----

constexpr const char* kFileSummary =
    "[FILE] COMPARE {GENERATE|RECOGNIZE|PAIRS} <infile>\n"
    "                read test data from a file, comparing computed results\n"
    "FILE GENERATE <infile> [<outfile>]\n"
    "                read lexical forms from a file, computing surface forms\n"
    "FILE RECOGNIZE <infile> [<outfile>]\n"
    "                read surface forms from a file, computing lexical forms\n"
    "\n"
    "Type HELP FILE COMPARE, HELP FILE GENERATE, OR HELP FILE RECOGNIZE for more\n"
    "information.\n";

// Keyed (KW_FILE, KW_GENERATE). It is separate from kGenerateHelp, which HELP GENERATE reaches
// through (KW_GENERATE, 0).
constexpr const char* kFileGenerateHelp =
    "FILE GENERATE <infile> [<outfile>]\n"
    "    Reads lexical forms from the input file, one per line, and computes\n"
    "    their surface forms.  The results go to the output file when one is\n"
    "    named, otherwise to the screen.  In every other way the command\n"
    "    behaves as GENERATE.\n";

constexpr const char* kFileRecognizeHelp =
    "FILE RECOGNIZE <infile> [<outfile>]\n"
    "    Reads surface forms from the input file, one per line, and computes\n"
    "    their lexical forms.  The results go to the output file when one is\n"
    "    named, otherwise to the screen.  In every other way the command\n"
    "    behaves as RECOGNIZE.\n";

// ---- LIST ----

constexpr const char* kListSummary =
    "LIST LEXICON  displays the names of all the (sub)lexicons currently loaded\n"
    "LIST RULES    displays the name and status (ON or OFF) of each of the rules\n"
    "              currently loaded\n"
    "LIST PAIRS    displays all the feasible pairs for the current set of active\n"
    "              rules\n"
    "\n"
    "Type HELP LIST LEXICON, HELP LIST RULES, or HELP LIST PAIRS for more\n"
    "information.\n";

constexpr const char* kListLexiconHelp =
    "LIST LEXICON\n"
    "    Displays the names of the sublexicons, in the order in which the\n"
    "    alternation declarations of the lexicon file first refer to them.\n";

constexpr const char* kListPairsHelp =
    "LIST PAIRS\n"
    "    Displays the feasible pairs of the active rules as pairs of lines:\n"
    "    the lexical characters on the upper line, the surface characters\n"
    "    below them.\n";

// Keyed (KW_LIST, KW_RULES). The KW_RULES code also keys the LOAD RULES, SET RULES and SHOW RULE
// texts, each under its own command.
constexpr const char* kListRulesHelp =
    "LIST RULES\n"
    "    Displays each rule with its number and whether it is ON or OFF.  SET\n"
    "    RULES takes these numbers.\n";

// ---- LOAD ----

constexpr const char* kLoadSummary =
    "LOAD RULES [<file>]    loads a new rules file\n"
    "LOAD LEXICON [<file>]  loads a new lexicon file (rules must be loaded first)\n"
    "\n"
    "L is a sufficient synonym for LOAD.\n"
    "\n"
    "Type HELP LOAD RULES or HELP LOAD LEXICON for more information.\n";

constexpr const char* kLoadLexiconHelp =
    "LOAD LEXICON [<file>]\n"
    "    Erases the old lexicon and reads a new one from the file.  The\n"
    "    default type is .lex and the default name lexicon.lex.  Rules must be\n"
    "    loaded before a lexicon.  The -l option loads a lexicon at start-up.\n"
    "    L is a synonym for LOAD.\n";

// Keyed (KW_LOAD, KW_RULES). HELP LOAD with no keyword shows kLoadSummary instead, from the LOAD
// topic.
constexpr const char* kLoadRulesHelp =
    "LOAD RULES [<file>]\n"
    "    Erases the old rules and reads new ones from the file.  The default\n"
    "    type is .rul and the default name rules.rul.  Rules must be loaded\n"
    "    before a lexicon.  The -r option loads rules at start-up.  L is a\n"
    "    synonym for LOAD.\n";

// ---- SET ----

constexpr const char* kSetSummary =
    "SET COMMENT <char>\n"
    "                selects the comment character for reading from files\n"
    "SET LIMIT {ON|OFF}\n"
    "                turns limit output mode ON or OFF\n"
    "SET RULES {ON|OFF} {ALL|<number(s)}\n"
    "                turns selected rules ON or OFF\n"
    "SET TIMING {ON|OFF}\n"
    "                turns timing mode ON or OFF\n"
    "SET TRACING {<level>|ON|OFF}\n"
    "                sets the tracing level (ON = 2, OFF = 0)\n"
    "SET VERBOSE {ON|OFF}\n"
    "                turns verbose comparison mode ON or OFF\n"
    "\n"
    "Type HELP SET COMMENT, HELP SET LIMIT, HELP SET RULES, HELP SET TIMING,\n"
    "HELP SET TRACING, or HELP SET VERBOSE for more information.\n";

constexpr const char* kSetCommentHelp =
    "SET COMMENT <char>\n"
    "    Selects the character that begins a comment in every file read:\n"
    "    command, rules, lexicon and data files.  The rest of the line from\n"
    "    that character on is ignored.  The default is ; and the -c option\n"
    "    sets it at start-up.  Type SET COMMENT ?? to make ? the comment\n"
    "    character.\n";

constexpr const char* kSetLimitHelp =
    "SET LIMIT {ON|OFF}\n"
    "    With LIMIT ON, GENERATE and RECOGNIZE, and the FILE and COMPARE\n"
    "    commands, give at most a single result for each form.  With LIMIT\n"
    "    OFF, the default, they give every result there is.\n";

constexpr const char* kSetMaximumHelp =
    "SET MAXIMUM <number>\n"
    "    Sets the most results that GENERATE and RECOGNIZE, and the FILE and\n"
    "    COMPARE commands, keep for one form; the default is 1000000.  A\n"
    "    search that finds that many stops with a warning and shows the\n"
    "    results found so far, so that no search can take all memory.\n";

constexpr const char* kSetRulesHelp =
    "SET RULES {ON|OFF} {ALL|<number(s)>}\n"
    "    Turns rules ON or OFF: ALL of them, or one or more of the rule\n"
    "    numbers that LIST RULES shows.  The feasible pairs then follow the\n"
    "    rules that are on.\n";

constexpr const char* kSetTimingHelp =
    "SET TIMING {ON|OFF}\n"
    "    With TIMING ON the elapsed time is shown after each GENERATE or\n"
    "    RECOGNIZE, and after the whole file for the FILE and COMPARE\n"
    "    commands.  The default is OFF.\n";

constexpr const char* kSetTracingHelp =
    "SET TRACING {<level>|ON|OFF}\n"
    "    Sets the tracing level, from 0 to 3; ON means 2 and OFF means 0.\n"
    "    Above 0 the generator and the recognizer show a step-by-step trace\n"
    "    on the screen and in the log file, also for the FILE and COMPARE\n"
    "    commands.  Each level shows more detail; level 3 is voluminous.\n";

constexpr const char* kSetVerboseHelp =
    "SET VERBOSE {ON|OFF}\n"
    "    With VERBOSE ON, COMPARE shows every form with its verdict.  With\n"
    "    VERBOSE OFF, the default, only errors are shown and good data shows\n"
    "    as single dots.\n";

// ---- SHOW ----

constexpr const char* kShowSummary =
    "SHOW LEXICON <name>\n"
    "                displays the contents of the specified (sub)lexicon\n"
    "SHOW RULE <number>\n"
    "                displays the state of the specified rule\n"
    "SHOW STATUS     is a synonym for STATUS\n"
    "\n"
    "SHOW            without any argument is also a synonym for STATUS\n"
    "\n"
    "Type HELP SHOW LEXICON, HELP SHOW RULE, or HELP [SHOW] STATUS for more\n"
    "information.\n";

constexpr const char* kShowLexiconHelp =
    "SHOW LEXICON <name>\n"
    "    Displays the entries of the named (sub)lexicon: each lexical item\n"
    "    with its gloss in quotation marks and its continuation sublexicons in\n"
    "    curly braces.\n";

// Keyed (KW_SHOW, KW_RULES): the entry uses the keyword code of RULES even though the text spells
// RULE.
constexpr const char* kShowRuleHelp =
    "SHOW RULE <number>\n"
    "    Displays the rule with its number, state and name, as LIST RULES\n"
    "    does, and, when the rule is ON, the feasible pairs that each column\n"
    "    of its state table stands for, written as\n"
    "    lexical-character:surface-character.\n"
    "SHOW RULE <number> DOT [<file>]\n"
    "    Writes the rule's automaton as Graphviz DOT text: its states, the\n"
    "    final ones drawn double, and edges labelled with the columns' pairs.\n"
    "    With a file, the text goes there, and where Graphviz's dot program is\n"
    "    installed an SVG picture is written beside it (the same name with\n"
    "    the type .svg).\n";

// ---- The tables ----

struct HelpText {
  // Narrowed to 16 bits, so every code listed in kHelpTexts must fit. find_help_text compares
  // these fields with int codes after integer promotion.
  std::int16_t command;  // KeywordCode of the command word
  std::int16_t keyword;  // KeywordCode of the keyword, 0 for the command alone
  const char* text;
};

// Searched linearly by find_help_text, and the first match wins. No (command, keyword) pair
// appears twice, so the order of the entries does not decide which text is found. FILE, COMPARE,
// LIST, LOAD, SET and SHOW have no keyword-0 entry here, which is what sends help_on_command on to
// keyword_topic for them.
constexpr HelpText kHelpTexts[] = {
    {KW_CLOSE, 0, kCloseHelp},
    {KW_EDIT, 0, kEditHelp},
    {KW_GENERATE, 0, kGenerateHelp},
    {KW_HELP, 0, kHelpHelp},
    {KW_INFLECT, 0, kInflectHelp},
    {KW_PAIR, 0, kPairHelp},
    {KW_WHY, 0, kWhyHelp},
    {KW_LOG, 0, kLogHelp},
    {KW_NEW, 0, kNewHelp},
    {KW_QUIT, 0, kQuitHelp},
    {KW_RECOGNIZE, 0, kRecognizeHelp},
    {KW_STATUS, 0, kStatusHelp},
    {KW_SYSTEM, 0, kSystemHelp},
    {KW_TAKE, 0, kTakeHelp},
    {KW_COMPARE, KW_GENERATE, kCompareGenerateHelp},
    {KW_COMPARE, KW_PAIRS, kComparePairsHelp},
    {KW_COMPARE, KW_RECOGNIZE, kCompareRecognizeHelp},
    {KW_FILE, KW_GENERATE, kFileGenerateHelp},
    {KW_FILE, KW_INFLECT, kInflectHelp},
    {KW_FILE, KW_RECOGNIZE, kFileRecognizeHelp},
    {KW_LIST, KW_LEXICON, kListLexiconHelp},
    {KW_LIST, KW_PAIRS, kListPairsHelp},
    {KW_LIST, KW_RULES, kListRulesHelp},
    {KW_LOAD, KW_LEXICON, kLoadLexiconHelp},
    {KW_LOAD, KW_RULES, kLoadRulesHelp},
    {KW_SET, KW_COMMENT, kSetCommentHelp},
    {KW_SET, KW_LIMIT, kSetLimitHelp},
    {KW_SET, KW_MAXIMUM, kSetMaximumHelp},
    {KW_SET, KW_RULES, kSetRulesHelp},
    {KW_SET, KW_TIMING, kSetTimingHelp},
    {KW_SET, KW_TRACING, kSetTracingHelp},
    {KW_SET, KW_VERBOSE, kSetVerboseHelp},
    {KW_SHOW, KW_LEXICON, kShowLexiconHelp},
    {KW_SHOW, KW_RULES, kShowRuleHelp},
    {KW_SHOW, KW_STATUS, kStatusHelp},
};

// Filled at first use: the keyword tables are defined in another file, so
// they may not be ready while this file's constants are initialized.
const KeywordTopic* keyword_topics(std::size_t& count) {
  // A function-local static is built on the first call to keyword_topics and then reused.
  // help_on_keyword uses each entry's fields as follows: the command code, the table its next word
  // is looked up in, the name given in messages 105 and 106, the summary shown when no word
  // follows, and the line shown for LOOKUP_LISTED.
  static const KeywordTopic topics[] = {
      {KW_COMPARE, compare_table, "HELP [FILE] COMPARE", kCompareSummary,
       "HELP [FILE] COMPARE without an argument displays a list of the [FILE] COMPARE\n"
       "commands\n"},
      {KW_FILE, file_table, "HELP FILE", kFileSummary,
       "HELP FILE without an argument displays a list of the FILE commands\n"},
      {KW_LIST, list_table, "HELP LIST", kListSummary,
       "HELP LIST without an argument displays a list of the LIST commands\n"},
      {KW_LOAD, load_table, "HELP LOAD", kLoadSummary,
       "HELP LOAD without an argument displays a list of the LOAD commands\n"},
      {KW_SET, set_table, "HELP SET", kSetSummary,
       "HELP SET without an argument displays a list of the SET commands\n"},
      {KW_SHOW, show_table, "HELP SHOW", kShowSummary,
       "HELP SHOW without an argument displays a list of the SHOW commands\n"},
  };
  // There are six topics. The count goes back through the reference because only this function
  // sees the array's size.
  count = std::size(topics);
  return topics;
}

// Checks kHelpTexts entry by entry for both codes. A nullptr result is what the callers take as
// the signal to try keyword_topic, or else to report error 106.
const char* find_help_text(int command, int keyword) {
  for (const HelpText& entry : kHelpTexts) {
    if (entry.command == command && entry.keyword == keyword) return entry.text;
  }
  return nullptr;
}

// Shows the help for the next word under `topic`; a keyword that is a topic
// of its own (COMPARE under FILE) hands over to that topic.
void help_on_keyword(const KeywordTopic& topic) {
  // Consumes one more word of the command line on each level of nesting. For HELP FILE COMPARE
  // PAIRS, help_on_command reads FILE, this call reads COMPARE under the FILE topic, and the
  // recursive call reads PAIRS under the COMPARE topic.
  char* word = next_command_word();
  // The word is looked up only in this topic's keyword table, so the same prefix can resolve
  // differently under different commands.
  const int code = lookup_keyword(word, topic.keywords, "");
  switch (code) {
    // With no word left, the topic's summary is shown. For example, HELP FILE COMPARE ends here
    // with kCompareSummary after the hand-over.
    case LOOKUP_MISSING:
      write_screen(topic.summary);
      return;
    case LOOKUP_AMBIGUOUS:
      report_message(105, no_place(), topic.name, word);
      return;
    case LOOKUP_INVALID:
      report_message(106, no_place(), topic.name, word);
      return;
    case LOOKUP_LISTED:
      write_screen(topic.without_word);
      return;
    default:
      break;
  }
  // Example with the FILE topic: GENERATE stops here with kFileGenerateHelp. COMPARE finds no
  // (KW_FILE, KW_COMPARE) entry, so keyword_topic(KW_COMPARE) supplies the COMPARE topic and the
  // recursion reads the next word in that topic's table.
  if (const char* text = keyword_help(topic.command, code)) {
    write_screen(text);
  } else if (const KeywordTopic* next = keyword_topic(code)) {
    help_on_keyword(*next);
  } else {
    report_message(106, no_place(), topic.name, word);
  }
}

// Reads the word already taken by help_command. The special lookup results are handled first, and
// any other value is treated as a command code.
void help_on_command(char* word) {
  const int code = lookup_keyword(word, command_table, "");
  switch (code) {
    case LOOKUP_MISSING:
      write_screen(help_summary);
      return;
    case LOOKUP_AMBIGUOUS:
      report_message(105, no_place(), "HELP", word);
      return;
    case LOOKUP_LISTED:
      write_screen("HELP without an argument displays a list of the commands\n");
      return;
    case LOOKUP_INVALID:
      // "!" is not matched as a command word, so the SYSTEM synonym is recognised here by its
      // first character alone.
      if (word[0] == '!') {
        write_screen(kSystemHelp);
      } else {
        report_message(106, no_place(), "HELP", word);
      }
      return;
    default:
      break;
  }
  // A command without keywords ends here with its own text. A command that takes keywords finds no
  // keyword-0 entry and goes on to its topic, which then reads the next word.
  if (const char* text = command_help(code)) {
    write_screen(text);
  } else if (const KeywordTopic* topic = keyword_topic(code)) {
    help_on_keyword(*topic);
  } else {
    // This is reached when the code is a valid command that has neither a keyword-0 text nor a
    // topic.
    report_message(106, no_place(), "HELP", word);
  }
}

}  // namespace

// Returns the keyword-0 entry, that is, the text for the command on its own, or nullptr when the
// command has none.
const char* command_help(int command) { return find_help_text(command, 0); }

const char* keyword_help(int command, int keyword) {
  // Only positive keyword codes are looked up, so a zero or negative code can never return a
  // command's own text through this function.
  return keyword > 0 ? find_help_text(command, keyword) : nullptr;
}

// Calling keyword_topics here forces the topic table to be built on first use. The search then
// goes through the six topics and returns nullptr for any command that takes no keywords.
const KeywordTopic* keyword_topic(int command) {
  std::size_t count = 0;
  const KeywordTopic* topics = keyword_topics(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (topics[i].command == command) return &topics[i];
  }
  return nullptr;
}

// Both newlines are written whichever branch help_on_command takes, so a summary, a single text or
// an error message all appear between blank lines.
void help_command() {
  write_screen("\n");
  help_on_command(next_command_word());
  write_screen("\n");
}

}  // namespace veldarin
