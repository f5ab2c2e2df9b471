// Where a program's devices keep their lookup tables and user code id in program memory.
#pragma once

#include <string>

namespace vx {

struct ProgramMemoryLayout {
    // The lambda controller whose output table lies in four blocks from voutTableBase.
    std::string voutController;
    int voutTableBase = 0;
    // The user code id answers at 0x1000 up to this address.
    int userCodeIdLast = 0;
};

} // namespace vx
