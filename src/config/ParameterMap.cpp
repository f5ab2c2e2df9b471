// The configuration memory map and the parameter record texts.
#include "config/ParameterMap.h"

#include <algorithm>
#include <utility>

#include "link/Codec.h"

namespace vx {

namespace {

using namespace DeviceBit;

// The device types of this generation. ParameterTable masks every row's readFrom and writtenTo
// with these bits, so the QX2 and QXA bits carried by All, NotDisplay and CanDevices drop out of
// this map's rows.
constexpr unsigned kThirdGeneration = QX3 | KMV | KRB | GRV;

} // namespace

// The per-channel rows: identifier and byte positions of channels 1 to 4, and the 16-byte coefficient
// blocks of channels 1 to 5 (read from the CAN display only, written to every CAN device).
void AppendChannelRows(std::vector<ParameterInfo>& m) {
    // Channel n's 4-byte identifier sits at 0x60 + 4(n−1), and its MSB and LSB byte positions are
    // paired from 0x70. For example, channel 3 has its identifier at 0x68, MSB at 0x74 and LSB at
    // 0x75. Channel 4's LSB lands at 0x77, just below the heater rows at 0x78.
    for (int n = 1; n <= 4; ++n) {
        m.push_back(
            {Param::ChannelId, n, 0x60 + 4 * (n - 1), 4, false, All, CanDevices, "Channel identifier"});
        m.push_back({Param::ChannelMsb, n, 0x70 + 2 * (n - 1), 1, false, All, CanDevices, "Channel MSB"});
        m.push_back({Param::ChannelLsb, n, 0x71 + 2 * (n - 1), 1, false, All, CanDevices, "Channel LSB"});
    }
    // The offsets are relative to a channel's 16-byte block. The fields reach up to offset 0x0D
    // (Map), so no row names offsets 0x0E and 0x0F.
    struct BlockField {
        Param key;
        int offset, width;
        bool isSigned;
        const char* name;
    };
    static const BlockField fields[] = {
        {Param::BlockA, 0x00, 2, true, "A"},      {Param::BlockB, 0x02, 2, true, "B"},
        {Param::BlockC, 0x04, 2, true, "C"},      {Param::BlockD, 0x06, 2, true, "D"},
        {Param::BlockDec, 0x08, 1, false, "Dec"}, {Param::BlockMin, 0x09, 2, true, "Min"},
        {Param::BlockMax, 0x0B, 2, true, "Max"},  {Param::BlockMap, 0x0D, 1, false, "Map"},
    };
    // Block n starts at 0x90 + 16(n−1). For example, channel 3's Min is at 0x90 + 32 + 9 = 0xB9.
    // These rows are read from the display only but written to every CAN device.
    for (int n = 1; n <= 5; ++n)
        for (const BlockField& f : fields)
            m.push_back(
                {f.key, n, 0x90 + 16 * (n - 1) + f.offset, f.width, f.isSigned, KMV, CanDevices, f.name});
}

namespace {

// Rows are listed here, not pre-sorted; the ParameterTable constructor orders them. At 0x0C and
// 0x32 the listing order decides which row firstAt and replyRow see first. At 0x0C both rows have
// readFrom None, so replyRow(0x0C) finds nothing. At 0x32 VoutProbeOut is listed first and is read
// from, so it answers replies.
std::vector<ParameterInfo> ThirdGenerationRows() {
    std::vector<ParameterInfo> m = {
        {Param::DisplayBrightness, 0, 0x0B, 1, false, None, KMV, "Display brightness"},
        {Param::DisplayQuantity, 0, 0x0C, 1, false, None, KMV, "Display quantity"},
        {Param::HardwareVersion, 0, 0x0C, 2, false, None, All, "Hardware version"},
        {Param::DisplayFuelType, 0, 0x0D, 1, false, None, KMV, "Display fuel type"},
        {Param::SerialNumber, 0, 0x0E, 2, false, None, All, "Serial number"},
        {Param::UserLevel, 0, 0x10, 1, false, All, All, "User level"},
        {Param::CanBitRate, 0, 0x11, 1, false, All, All, "CAN bit rate"},
        {Param::CanOptions, 0, 0x13, 1, false, All, All, "CAN options"},
        {Param::TransmitId1, 0, 0x14, 4, false, All, CanDevices, "Transmit identifier 1"},
        {Param::TransmitId2, 0, 0x18, 4, false, All, CanDevices, "Transmit identifier 2"},
        {Param::TransmitId3, 0, 0x1C, 4, false, All, CanDevices, "Transmit identifier 3"},
        // Only devices with a CAN identifier take the sensor identifier; the drain tool never does.
        {Param::SensorId, 0, 0x20, 4, false, All, CanDevices, "ECU sensor identifier"},
        {Param::EcuId, 0, 0x24, 4, false, All, CanDevices, "ECU message identifier"},
        {Param::TpropGain, 0, 0x28, 2, false, All, All, "Tprop gain fast and slow"},
        {Param::SeuilD, 0, 0x29, 1, false, All, All, "Tprop slow gain (SeuilD)"},
        {Param::TintGain, 0, 0x2A, 2, false, All, All, "Tint gain fast and slow"},
        {Param::StoichRatio, 0, 0x2C, 2, false, All, All, "Stoichiometric ratio"},
        {Param::Filter, 0, 0x2E, 1, false, All, All, "Richness filter"},
        {Param::EcuProtocol, 0, 0x2F, 1, false, All, All, "ECU protocol"},
        {Param::VoutInvalid, 0, 0x30, 2, false, NotDisplay, NotDisplay, "Output on invalid measurement"},
        {Param::VoutProbeOut, 0, 0x32, 2, false, NotDisplay, NotDisplay, "Output on probe out of order"},
        {Param::OutputTestSetPoint, 0, 0x32, 2, false, None, All, "Output test set-point"},
        {Param::VgndOffset, 0, 0x34, 2, false, All, All, "Vgnd offset"},
        {Param::VoutOffset, 0, 0x36, 1, true, All, All, "Vout offset"},
        {Param::VoutGain, 0, 0x37, 1, true, All, All, "Vout gain"},
        {Param::VddAdjust, 0, 0x38, 2, false, All, All, "VDD adjust"},
        {Param::RichInvalid, 0, 0x3A, 2, false, NotDisplay, NotDisplay, "Richness on invalid measurement"},
        {Param::RichProbeOut, 0, 0x3C, 2, false, All, NotDisplay, "Richness on probe out of order"},
        {Param::Watchdog, 0, 0x3E, 1, false, All, None, "Watchdog counter"},
        {Param::FastMode, 0, 0x3F, 1, false, All, All, "Fast mode"},
        {Param::ProbeTimeSetup, 0, 0x40, 4, false, None, All, "Probe used time (setup)"},
        {Param::ProbeTimeService, 0, 0x44, 4, false, All, All, "Probe used time (service)"},
        {Param::FuelCarbon, 0, 0x48, 1, false, All, All, "Fuel carbon count"},
        {Param::FuelHydrogen, 0, 0x49, 1, false, All, All, "Fuel hydrogen count"},
        {Param::FuelOxygen, 0, 0x4A, 1, false, All, All, "Fuel oxygen count"},
        {Param::HeaterRpm, 0, 0x78, 2, false, NotDisplay, NotDisplay, "Heater RPM threshold"},
        {Param::HeaterTimeout, 0, 0x7A, 1, false, NotDisplay, NotDisplay, "Heater timeout"},
        {Param::HeaterFlags, 0, 0x7B, 1, false, NotDisplay, NotDisplay, "Heater flags"},
        {Param::HeaterDelay, 0, 0x7C, 1, false, NotDisplay, NotDisplay, "Heater delay"},
    };
    // The channel rows go last in the list, but sorting places them by address among the others,
    // e.g. before the heater rows at 0x78.
    AppendChannelRows(m);
    return m;
}

} // namespace

// An exact, case-sensitive match against the six codes, so "qx3" or an empty view yields None.
unsigned DeviceBitOf(std::string_view deviceType) {
    static const std::pair<const char*, unsigned> codes[] = {{"QX3", QX3}, {"KMV", KMV}, {"KRB", KRB},
                                                             {"GRV", GRV}, {"QX2", QX2}, {"QXA", QXA}};
    for (const auto& [code, bit] : codes)
        if (deviceType == code)
            return bit;
    return None;
}

// Masking example: NotDisplay becomes QX3|KRB|GRV in this generation. The stable sort keeps rows
// that share an address in the order they were given, which firstAt and replyRow rely on.
ParameterTable::ParameterTable(unsigned devices, std::vector<ParameterInfo> rows)
    : devices_(devices), rows_(std::move(rows)) {
    for (ParameterInfo& r : rows_) {
        r.readFrom &= devices_;
        r.writtenTo &= devices_;
    }
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const ParameterInfo& a, const ParameterInfo& b) { return a.address < b.address; });
}

