// The map of the device's configuration memory as the program uses it: every parameter's address,
// width, signedness and the devices it is read from and written to, and the wire form of parameter
// reads, writes and commands. Whatever asks, sends or answers a parameter keeps to this one table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Device types of the third-generation map, as bits so that a parameter can name several.
namespace DeviceBit {
constexpr unsigned QX3 = 1; // lambda controller
constexpr unsigned KMV = 2; // CAN display
constexpr unsigned KRB = 4; // steering-wheel unit
constexpr unsigned GRV = 8; // drain tool
constexpr unsigned None = 0;
constexpr unsigned All = QX3 | KMV | KRB | GRV;
constexpr unsigned NotDisplay = QX3 | KRB | GRV;
constexpr unsigned CanDevices = QX3 | KMV | KRB;
} // namespace DeviceBit

// The bit of a device code ("QX3", "KMV", "KRB", "GRV"); 0 for any other text.
unsigned DeviceBitOf(std::string_view deviceType);

struct ParameterInfo {
    int address = 0;
    int width = 0; // bytes, high byte first on the wire
    bool isSigned = false;
    unsigned readFrom = DeviceBit::None;
    unsigned writtenTo = DeviceBit::None;
    const char* name = "";
};

// Every parameter of the map, in address order. An address may appear twice where two windows give
// the same bytes two meanings (0x0C, 0x32).
const std::vector<ParameterInfo>& ParameterMap();
// The first entry at exactly this address, if any.
std::optional<ParameterInfo> FindParameter(int address);

// Addresses of the CAN channel rows (channels 1 to 4) and channel blocks (channels 1 to 5).
constexpr int ChannelIdAddress(int channel) {
    return 0x60 + 4 * (channel - 1);
}
constexpr int ChannelMsbAddress(int channel) {
    return 0x70 + 2 * (channel - 1);
}
constexpr int ChannelLsbAddress(int channel) {
    return 0x71 + 2 * (channel - 1);
}
constexpr int ChannelBlockAddress(int channel) {
    return 0x90 + 16 * (channel - 1);
}
namespace BlockOffset {
constexpr int A = 0x00, B = 0x02, C = 0x04, D = 0x06, Dec = 0x08, Min = 0x09, Max = 0x0B, Map = 0x0D;
} // namespace BlockOffset

// A reply's data bytes as one unsigned number, high byte first, each step × 256 + next byte.
double ParameterReplyValue(const std::vector<std::uint8_t>& data);
// A reply value read as the two's complement of its width: one byte above 127 is value − 256, two
// bytes above 32767 value − 65536, four bytes above 2^31 − 1 value − 2^32.
double SignedParameterValue(double value, int width);
// The width's bytes of a whole number, high byte first, negative numbers as two's complement. Empty
// when the number does not fit the width either way.
std::optional<std::string> ParameterBytes(std::int64_t value, int width);

// Wire forms. Data bytes are passed as text whose characters carry the byte values.
// Read request: ":00" count address "10" checksum.
std::string ParameterReadRecord(int address, int count);
// Write: ":" length "00" address "00" data checksum. Empty when data exceeds a record's 122 bytes.
std::string ParameterWriteRecord(int address, std::string_view dataBytes);
// Command: ":0000" code "14" checksum.
std::string CommandRecord(int code);
// Memory-block read request: ":01" address(16 bits) "11" count checksum.
std::string MemoryReadRecord(int address, int count);
// Memory-block write: ":" length address(16 bits) "00" data checksum. Empty beyond 122 bytes.
std::string MemoryWriteRecord(int address, std::string_view dataBytes);

} // namespace vx
