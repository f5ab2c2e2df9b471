// The device's configuration data as the program holds it: channel table, lookup tables and the
// calibration values read from the device.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/Fields.h"

namespace vx {

struct ChannelRecord {
    std::string Name;
    std::string CanId; // identifier text, "0x..." form
    int Msb = 0, Lsb = 0, Map = 0;
    double A = 0, B = 0, C = 0, D = 1;
    double Min = 0, Max = 0;
    int Dec = 0;
    std::string Unit;
    Colour Colour_ = 0;
    bool Show = false;
};

constexpr int kChannelCount = 13;

struct VoutPoint {
    std::int16_t In = 0, Out = 0;
};
struct ConversionPoint {
    std::int16_t In = 0, Out = 0;
    std::uint8_t InState = 0, OutState = 0;
};

struct ConfigState {
    // ChannelTable[1..13]; index 0 unused so that channel numbers read as they are spoken.
    std::array<ChannelRecord, kChannelCount + 1> ChannelTable;
    std::array<VoutPoint, 33> VoutTable;                                  // points 1..32
    std::array<std::array<ConversionPoint, 17>, 6> ChannelConversionTables; // tables 1..5, points 1..16
    std::vector<std::string> SplitFields;
    int EcuProtocolIndex = 0;

    // Calibration values
    std::int16_t VgndOffset = 0, VoutOffset = 0, VoutGain = 0, VddAdjust = 0;
    std::uint8_t TpropFast = 0, TpropSlow = 0, TintFast = 0, TintSlow = 0;
};

} // namespace vx
