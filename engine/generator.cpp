// Placeholder until the generator lands.
#include "engine/generator.h"

namespace veldarin {

ResultList generate(std::string_view, const Language&, bool, int) { return {}; }

}  // namespace veldarin
