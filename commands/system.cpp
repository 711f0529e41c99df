// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void system_command(const char*) {}
void edit_command(const char*) {}

}  // namespace veldarin
