// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void set_command() {}

}  // namespace veldarin
