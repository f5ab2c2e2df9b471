// Choosing the program folder.
#include "platform/AppPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace vx {

std::string ProgramFolder(const std::string& executableDir, const std::string& programName) {
    if (!executableDir.empty() && ::access(executableDir.c_str(), W_OK) == 0)
        return executableDir;
    std::string base;
    // A relative XDG_DATA_HOME would depend on where the program was started from; it is ignored, as
    // the XDG rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    std::string dir = base + "/" + programName;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace vx
