// Parameter and memory-block decoders (to be completed).
#include "config/Config.h"

#include "apps/Program.h"

namespace vx {

void ApplyParameterValue(Program&, int&, double&) {}
void ApplyMemoryBlock(Program&, int, const std::vector<std::uint8_t>&) {}

} // namespace vx