// DeviceBitOf("QX2") is 16, and 16 & kThirdGeneration is 0, so a second-generation code falls back
// to GRV, just like an unknown code.
unsigned ParameterTable::deviceBit(std::string_view deviceType) const {
    unsigned bit = DeviceBitOf(deviceType) & devices_;
    return bit ? bit : GRV;
}

// A linear scan that returns the first matching row. The pointer points into rows_, so it stays
// valid only as long as the table does; for ThirdGenerationMap's static table, that is the rest of
// the program.
const ParameterInfo* ParameterTable::find(Param key, int channel) const {
    for (const ParameterInfo& r : rows_)
        if (r.key == key && r.channel == channel)
            return &r;
    return nullptr;
}

const ParameterInfo* ParameterTable::firstAt(int address) const {
    for (const ParameterInfo& r : rows_)
        if (r.address == address)
            return &r;
    return nullptr;
}

const ParameterInfo* ParameterTable::replyRow(int address) const {
    for (const ParameterInfo& r : rows_)
        if (r.address == address && r.readFrom != None)
            return &r;
    return nullptr;
}

// Channel defaults to 0, so asking for a per-channel key without its channel finds no row and
// answers false.
bool ParameterTable::readFrom(Param key, std::string_view deviceType, int channel) const {
    const ParameterInfo* r = find(key, channel);
    return r && (r->readFrom & deviceBit(deviceType));
}

