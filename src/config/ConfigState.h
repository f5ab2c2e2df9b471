// The device's configuration data as the program holds it: channel table, lookup tables and the
// calibration values read from the device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/Fields.h"

namespace vx {

// One channel's definition: where its value sits in a CAN message and how it is scaled and shown.
struct ChannelRecord {
    std::string Name;
    std::string ID; // identifier text, "0x" and 3 or 8 hexadecimal digits
    std::uint8_t MSB = 0, LSB = 0, Map = 0;
    double A = 0, B = 0, C = 0, D = 1;
    double Min = 0, Max = 0;
    std::uint8_t Dec = 0;
    std::string Unit;
    std::int32_t Colour = 0; // BGR, red in the low byte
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
    std::array<VoutPoint, 33> VoutTable;                                    // points 1..32
    std::array<std::array<ConversionPoint, 17>, 6> ChannelConversionTables; // tables 1..5, points 1..16
    std::vector<std::string> SplitFields;
    // Run after a channel definition line of channels 1 to 5 has been stored, so that the main window
    // can mirror the channel's caption, colour, tooltip and trace check box.
    std::function<void(int channel)> onChannelParsed;
    int EcuProtocolIndex = 0;

    // Calibration values
    std::int16_t VgndOffset = 0, VoutOffset = 0, VoutGain = 0, VddAdjust = 0;
    std::uint8_t TpropFast = 0, TpropSlow = 0, TintFast = 0, TintSlow = 0;
    // The second-generation devices' last decoded CAN bit timing and their Vs offset calibration.
    int CanTprop = 0, CanTseg1 = 0, CanTseg2 = 0, CanBitRateKbps = 0;
    double CanTimeQuantum = 0;
    std::int16_t VsOffset = 0;
};

} // namespace vx
