// The configuration memory of the devices the second-generation program serves.
#pragma once

#include "config/ParameterMap.h"

namespace vx {

// The older layout: identity block at 0x04, user level at 0x0A, a three-byte CAN bit timing at 0x10,
// one-byte gains, the Vs offset at 0x36, and none of the newer devices' extra parameters.
const ParameterTable& SecondGenerationMap();

} // namespace vx
