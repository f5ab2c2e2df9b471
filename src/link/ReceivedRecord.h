// A complete, checksum-correct record from the device as the receiver hands it to the handlers of
// its type, and those handlers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

class Program;

struct ReceivedRecord {
    int length = 0;
    int addressHigh = 0, addressLow = 0;
    int type = 0;
    // Data bytes 1..length at [0]..[length-1]; bytes past the length read as 0.
    std::array<std::uint8_t, 128> data{};
    std::string text; // from its ":"

    int address() const { return addressHigh * 256 + addressLow; }
    // Data byte n, counted from 1 as the record layouts count them.
    int byte(int n) const {
        return n >= 1 && n <= static_cast<int>(data.size()) ? data[static_cast<size_t>(n - 1)] : 0;
    }
    // Unsigned word of data bytes n and n+1, high byte first.
    int word(int n) const { return byte(n) * 256 + byte(n + 1); }
};

void ApplyIdentification(Program& p, const ReceivedRecord& record);
void ApplyLiveData(Program& p, const ReceivedRecord& record);

} // namespace vx
