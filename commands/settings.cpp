// The program-wide settings and language.
#include "commands/settings.h"

namespace veldarin {

Settings& settings() {
  static Settings instance;
  return instance;
}

Language& language() {
  static Language instance;
  return instance;
}

}  // namespace veldarin