bool ParameterTable::writtenTo(Param key, std::string_view deviceType, int channel) const {
    const ParameterInfo* r = find(key, channel);
    return r && (r->writtenTo & deviceBit(deviceType));
}

const ParameterTable& ThirdGenerationMap() {
    // A function-local static: the table is built and sorted once, on first use.
    static const ParameterTable map(kThirdGeneration, ThirdGenerationRows());
    return map;
}

const std::vector<ParameterInfo>& ParameterMap() {
    return ThirdGenerationMap().rows();
}

std::optional<ParameterInfo> FindParameter(int address) {
    if (const ParameterInfo* r = ThirdGenerationMap().firstAt(address))
        return *r;
    return std::nullopt;
}

// For example, {0x01, 0x2C} gives 1·256 + 44 = 300, and empty data gives 0. A double holds a
// four-byte value exactly.
double ParameterReplyValue(const std::vector<std::uint8_t>& data) {
    double value = 0;
    for (std::uint8_t b : data)
        value = value * 256 + b;
    return value;
}

// range is 256^width. Values below range/2 are left as they are, and so are values at or above
// range that do not fit the width. Example: width 2 and 65535 give 65535 − 65536 = −1.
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

// Accepts −range/2 up to range−1, so one width serves both signed and unsigned values; width 1
// takes −128 to 255. Example: −1 at width 2 gives 65535, which is written as the bytes FF FF. The
// loop fills from the last byte back, so the high byte comes first.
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
// The checksum is computed over the record text as built so far, so it must be the last thing
// appended.
std::string WithChecksum(std::string record) {
    return record + RecordChecksum(record);
}

// Each character is cast to unsigned char first, so data bytes of 0x80 and above are not
// sign-extended before being turned into hex.
std::string DataDigits(std::string_view dataBytes) {
    std::string digits;
    for (char c : dataBytes)
        digits += HexByteOf(static_cast<unsigned char>(c));
    return digits;
}
} // namespace

// The count comes before the address here, and the address takes a single byte.
std::string ParameterReadRecord(int address, int count) {
    return WithChecksum(":00" + HexByteOf(count) + HexByteOf(address) + "10");
}

// Data beyond kMaxRecordData gives an empty string with no checksum, so callers have to check for
// an empty result. The length byte is taken from the data size.
std::string ParameterWriteRecord(int address, std::string_view dataBytes) {
    if (dataBytes.size() > static_cast<size_t>(kMaxRecordData))
        return {};
    int length = static_cast<int>(dataBytes.size());
    return WithChecksum(":" + HexByteOf(length) + "00" + HexByteOf(address) + "00" + DataDigits(dataBytes));
}

std::string CommandRecord(int code) {
    return WithChecksum(":0000" + HexByteOf(code) + "14");
}

// Unlike a parameter read, the count follows the type field, and the address takes HexWordOf's 16
// bits.
std::string MemoryReadRecord(int address, int count) {
    return WithChecksum(":01" + HexWordOf(address) + "11" + HexByteOf(count));
}

// The same length check as ParameterWriteRecord applies, but the address is 16 bits and is placed
// before the type field.
std::string MemoryWriteRecord(int address, std::string_view dataBytes) {
    if (dataBytes.size() > static_cast<size_t>(kMaxRecordData))
        return {};
    int length = static_cast<int>(dataBytes.size());
    return WithChecksum(":" + HexByteOf(length) + HexWordOf(address) + "00" + DataDigits(dataBytes));
}

} // namespace vx
