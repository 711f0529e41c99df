// Entry points of the user commands, called by the dispatcher once the
// command word is found. Commands that read their own words continue on the
// command line with next_command_word().
#pragma once

namespace veldarin {

void close_log();                         // CLOSE
void compare_command();                   // COMPARE, FILE COMPARE
void edit_command(const char* name);      // EDIT [file]
void file_command();                      // FILE
void generate_command(const char* form);  // GENERATE [form]
void help_command();                      // HELP
void list_command();                      // LIST
void load_command();                      // LOAD, L
void open_log(const char* name);          // LOG [file]
void new_language();                      // NEW
void recognize_command(const char* form); // RECOGNIZE [form]
void set_command();                       // SET
void show_command();                      // SHOW
void show_status();                       // STATUS, SHOW STATUS, SHOW
void system_command(const char* text);    // SYSTEM, "!"

// Reports ERROR 118 and closes the log when a write to it has failed, so
// that nothing more is written to it. Cheap: called after every command and
// every item of a long one.
void check_log_file();

// Closes the log, if one is open, reporting ERROR 118 when its end could not
// be written. Called when the program ends.
void finish_log();

// Switches every loaded rule (`first_number` nullptr) or the rules numbered by
// `first_number` and the following words of the command line to `active`,
// stopping with ERROR 107 at the first word that is no rule number; then
// derives the feasible pairs again. Rules switched before a bad word stay
// switched.
void set_rules_active(const char* first_number, bool active);

// Returns the number of the loaded rule that the leading digits of `word`
// spell, or 0 when they spell none (no digit, 0, or past the last rule).
// Long digit runs cannot overflow.
int rule_number_of(const char* word);

}  // namespace veldarin
