// The second-generation program's setup file: the same keys and value forms as the third-generation
// file, without the fast-mode and fuel-composition lines and with a heater line that has no delay.
#pragma once

#include "setup/SetupFile.h"

namespace vx {

// The 36-line form. Its reader skips the "[FAST]:" and "[CHO]:" lines of a third-generation file and
// ignores the heater delay after the fourth heater field, so such a file is read to its end.
const SetupFileFormat& SecondGenerationSetupFile();

} // namespace vx
