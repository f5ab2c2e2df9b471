// The program folder: where the settings file, the "lib" folder and the cursor files live.
#pragma once

#include <string>

namespace vx {

// The executable's folder when it is writable, otherwise $XDG_DATA_HOME/<program> (an absolute one; default
// ~/.local/share/<program>), created when missing.
std::string ProgramFolder(const std::string& executableDir, const std::string& programName);

} // namespace vx
