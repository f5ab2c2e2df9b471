// Memory-block replies and the table write sequence.
#include <gtest/gtest.h>

#include "apps/Edition.h"
#include "config/MemoryBlocks.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "link/Codec.h"

namespace vx {
namespace {

// The program memory of the second- or the third-generation program's devices.
const ProgramMemoryLayout& Layout(bool secondGeneration) {
    return (secondGeneration ? SecondGenerationEdition() : ThirdGenerationEdition()).programMemory;
}

// Builds a reply of exactly size bytes, the leading bytes given and then zeros, so Block({}, 31)
// is 31 zeros, one byte short of the 32 a table block needs.
std::vector<std::uint8_t> Block(std::initializer_list<std::uint8_t> first, size_t size = 32) {
    std::vector<std::uint8_t> bytes(first);
    bytes.resize(size, 0);
    return bytes;
}

// One byte is enough. 255 reads as version 10 and any other value as itself, bytes after the first
// are ignored, and an empty reply yields no value.
TEST(MemoryBlocks, BootloaderVersion) {
    EXPECT_EQ(DecodeBootloaderVersion({255}), 10);
    EXPECT_EQ(DecodeBootloaderVersion({11}), 11);
    EXPECT_EQ(DecodeBootloaderVersion({5, 9}), 5);
    EXPECT_FALSE(DecodeBootloaderVersion({}));
}

// The identifier is the first two bytes, high byte first: 0x04 * 256 + 0xD2 = 1234. A third byte
// is ignored, and fewer than two bytes give no value.
TEST(MemoryBlocks, UserCodeId) {
    EXPECT_EQ(DecodeUserCodeId({0x04, 0xD2}), 1234);
    EXPECT_EQ(DecodeUserCodeId({0xFF, 0xFF, 0x01}), 65535);
    EXPECT_FALSE(DecodeUserCodeId({0x04}));
    EXPECT_FALSE(DecodeUserCodeId({}));
    struct Case {
        int address;
        bool secondGeneration, isUserCode;
    };
    // With the third-generation layout the identifier sits from 0x1000 to 0x3DFF, so its
    // neighbours 0x0FFF and 0x3E00 both fail. The second-generation layout accepts 0x3E00 and
    // 0xFFFF but not 0x0050.
    const Case cases[] = {{0x0FFF, false, false}, {0x1000, false, true},  {0x1234, false, true},
                          {0x3DFF, false, true},  {0x3E00, false, false}, {0x3E00, true, true},
                          {0xFFFF, true, true},   {0x0050, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsUserCodeIdAddress(c.address, Layout(c.secondGeneration)), c.isUserCode) << c.address;
}

// Each 16-bit word is signed and low byte first: 0xDB, 0x06 gives 0x06DB = 1755, and 0x00, 0x80
// gives 0x8000 = -32768. Encoding the words again must give back the same first eight bytes.
TEST(MemoryBlocks, TableWordsLowByteFirst) {
    auto words = DecodeTableBlock(Block({0xFF, 0xFF, 0xDB, 0x06, 0x00, 0x80, 0xFF, 0x7F}));
    ASSERT_TRUE(words);
    EXPECT_EQ((*words)[0], -1);
    EXPECT_EQ((*words)[1], 1755);
    EXPECT_EQ((*words)[2], -32768);
    EXPECT_EQ((*words)[3], 32767);
    EXPECT_EQ(EncodeTableBlock(*words).substr(0, 8), std::string("\xFF\xFF\xDB\x06\x00\x80\xFF\x7F", 8));
    // Shorter than a block: ignored rather than read past the reply.
    for (size_t size : {0u, 1u, 2u, 31u})
        EXPECT_FALSE(DecodeTableBlock(Block({}, size))) << size;
    // A reply longer than a block, here 122 bytes, is still decoded.
    EXPECT_TRUE(DecodeTableBlock(Block({}, 122)));
}

TEST(MemoryBlocks, ReplyOfAnyLengthIsTakenOnlyWhenLongEnough) {
    // Every length from empty to the largest record payload is tried, filled with 0xA5 so no check
    // rests on zero bytes; this pins each decoder's minimum at 1, 2 and 32 bytes.
    for (size_t size = 0; size <= static_cast<size_t>(kMaxRecordData); ++size) {
        std::vector<std::uint8_t> reply(size, 0xA5);
        EXPECT_EQ(DecodeBootloaderVersion(reply).has_value(), size >= 1) << size;
        EXPECT_EQ(DecodeUserCodeId(reply).has_value(), size >= 2) << size;
        EXPECT_EQ(DecodeTableBlock(reply).has_value(), size >= 32) << size;
    }
}

TEST(MemoryBlocks, WhichTableABlockAddressNames) {
    using K = TableBlock::Kind;
    struct Case {
        int address;
        const char* device;
        bool secondGeneration;
        bool found;
        K kind;
        int table, firstPoint;
    };
    // A block is 32 bytes, or 16 words, so a table's In column fills two blocks and its Out column
    // two more: QX3's In blocks start at 0x3E00 and 0x3E20, its Out blocks at 0x3E40 and 0x3E60.
    // KMV's conversion tables take 0x40 bytes each from 0x0E00, In then Out, so table 5's Out is
    // 0x0E00 + 4 * 0x40 + 0x20 = 0x0F20, and 0x0F40 lies past the last table.
    const Case cases[] = {
        {0x3E00, "QX3", false, true, K::VoutIn, 0, 1},
        {0x3E20, "QX3", false, true, K::VoutIn, 0, 17},
        {0x3E40, "QX3", false, true, K::VoutOut, 0, 1},
        {0x3E60, "QX3", false, true, K::VoutOut, 0, 17},
        {0x3E01, "QX3", false, false, K::VoutIn, 0, 0}, // inside a block: not its base
        {0x3E1F, "QX3", false, false, K::VoutIn, 0, 0},
        {0x3E80, "QX3", false, false, K::VoutIn, 0, 0},
        {0x3E00, "KMV", false, false, K::VoutIn, 0, 0}, // the other device's table
        {0x0E00, "QX3", false, false, K::VoutIn, 0, 0},
        {0x0E00, "KMV", false, true, K::ConversionIn, 1, 1},
        {0x0E20, "KMV", false, true, K::ConversionOut, 1, 1},
        {0x0E80, "KMV", false, true, K::ConversionIn, 3, 1},
        {0x0F20, "KMV", false, true, K::ConversionOut, 5, 1},
        {0x0F40, "KMV", false, false, K::VoutIn, 0, 0},
        {0x0E10, "KMV", false, false, K::VoutIn, 0, 0},
        {0x0E60, "QX2", true, true, K::VoutOut, 0, 17},
        {0x3E00, "QX2", true, false, K::VoutIn, 0, 0},
        {0x3E00, "GRV", false, false, K::VoutIn, 0, 0},
    };
    for (const Case& c : cases) {
        auto block = TableBlockAt(c.address, c.device, Layout(c.secondGeneration));
        // ASSERT rather than EXPECT, so a lookup that wrongly fails stops before the block is
        // dereferenced.
        ASSERT_EQ(block.has_value(), c.found) << c.address << " " << c.device;
        if (!block)
            continue;
        EXPECT_EQ(block->kind, c.kind) << c.address;
        EXPECT_EQ(block->table, c.table) << c.address;
        EXPECT_EQ(block->firstPoint, c.firstPoint) << c.address;
    }
}

TEST(MemoryBlocks, StoringABlockTouchesOnlyItsHalf) {
    ConfigState config;
    SplitTableLine(config, FactoryVoutLine());
    ASSERT_TRUE(LoadVoutTableFromFields(config));
    TableWords words{};
    words.fill(-7);
    // 0x3E20 is the second In block, points 17 to 32, so point 16's In keeps its factory value and
    // point 17's Out is untouched.
    StoreTableBlock(config, *TableBlockAt(0x3E20, "QX3", Layout(false)), words);
    EXPECT_EQ(config.VoutTable[16].In, 750);
    EXPECT_EQ(config.VoutTable[17].In, -7);
    EXPECT_EQ(config.VoutTable[32].In, -7);
    EXPECT_EQ(config.VoutTable[17].Out, 2879);

    // 0x0EA0 is table 3's Out block (0x0E80 + 0x20). Storing it marks only the Out cells ReadBack,
    // and the In cells and table 4 stay at None.
    StoreTableBlock(config, *TableBlockAt(0x0EA0, "KMV", Layout(false)), words);
    const auto& table3 = config.ChannelConversionTables[3];
    EXPECT_EQ(table3[1].Out, -7);
    EXPECT_EQ(table3[16].OutState, CellState::ReadBack);
    EXPECT_EQ(table3[16].InState, CellState::None);
    EXPECT_EQ(config.ChannelConversionTables[4][1].OutState, CellState::None);
}

TEST(TableWrite, FactoryTableOfTheLambdaController) {
    ConfigState config;
    SplitTableLine(config, FactoryVoutLine());
    ASSERT_TRUE(LoadVoutTableFromFields(config));
    std::vector<std::string> expected = {
        ":020000040000FA",
        ":203E00000100320064009600C800FA002C015E019001C201F401260258028A02BC02EE0222",
        ":203E2000200352038403B603E8031A044C047E04B004E204140546057805AA05DC05DB0603",
        ":203E40005E12E0116111E4106910F00F790F040F910E200EB00D430DD80C6F0C070CA20B8F",
        ":203E60003F0BDD0A7E0A200AC409FF083B087A07BD0604065005A104F6035203B5020400F7",
        ":013E00112090",
        ":013E20112070",
        ":013E40112050",
        ":013E60112030",
        ":0200000400F00A",
    };
    // The expected order: the program-area record, the four 32-byte block writes, a 32-byte read
    // request for each written block, then the area record that selects parameter memory again.
    EXPECT_EQ(TableWriteRecords(config, "QX3", Layout(false), {}), expected);
}

TEST(TableWrite, NegativeOutSentLastInItsBlock) {
    ConfigState config;
    // Point 32's Out is the last word of the 0x3E60 block. -4 is 0xFFFC, sent low byte first as FC
    // FF, so it sits just before the record's two checksum digits.
    config.VoutTable[32].Out = -4;
    auto records = TableWriteRecords(config, "QX3", Layout(false), {});
    ASSERT_EQ(records.size(), 10u);
    // Index 4 is the fourth block write, after the area record at index 0.
    const std::string& last = records[4];
    EXPECT_EQ(last.substr(0, 9), ":203E6000");
    EXPECT_EQ(last.substr(last.size() - 6, 4), "FCFF");
    EXPECT_TRUE(RecordIntact(last));
}

TEST(TableWrite, DisplayWritesChosenTabsOnly) {
    ConfigState config;
    // Index 0 is unused, and indices 1 to 5 choose conversion tables. Here that is tables 2 and 4,
    // whose blocks start at 0x0E40 and 0x0EC0.
    std::array<bool, 6> chosen{};
    chosen[2] = true; // selected
    chosen[4] = true; // highlighted
    auto records = TableWriteRecords(config, "KMV", Layout(false), chosen);
    // Ten records: the two area records plus, for each chosen table, two block writes and two read
    // requests.
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records.front(), kProgramArea);
    EXPECT_EQ(records[1].substr(0, 9), ":200E4000");
    EXPECT_EQ(records[2].substr(0, 9), ":200E6000");
    EXPECT_EQ(records[3].substr(0, 9), ":200EC000");
    EXPECT_EQ(records[4].substr(0, 9), ":200EE000");
    EXPECT_EQ(records[5], MemoryReadRecord(0x0E40, 32));
    EXPECT_EQ(records[8], MemoryReadRecord(0x0EE0, 32));
    EXPECT_EQ(records.back(), kParameterArea);
    for (const std::string& r : records)
        EXPECT_TRUE(RecordIntact(r)) << r;
    // All five tables: the most a table write ever queues.
    chosen.fill(true);
    // Five tables give 2 + 5 * 4 = 22 records.
    EXPECT_EQ(TableWriteRecords(config, "KMV", Layout(false), chosen).size(), 22u);
}

TEST(TableWrite, OtherDevicesSendOnlyTheAreaRecords) {
    ConfigState config;
    std::array<bool, 6> all{};
    all.fill(true);
    // Devices without a table write, an empty code included, get only the two area records
    // whatever is chosen.
    for (const char* device : {"GRV", "KRB", ""}) {
        EXPECT_EQ(TableWriteRecords(config, device, Layout(false), all),
                  (std::vector<std::string>{kProgramArea, kParameterArea}))
            << device;
    }
    // The second-generation Vout table starts at 0x0E00, so its last block read is at 0x0E60.
    auto secondGeneration = TableWriteRecords(config, "QX2", Layout(true), all);
    ASSERT_EQ(secondGeneration.size(), 10u);
    EXPECT_EQ(secondGeneration[1].substr(0, 9), ":200E0000");
    EXPECT_EQ(secondGeneration[8], MemoryReadRecord(0x0E60, 32));
}

} // namespace
} // namespace vx
