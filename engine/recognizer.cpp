// Placeholder until the recognizer lands.
#include "engine/recognizer.h"

namespace veldarin {

ResultList recognize(std::string_view, const Language&, bool, int) { return {}; }

}  // namespace veldarin
