// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void file_command() {}

}  // namespace veldarin
