// The second-generation program's setup window: its values, its design (no fuel frame, no heater delay,
// no fast mode, the ratio on the window itself) and its layout for the first-generation controller.
#pragma once

#include "setup/SetupEditionValues.h"

namespace vx {

class Program;
class VexiSetup;

SetupEditionValues SecondGenerationSetupValues();
void DesignSecondGenerationSetup(VexiSetup& s);
void LayOutSecondGenerationSetup(Program& p);

} // namespace vx
