// Placeholder until this command lands.
#include "commands/commands.h"

namespace veldarin {

void open_log(const char*) {}
void close_log() {}

}  // namespace veldarin
