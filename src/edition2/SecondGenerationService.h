// The second-generation program's service window values and its identity write.
#pragma once

#include "service/ServiceEditionValues.h"

namespace vx {

class Program;

ServiceEditionValues SecondGenerationServiceValues();

// "Send HW SW S/N" of the older devices: the whole identity as one block at 0x04.
void WriteIdentitySecondGeneration(Program& p);

} // namespace vx
