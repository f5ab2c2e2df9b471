// The configuration memory map and the parameter record texts.
#include "config/ParameterMap.h"

#include <algorithm>
#include <iterator>

#include "link/Codec.h"

namespace vx {

namespace {

using namespace DeviceBit;

std::vector<ParameterInfo> BuildMap() {
    std::vector<ParameterInfo> m = {
        {0x0B, 1, false, None, KMV, "Display brightness"},
        {0x0C, 1, false, None, KMV, "Display quantity"},
        {0x0C, 2, false, None, All, "Hardware version"},
        {0x0D, 1, false, None, KMV, "Display fuel type"},
        {0x0E, 2, false, None, All, "Serial number"},
        {0x10, 1, false, All, All, "User level"},
        {0x11, 1, false, All, All, "CAN bit rate"},
        {0x13, 1, false, All, All, "CAN options"},
        {0x14, 4, false, All, CanDevices, "Transmit identifier 1"},
        {0x18, 4, false, All, CanDevices, "Transmit identifier 2"},
        {0x1C, 4, false, All, CanDevices, "Transmit identifier 3"},
        {0x20, 4, false, All, All, "ECU sensor identifier"},
        {0x24, 4, false, All, CanDevices, "ECU message identifier"},
        {0x28, 2, false, All, All, "Tprop gain fast and slow"},
        {0x29, 1, false, All, All, "Tprop slow gain (SeuilD)"},
        {0x2A, 2, false, All, All, "Tint gain fast and slow"},
        {0x2C, 2, false, All, All, "Stoichiometric ratio"},
        {0x2E, 1, false, All, All, "Richness filter"},
        {0x2F, 1, false, All, All, "ECU protocol"},
        {0x30, 2, false, NotDisplay, NotDisplay, "Output on invalid measurement"},
        {0x32, 2, false, NotDisplay, NotDisplay, "Output on probe out of order"},
        {0x32, 2, false, None, All, "Output test set-point"},
        {0x34, 2, false, All, All, "Vgnd offset"},
        {0x36, 1, true, All, All, "Vout offset"},
        {0x37, 1, true, All, All, "Vout gain"},
        {0x38, 2, false, All, All, "VDD adjust"},
        {0x3A, 2, false, NotDisplay, NotDisplay, "Richness on invalid measurement"},
        {0x3C, 2, false, All, NotDisplay, "Richness on probe out of order"},
        {0x3E, 1, false, All, None, "Watchdog counter"},
        {0x3F, 1, false, All, All, "Fast mode"},
        {0x40, 4, false, None, All, "Probe used time (setup)"},
        {0x44, 4, false, All, All, "Probe used time (service)"},
        {0x48, 1, false, All, All, "Fuel carbon count"},
        {0x49, 1, false, All, All, "Fuel hydrogen count"},
        {0x4A, 1, false, All, All, "Fuel oxygen count"},
    };
    static const char* const idNames[] = {"Channel 1 identifier", "Channel 2 identifier",
                                          "Channel 3 identifier", "Channel 4 identifier"};
    static const char* const msbNames[] = {"Channel 1 MSB", "Channel 2 MSB", "Channel 3 MSB",
                                           "Channel 4 MSB"};
    static const char* const lsbNames[] = {"Channel 1 LSB", "Channel 2 LSB", "Channel 3 LSB",
                                           "Channel 4 LSB"};
    for (int n = 1; n <= 4; ++n) {
        m.push_back({ChannelIdAddress(n), 4, false, All, CanDevices, idNames[n - 1]});
        m.push_back({ChannelMsbAddress(n), 1, false, All, CanDevices, msbNames[n - 1]});
        m.push_back({ChannelLsbAddress(n), 1, false, All, CanDevices, lsbNames[n - 1]});
    }
    m.push_back({0x78, 2, false, NotDisplay, NotDisplay, "Heater RPM threshold"});
    m.push_back({0x7A, 1, false, NotDisplay, NotDisplay, "Heater timeout"});
    m.push_back({0x7B, 1, false, NotDisplay, NotDisplay, "Heater flags"});
    m.push_back({0x7C, 1, false, NotDisplay, NotDisplay, "Heater delay"});
    // The channel blocks are read from the CAN display only, and written to every CAN device.
    static const char* const fieldNames[] = {"A", "B", "C", "D", "Dec", "Min", "Max", "Map"};
    struct BlockField {
        int offset, width;
        bool isSigned;
    };
    static const BlockField fields[] = {{BlockOffset::A, 2, true},    {BlockOffset::B, 2, true},
                                        {BlockOffset::C, 2, true},    {BlockOffset::D, 2, true},
                                        {BlockOffset::Dec, 1, false}, {BlockOffset::Min, 2, true},
                                        {BlockOffset::Max, 2, true},  {BlockOffset::Map, 1, false}};
    for (int n = 1; n <= 5; ++n) {
        for (size_t f = 0; f < std::size(fields); ++f)
            m.push_back({ChannelBlockAddress(n) + fields[f].offset, fields[f].width, fields[f].isSigned, KMV,
                         CanDevices, fieldNames[f]});
    }
    return m;
}

} // namespace

unsigned DeviceBitOf(std::string_view deviceType) {
    if (deviceType == "QX3")
        return QX3;
    if (deviceType == "KMV")
        return KMV;
    if (deviceType == "KRB")
        return KRB;
    if (deviceType == "GRV")
        return GRV;
    return None;
}

const std::vector<ParameterInfo>& ParameterMap() {
    static const std::vector<ParameterInfo> map = [] {
        std::vector<ParameterInfo> m = BuildMap();
        std::stable_sort(m.begin(), m.end(), [](const ParameterInfo& a, const ParameterInfo& b) {
            return a.address < b.address;
        });
        return m;
    }();
    return map;
}

std::optional<ParameterInfo> FindParameter(int address) {
    for (const ParameterInfo& info : ParameterMap())
        if (info.address == address)
            return info;
    return std::nullopt;
}

double ParameterReplyValue(const std::vector<std::uint8_t>& data) {
    double value = 0;
    for (std::uint8_t b : data)
        value = value * 256 + b;
    return value;
}

double SignedParameterValue(double value, int width) {
    if (width < 1 || width > 4)
        return value;
    double range = 1;
    for (int i = 0; i < width; ++i)
        range *= 256;
    if (value >= range / 2 && value < range)
        return value - range;
    return value;
}

std::optional<std::string> ParameterBytes(std::int64_t value, int width) {
    if (width < 1 || width > 4)
        return std::nullopt;
    std::int64_t range = std::int64_t{1} << (8 * width);
    if (value < -range / 2 || value >= range)
        return std::nullopt;
    std::uint64_t bits = static_cast<std::uint64_t>(value < 0 ? value + range : value);
    std::string out(static_cast<size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i) {
        out[static_cast<size_t>(i)] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    return out;
}

namespace {
std::string WithChecksum(std::string record) {
    return record + RecordChecksum(record);
}

std::string DataDigits(std::string_view dataBytes) {
    std::string digits;
    for (char c : dataBytes)
        digits += HexByteOf(static_cast<unsigned char>(c));
    return digits;
}
} // namespace

std::string ParameterReadRecord(int address, int count) {
    return WithChecksum(":00" + HexByteOf(count) + HexByteOf(address) + "10");
}

std::string ParameterWriteRecord(int address, std::string_view dataBytes) {
    if (dataBytes.size() > static_cast<size_t>(kMaxRecordData))
        return {};
    int length = static_cast<int>(dataBytes.size());
    return WithChecksum(":" + HexByteOf(length) + "00" + HexByteOf(address) + "00" + DataDigits(dataBytes));
}

std::string CommandRecord(int code) {
    return WithChecksum(":0000" + HexByteOf(code) + "14");
}

std::string MemoryReadRecord(int address, int count) {
    return WithChecksum(":01" + HexWordOf(address) + "11" + HexByteOf(count));
}

std::string MemoryWriteRecord(int address, std::string_view dataBytes) {
    if (dataBytes.size() > static_cast<size_t>(kMaxRecordData))
        return {};
    int length = static_cast<int>(dataBytes.size());
    return WithChecksum(":" + HexByteOf(length) + HexWordOf(address) + "00" + DataDigits(dataBytes));
}

} // namespace vx
