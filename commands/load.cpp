// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void load_command() {}
void new_language() {}

}  // namespace veldarin
