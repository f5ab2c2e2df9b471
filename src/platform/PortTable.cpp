// COM port numbers to device paths.
#include "platform/PortTable.h"

#include <cerrno>
#include <cstdlib>

namespace vx {

// A null value gives an empty table. Entries have spaces trimmed but are kept even when empty, so
// "a,,b" leaves COM2 with no path. The loop runs while start <= size so that a trailing comma
// still adds a last empty entry.
std::vector<std::string> PortTableFromEnvironment(const char* value) {
    std::vector<std::string> paths;
    if (!value)
        return paths;
    std::string s(value);
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        std::string p = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!p.empty() && p.front() == ' ')
            p.erase(0, 1);
        while (!p.empty() && p.back() == ' ')
            p.pop_back();
        paths.push_back(p);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // An empty variable means no replacement.
    if (paths.size() == 1 && paths[0].empty())
        paths.clear();
    return paths;
}

std::string PortPath(int portNumber) {
    if (portNumber < kFirstPort || portNumber > kLastPort)
        return {};
    // The variable is read again on every call, so a change applies to the next open.
    auto table = PortTableFromEnvironment(std::getenv("VEXILO_SERIAL_PORTS"));
    if (!table.empty()) {
        // COM1 is entry 0; a port past the end of the table has no path.
        size_t i = static_cast<size_t>(portNumber - 1);
        return i < table.size() ? table[i] : std::string();
    }
    if (portNumber <= 16)
        return "/dev/ttyUSB" + std::to_string(portNumber - 1);
    return "/dev/ttyACM" + std::to_string(portNumber - 17);
}

std::string DescribePort(int portNumber) {
    std::string path = PortPath(portNumber);
    std::string name = "COM" + std::to_string(portNumber);
    // For example "COM3 (/dev/ttyUSB2)", or just "COM40" when the port has no path.
    return path.empty() ? name : name + " (" + path + ")";
}

std::string OpenAdvice(int portNumber, int errnoValue) {
    std::string port = DescribePort(portNumber);
    if (errnoValue == EACCES)
        return "No permission to open " + port +
               ". Add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and in "
               "again.";
    if (errnoValue == EBUSY)
        return port + " is in use by another program. Close that program and search again.";
    // Any other error gives no advice, only an empty text.
    return {};
}

} // namespace vx
