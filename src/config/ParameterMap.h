// The map of the device's configuration memory as the program uses it: every parameter's address,
// width, signedness and the devices it is read from and written to, and the wire form of parameter
// reads, writes and commands. The reader, the writer, the decoder and the simulated device take
// addresses and widths from one table; each device generation has a table of the same shape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Device types, as bits so that a parameter can name several.
namespace DeviceBit {
constexpr unsigned QX3 = 1;  // third-generation lambda controller
constexpr unsigned KMV = 2;  // CAN display
constexpr unsigned KRB = 4;  // steering-wheel unit
constexpr unsigned GRV = 8;  // drain tool
constexpr unsigned QX2 = 16; // second-generation lambda controller
constexpr unsigned QXA = 32; // first-generation lambda controller
constexpr unsigned None = 0;
constexpr unsigned All = QX3 | KMV | KRB | GRV | QX2 | QXA;
constexpr unsigned NotDisplay = All & ~KMV;
constexpr unsigned CanDevices = QX3 | QX2 | KMV | KRB;
} // namespace DeviceBit

// The bit of a device code ("QX3", "KMV", "KRB", "GRV", "QX2", "QXA"); 0 for any other text.
unsigned DeviceBitOf(std::string_view deviceType);

// What a parameter holds, whatever its address in a given generation's memory.
enum class Param {
    DisplayBrightness,
    DisplayQuantity,
    HardwareVersion,
    DisplayFuelType,
    SerialNumber,
    IdentityBlock,
    UserLevel,
    CanBitRate,
    CanOptions,
    TransmitId1,
    TransmitId2,
    TransmitId3,
    SensorId,
    EcuId,
    TpropGain,
    SeuilD,
    TintGain,
    StoichRatio,
    Filter,
    EcuProtocol,
    VoutInvalid,
    VoutProbeOut,
    OutputTestSetPoint,
    VgndOffset,
    VoutOffset,
    VsOffset,
    VoutGain,
    VddAdjust,
    RichInvalid,
    RichProbeOut,
    Watchdog,
    FastMode,
    ProbeTimeSetup,
    ProbeTimeService,
    FuelCarbon,
    FuelHydrogen,
    FuelOxygen,
    HeaterRpm,
    HeaterTimeout,
    HeaterFlags,
    HeaterDelay,
    // Per CAN channel: rows 1 to 4 (identifier and byte positions), blocks 1 to 5.
    ChannelId,
    ChannelMsb,
    ChannelLsb,
    BlockA,
    BlockB,
    BlockC,
    BlockD,
    BlockDec,
    BlockMin,
    BlockMax,
    BlockMap,
};

// A channel's conversion block (coefficients, decimals, limits, map): what the display keeps per channel.
inline bool IsChannelBlock(Param key) {
    return key >= Param::BlockA && key <= Param::BlockMap;
}

struct ParameterInfo {
    Param key = Param::UserLevel;
    int channel = 0; // 1.. for the per-channel rows, else 0
    int address = 0;
    int width = 0; // bytes, high byte first on the wire
    bool isSigned = false;
    unsigned readFrom = DeviceBit::None;
    unsigned writtenTo = DeviceBit::None;
    const char* name = "";
};

// One generation's map. An address may appear twice where two windows give the same bytes two
// meanings (0x0C, 0x32 of the third generation).
class ParameterTable {
public:
    // `devices`: the device types of this generation; the rows' device columns are kept to them.
    ParameterTable(unsigned devices, std::vector<ParameterInfo> rows);

    // The bit the device columns are read with. A code this generation does not have gets the drain
    // tool's rows: those every device has and those of every device but the display.
    unsigned deviceBit(std::string_view deviceType) const;

    // Every row, in address order.
    const std::vector<ParameterInfo>& rows() const { return rows_; }
    // The row of a parameter, or nothing when this generation has no such parameter.
    const ParameterInfo* find(Param key, int channel = 0) const;
    // The first row at exactly this address, if any.
    const ParameterInfo* firstAt(int address) const;
    // The row a reply to this address answers: the first one at the address that some device is
    // read from; nothing when replies at this address carry nothing the program takes.
    const ParameterInfo* replyRow(int address) const;
    // Whether the device reads or takes this parameter.
    bool readFrom(Param key, std::string_view deviceType, int channel = 0) const;
    bool writtenTo(Param key, std::string_view deviceType, int channel = 0) const;

private:
    unsigned devices_;
    std::vector<ParameterInfo> rows_;
};

// Adds the per-channel rows, which both generations keep at the same addresses.
void AppendChannelRows(std::vector<ParameterInfo>& rows);

// The third-generation devices' map.
const ParameterTable& ThirdGenerationMap();
// Kept for callers that only want the third-generation rows.
const std::vector<ParameterInfo>& ParameterMap();
std::optional<ParameterInfo> FindParameter(int address);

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
