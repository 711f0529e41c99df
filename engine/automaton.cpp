// Placeholder until the automaton step lands.
#include "engine/automaton.h"

namespace veldarin {

int step_rules(int, RuleState*, const Language&) { return 0; }
int check_final_states(const RuleState*, const Language&) { return 0; }
bool check_form(std::string_view, const Language&) { return false; }
void add_result(std::string_view, std::string_view, ResultList&, unsigned char, int) {}

}  // namespace veldarin
