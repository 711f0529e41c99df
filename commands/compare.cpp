// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void compare_command() {}

}  // namespace veldarin
