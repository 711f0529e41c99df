// Placeholder until this command lands.
#include "commands/commands.h"
#include "commands/process.h"

namespace veldarin {

void generate_command(const char*) {}
void recognize_command(const char*) {}
void print_result_list(const ResultList&, FILE*) {}

}  // namespace veldarin
