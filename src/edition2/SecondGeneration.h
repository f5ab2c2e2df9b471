// The second-generation program's procedures: its receiver, parameter decoder and configuration
// read and write, behind the edition interface.
#pragma once

#include "apps/EditionProcedures.h"

namespace vx {

const EditionProcedures& SecondGenerationProcedures();

} // namespace vx
