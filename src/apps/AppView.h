// Starts one edition of the program with its Qt skin.
#pragma once

#include "apps/Edition.h"

namespace vx {

int RunProgram(const Edition& edition, int argc, char** argv);

} // namespace vx
