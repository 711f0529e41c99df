// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void generate_command(const char*) {}
void recognize_command(const char*) {}

}  // namespace veldarin
