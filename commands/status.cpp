// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void show_status() {}

}  // namespace veldarin
