// Which device path serves COM1..COM32.
#pragma once

#include <string>
#include <vector>

namespace vx {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 32;

// COM1..COM16 are /dev/ttyUSB0..15, COM17..COM32 /dev/ttyACM0..15. VEXILO_SERIAL_PORTS, a
// comma-separated list of paths, replaces the table (first path COM1, and so on).
std::string PortPath(int portNumber);
std::vector<std::string> PortTableFromEnvironment(const char* value);
std::string DescribePort(int portNumber);

// What to tell the user when a port cannot be opened for a reason they can fix.
std::string OpenAdvice(int portNumber, int errnoValue);

} // namespace vx
