// Memory-block decoding and the table write sequence.
#include "config/MemoryBlocks.h"

#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "link/Codec.h"

namespace vx {

// An empty reply gives no version. A first byte of 255 is reported as 10, and any other first byte
// is reported as it is.
std::optional<std::uint8_t> DecodeBootloaderVersion(const std::vector<std::uint8_t>& block) {
    if (block.empty())
        return std::nullopt;
    return block[0] == 255 ? std::uint8_t{10} : block[0];
}

// Both ends are inclusive: every address from 0x1000 up to the layout's userCodeIdLast counts.
bool IsUserCodeIdAddress(int address, const ProgramMemoryLayout& layout) {
    return address >= 0x1000 && address <= layout.userCodeIdLast;
}

// Reads the first two bytes big-endian and ignores any further bytes; for example 0x01, 0x2C gives
// 256 + 44 = 300.
std::optional<std::int32_t> DecodeUserCodeId(const std::vector<std::uint8_t>& block) {
    if (block.size() < 2)
        return std::nullopt;
    return 256 * block[0] + block[1];
}

// A reply shorter than kTableBlockBytes gives nothing, so partial data is never stored. Each word
// is read low byte first, so 0x34, 0x12 gives 0x1234, and ToInt16 puts it into the signed field.
std::optional<TableWords> DecodeTableBlock(const std::vector<std::uint8_t>& block) {
    if (block.size() < static_cast<size_t>(kTableBlockBytes))
        return std::nullopt;
    TableWords words{};
    for (size_t k = 0; k < words.size(); ++k) {
        std::int32_t word = block[2 * k] + 256 * block[2 * k + 1];
        words[k] = ToInt16(word);
    }
    return words;
}

// This is the inverse of DecodeTableBlock, with the low byte first; for example -2 becomes 0xFFFE
// and is sent as 0xFE, 0xFF.
std::string EncodeTableBlock(const TableWords& words) {
    std::string bytes;
    for (std::int16_t w : words) {
        auto u = static_cast<std::uint16_t>(w); // the word's own bits: negatives as two's complement
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

namespace {

// Only the device type named voutController has an output table, at the layout's base address.
std::optional<int> VoutTableBase(std::string_view deviceType, const ProgramMemoryLayout& layout) {
    if (deviceType == layout.voutController)
        return layout.voutTableBase;
    return std::nullopt;
}

// Each display table takes 0x40 bytes: its inputs at the start and its outputs 0x20 further on.
constexpr int kDisplayTableBase = 0x0E00;
constexpr int kDisplayTableStride = 0x40;

} // namespace

std::optional<TableBlock> TableBlockAt(int address, std::string_view deviceType,
                                       const ProgramMemoryLayout& layout) {
    // The output table is split into four blocks, In then Out, each in two halves starting at
    // points 1 and 17. Any other address of this device type gives nothing.
    if (auto base = VoutTableBase(deviceType, layout)) {
        using K = TableBlock::Kind;
        if (address == *base)
            return TableBlock{K::VoutIn, 0, 1};
        if (address == *base + 0x20)
            return TableBlock{K::VoutIn, 0, 17};
        if (address == *base + 0x40)
            return TableBlock{K::VoutOut, 0, 1};
        if (address == *base + 0x60)
            return TableBlock{K::VoutOut, 0, 17};
        return std::nullopt;
    }
    if (deviceType == "KMV") {
        // For example, 0x0EA0 gives offset 0xA0 (160). That is a multiple of 0x20 and below 0x140,
        // so table = 160 / 64 + 1 = 3, and 160 % 64 = 32 makes it table 3's Out block.
        int offset = address - kDisplayTableBase;
        if (offset < 0 || offset >= 5 * kDisplayTableStride || offset % 0x20 != 0)
            return std::nullopt;
        int table = offset / kDisplayTableStride + 1;
        bool out = offset % kDisplayTableStride != 0;
        return TableBlock{out ? TableBlock::Kind::ConversionOut : TableBlock::Kind::ConversionIn, table, 1};
    }
    return std::nullopt;
}

std::vector<int> TableBlockAddresses(std::string_view deviceType, const ProgramMemoryLayout& layout,
                                     const std::array<bool, 6>& tabsChosen) {
    // All four output-table blocks are listed whatever tabs are chosen. Display tables appear only
    // for chosen tabs, each as its In block and then its Out block.
    if (auto base = VoutTableBase(deviceType, layout))
        return {*base, *base + 0x20, *base + 0x40, *base + 0x60};
    std::vector<int> addresses;
    if (deviceType == "KMV") {
        for (int t = 1; t <= 5; ++t) {
            if (!tabsChosen[static_cast<size_t>(t)])
                continue;
            int in = kDisplayTableBase + kDisplayTableStride * (t - 1);
            addresses.push_back(in);
            addresses.push_back(in + 0x20);
        }
    }
    return addresses;
}

// Display table points start at index 1, so block word k is point k + 1. Output table words start
// at the block's firstPoint.
TableWords TableBlockWords(const ConfigState& config, const TableBlock& block) {
    TableWords words{};
    for (size_t k = 0; k < words.size(); ++k) {
        switch (block.kind) {
        case TableBlock::Kind::VoutIn:
            words[k] = config.VoutTable[static_cast<size_t>(block.firstPoint) + k].In;
            break;
        case TableBlock::Kind::VoutOut:
            words[k] = config.VoutTable[static_cast<size_t>(block.firstPoint) + k].Out;
            break;
        case TableBlock::Kind::ConversionIn:
            words[k] = config.ChannelConversionTables[static_cast<size_t>(block.table)][k + 1].In;
            break;
        case TableBlock::Kind::ConversionOut:
            words[k] = config.ChannelConversionTables[static_cast<size_t>(block.table)][k + 1].Out;
            break;
        }
    }
    return words;
}

// Display cells are marked ReadBack, which gives them their own colour in the grid. Output table
// points have no state field.
void StoreTableBlock(ConfigState& config, const TableBlock& block, const TableWords& words) {
    for (size_t k = 0; k < words.size(); ++k) {
        switch (block.kind) {
        case TableBlock::Kind::VoutIn:
            config.VoutTable[static_cast<size_t>(block.firstPoint) + k].In = words[k];
            break;
        case TableBlock::Kind::VoutOut:
            config.VoutTable[static_cast<size_t>(block.firstPoint) + k].Out = words[k];
            break;
        case TableBlock::Kind::ConversionIn: {
            auto& point = config.ChannelConversionTables[static_cast<size_t>(block.table)][k + 1];
            point.In = words[k];
            point.InState = CellState::ReadBack;
            break;
        }
        case TableBlock::Kind::ConversionOut: {
            auto& point = config.ChannelConversionTables[static_cast<size_t>(block.table)][k + 1];
            point.Out = words[k];
            point.OutState = CellState::ReadBack;
            break;
        }
        }
    }
}

// Builds one memory read of kTableBlockBytes for each block, in the same order as
// TableBlockAddresses.
std::vector<std::string> TableReadRecords(std::string_view deviceType, const ProgramMemoryLayout& layout,
                                          const std::array<bool, 6>& tabsChosen) {
    std::vector<std::string> records;
    for (int address : TableBlockAddresses(deviceType, layout, tabsChosen))
        records.push_back(MemoryReadRecord(address, kTableBlockBytes));
    return records;
}

std::vector<std::string> TableWriteRecords(const ConfigState& config, std::string_view deviceType,
                                           const ProgramMemoryLayout& layout,
                                           const std::array<bool, 6>& tabsChosen) {
    // The sequence is: program area select, block writes, block reads, parameter area select. The
    // table write inserts its stream stop and start records by relying on the reads sitting just
    // before the final record.
    std::vector<std::string> records{kProgramArea};
    for (int address : TableBlockAddresses(deviceType, layout, tabsChosen)) {
        auto block = TableBlockAt(address, deviceType, layout);
        if (block)
            records.push_back(MemoryWriteRecord(address, EncodeTableBlock(TableBlockWords(config, *block))));
    }
    // Reading the blocks back after the writes refills the tables and the grid from the device.
    for (std::string& read : TableReadRecords(deviceType, layout, tabsChosen))
        records.push_back(std::move(read));
    // Ending on the parameter area leaves the device set for the configuration writes that may
    // follow.
    records.emplace_back(kParameterArea);
    return records;
}

} // namespace vx
