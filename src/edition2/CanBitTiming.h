// The second-generation devices' CAN bit timing: three bytes laid out like a CAN controller's CNF1,
// CNF2 and CNF3 bit-timing registers, read into a bit rate and written from the bit-rate list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

class Program;

// What one bit timing gives with a given oscillator.
struct CanBitTimingInfo {
    int tprop = 1, tseg1 = 1, tseg2 = 1; // segment lengths in time quanta
    double quantumUs = 0;                // one time quantum in microseconds
    int kbps = 0;                        // bit rate, rounded half to even
    int samplePointPercent = 0;          // rounded down
};

// The timing given as six hexadecimal digits CNF1 CNF2 CNF3; a character that is no upper-case
// hexadecimal digit counts 0, as the device's own reading does.
CanBitTimingInfo DecodeCanBitTiming(std::string_view digits, int oscillatorMHz);

// Decodes the timing, keeps its segments, quantum and rate in the program's CAN timing state and
// returns the rate in kbit/s.
int CanBitRateFromTiming(Program& p, const std::string& digits);

// The six digits written for an item of the bit-rate list ("1Mb", "500k", "250k", "125k"); nothing
// for any other text.
std::optional<std::string> CanBitTimingPresets(std::string_view listText);
// The 1 Mbit/s timing, written whenever the ECU maker's configuration is chosen.
inline constexpr const char* kCanBitTiming1Mb = "40B703";

// The bytes of six hexadecimal digits; nothing unless the text is exactly that.
std::optional<std::string> CanBitTimingBytes(std::string_view digits);

// "Tprop: 8; Tseg1: 7; Tseg2: 4; SP: 80%": the bit-rate list's tool tip for a decoded timing.
std::string CanBitTimingTooltip(const CanBitTimingInfo& timing);

} // namespace vx
