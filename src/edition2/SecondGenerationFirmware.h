// The second-generation program's firmware window values.
#pragma once

#include "service/FirmwareEditionValues.h"

namespace vx {

FirmwareEditionValues SecondGenerationFirmwareValues();

} // namespace vx
