// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void help_command() {}

}  // namespace veldarin
