// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void list_command() {}
void show_command() {}

}  // namespace veldarin
