// Memory blocks of the device's program memory: decoding the replies (boot-loader version, user code
// id, table blocks of 16 words stored low byte first) and the records that write the lookup tables
// back and read them again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigState.h"
#include "config/ProgramMemoryLayout.h"

namespace vx {

constexpr int kBootloaderVersionAddress = 0x0050;
constexpr int kTableBlockBytes = 32;
constexpr int kTableBlockWords = 16;

using TableWords = std::array<std::int16_t, kTableBlockWords>;

// The boot-loader version × 10 from a reply's first byte (255, an erased cell, counts as 10). Empty
// for a reply without data.
std::optional<std::uint8_t> DecodeBootloaderVersion(const std::vector<std::uint8_t>& block);

// Whether the address names the user code id.
bool IsUserCodeIdAddress(int address, const ProgramMemoryLayout& layout);
// The user code id, high byte first. Empty for a reply of fewer than 2 bytes.
std::optional<std::int32_t> DecodeUserCodeId(const std::vector<std::uint8_t>& block);

// 16 signed words of a table block, low byte first. Empty for a reply of fewer than 32 bytes.
std::optional<TableWords> DecodeTableBlock(const std::vector<std::uint8_t>& block);
// The 32 bytes of a table block, low byte first, negative words as two's complement.
std::string EncodeTableBlock(const TableWords& words);

// Which half of which table a block address names. Only a block's exact base address counts.
struct TableBlock {
    enum class Kind { VoutIn, VoutOut, ConversionIn, ConversionOut };
    Kind kind;
    int table = 0;      // 1 to 5 for a display table, 0 for the output table
    int firstPoint = 1; // VoutTable entry of the block's first word: 1 or 17; 1 for a display table
};
// The layout's lambda controller and the CAN display ("KMV").
std::optional<TableBlock> TableBlockAt(int address, std::string_view deviceType,
                                       const ProgramMemoryLayout& layout);

// The block addresses of a device's tables in the order they are written and read: the output table's
// four blocks, or In and Out of each display table whose tab is chosen (tabsChosen[t], t = 1 to 5).
std::vector<int> TableBlockAddresses(std::string_view deviceType, const ProgramMemoryLayout& layout,
                                     const std::array<bool, 6>& tabsChosen);

// The words a block address holds in the program's tables now.
TableWords TableBlockWords(const ConfigState& config, const TableBlock& block);
// Stores a decoded block into the tables; a display block also marks its points read back.
void StoreTableBlock(ConfigState& config, const TableBlock& block, const TableWords& words);

// The records of a table write, as queued in one go: the program-memory select, one write per
// block, the read requests of the same blocks, then the configuration-memory select again.
std::vector<std::string> TableWriteRecords(const ConfigState& config, std::string_view deviceType,
                                           const ProgramMemoryLayout& layout,
                                           const std::array<bool, 6>& tabsChosen);
// The read requests alone (32 bytes per block).
std::vector<std::string> TableReadRecords(std::string_view deviceType, const ProgramMemoryLayout& layout,
                                          const std::array<bool, 6>& tabsChosen);

} // namespace vx
