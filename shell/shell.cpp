// Placeholder until the command shell lands.
#include "shell/shell.h"

namespace veldarin {

int run_program(int, char**) { return 0; }

}  // namespace veldarin
