// The parameter map and the record texts of parameter reads, writes, commands and memory blocks.
#include <gtest/gtest.h>

#include "config/ParameterMap.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

TEST(ParameterRecords, TextsOfReadsWritesAndCommands) {
    struct Case {
        std::string made, expected;
    };
    const Case cases[] = {
        {ParameterReadRecord(0x2E, 1), ":00012E10C1"},
        {ParameterReadRecord(0x34, 4), ":00043410B8"},
        {ParameterReadRecord(0x0C, 2), ":00020C10E2"},
        {ParameterWriteRecord(0x2E, std::string(1, '\x10')), ":01002E0010C1"},
        {ParameterWriteRecord(0x2E, ""), ":00002E00D2"},
        {ParameterWriteRecord(0x34, "\x12\x34"), ":02003400123484"},
        {CommandRecord(3), ":00000314E9"},
        {CommandRecord(5), ":00000514E7"},
        {MemoryReadRecord(0x0050, 2), ":01005011029C"},
        {MemoryReadRecord(0x3E00, 32), ":013E00112090"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.made, c.expected);
        EXPECT_TRUE(RecordIntact(c.made)) << c.made;
    }
}

TEST(ParameterRecords, SameTextsAsTheQueueingBuilders) {
    // The writer and the table write build some records here and queue others through the link's
    // builders; the device must not be able to tell which way a record was made.
    test::TestProgram t;
    Program& p = t.program;
    p.link.TxOn = false; // keep everything in the ring
    std::string block(32, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(0xF0 + i);
    RequestParameter(p, 0x2E, 1);
    WriteParameter(p, 0x34, "\x12\x34");
    SendCommand(p, 5);
    RequestMemoryBlock(p, 0x0E80, 32);
    WriteMemoryBlock(p, 0x3E60, block);
    const std::string expected[] = {ParameterReadRecord(0x2E, 1), ParameterWriteRecord(0x34, "\x12\x34"),
                                    CommandRecord(5), MemoryReadRecord(0x0E80, 32),
                                    MemoryWriteRecord(0x3E60, block)};
    const TransmitRing& ring = p.link.ring;
    ASSERT_EQ(ring.writeIndex() - ring.readIndex(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ring.slot(ring.readIndex() + i), expected[i]) << i;
}

TEST(ParameterRecords, DataBeyondOneRecordIsNotBuilt) {
    EXPECT_TRUE(RecordIntact(ParameterWriteRecord(0x40, std::string(122, '\xFF'))));
    EXPECT_EQ(ParameterWriteRecord(0x40, std::string(123, 'a')), "");
    EXPECT_EQ(MemoryWriteRecord(0x3E00, std::string(123, 'a')), "");
}

TEST(ParameterValues, ReplyBytesHighByteFirst) {
    EXPECT_EQ(ParameterReplyValue({}), 0);
    EXPECT_EQ(ParameterReplyValue({0x05}), 5);
    EXPECT_EQ(ParameterReplyValue({0x00, 0x05}), 5); // a one-byte read of a two-byte item reads the same
    EXPECT_EQ(ParameterReplyValue({0x80, 0x5A, 0xFF, 0x03}), 2153447171.0);
    // A reply as long as a record allows neither crashes nor wraps.
    double big = ParameterReplyValue(std::vector<std::uint8_t>(122, 0xFF));
    EXPECT_GT(big, 1e290);
}

TEST(ParameterValues, SignedFoldingByWidth) {
    struct Case {
        double value;
        int width;
        double expected;
    };
    const Case cases[] = {
        {127, 1, 127},      {128, 1, -128},      {255, 1, -1},      {0xFFFE, 2, -2}, {32767, 2, 32767},
        {32768, 2, -32768}, {0xFFFFFFFF, 4, -1}, {70000, 2, 70000}, // beyond the width: left as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignedParameterValue(c.value, c.width), c.expected) << c.value << " width " << c.width;
}

TEST(ParameterValues, BytesOfAValue) {
    EXPECT_EQ(ParameterBytes(-150, 2), std::string("\xFF\x6A", 2));
    EXPECT_EQ(ParameterBytes(4500, 2), std::string("\x11\x94", 2));
    EXPECT_EQ(ParameterBytes(255, 1), std::string("\xFF", 1));
    EXPECT_EQ(ParameterBytes(0x8000005A, 4), std::string("\x80\x00\x00\x5A", 4));
    EXPECT_FALSE(ParameterBytes(256, 1));
    EXPECT_FALSE(ParameterBytes(-129, 1));
    EXPECT_FALSE(ParameterBytes(70000, 2));
    EXPECT_FALSE(ParameterBytes(1, 0));
}

TEST(ParameterMapTable, ChannelBlocksAndWidths) {
    struct Case {
        int address, width;
        bool isSigned;
    };
    const Case cases[] = {
        {0x11, 1, false}, {0x14, 4, false}, {0x2C, 2, false}, {0x36, 1, true}, {0x37, 1, true},
        {0x60, 4, false}, {0x6C, 4, false}, {0x77, 1, false}, {0x90, 2, true}, {0x98, 1, false},
        {0x99, 2, true},  {0x9B, 2, true},  {0x9D, 1, false}, {0xD0, 2, true}, {0xDD, 1, false},
    };
    for (const Case& c : cases) {
        auto info = FindParameter(c.address);
        ASSERT_TRUE(info) << c.address;
        EXPECT_EQ(info->width, c.width) << c.address;
        EXPECT_EQ(info->isSigned, c.isSigned) << c.address;
    }
    EXPECT_FALSE(FindParameter(0x0E + 1));
    EXPECT_FALSE(FindParameter(0x9E)); // the block's last two bytes are not the program's
}

TEST(ParameterMapTable, DevicesReadFromAndWrittenTo) {
    auto blockA = FindParameter(0x90);
    ASSERT_TRUE(blockA);
    EXPECT_EQ(blockA->key, Param::BlockA);
    EXPECT_EQ(blockA->channel, 1);
    EXPECT_EQ(blockA->readFrom, DeviceBit::KMV);
    EXPECT_FALSE(blockA->writtenTo & DeviceBit::GRV);
    auto richHs = FindParameter(0x3C);
    ASSERT_TRUE(richHs);
    EXPECT_TRUE(richHs->readFrom & DeviceBit::KMV);
    EXPECT_FALSE(richHs->writtenTo & DeviceBit::KMV);
    auto time = FindParameter(0x40);
    ASSERT_TRUE(time);
    EXPECT_EQ(time->readFrom, DeviceBit::None);
    // The sensor identifier goes only to devices with a CAN identifier, never to the drain tool.
    const ParameterTable& map = ThirdGenerationMap();
    EXPECT_TRUE(map.writtenTo(Param::SensorId, "QX3"));
    EXPECT_TRUE(map.writtenTo(Param::SensorId, "KRB"));
    EXPECT_FALSE(map.writtenTo(Param::SensorId, "GRV"));
    EXPECT_TRUE(map.readFrom(Param::SensorId, "GRV"));
    EXPECT_EQ(DeviceBitOf("KRB"), DeviceBit::KRB);
    EXPECT_EQ(DeviceBitOf(""), DeviceBit::None);
}

TEST(ParameterMapTable, ADeviceOutsideTheGenerationGetsTheDrainToolsRows) {
    const ParameterTable& map = ThirdGenerationMap();
    for (const char* code : {"", "QX2", "XYZ"})
        EXPECT_EQ(map.deviceBit(code), DeviceBit::GRV) << code;
    EXPECT_EQ(map.deviceBit("KMV"), DeviceBit::KMV);
}

TEST(ParameterMapTable, PerChannelRowsAndAbsentParameters) {
    const ParameterTable& map = ThirdGenerationMap();
    struct Case {
        Param key;
        int channel, address, width;
    };
    const Case cases[] = {
        {Param::ChannelId, 1, 0x60, 4},  {Param::ChannelId, 4, 0x6C, 4},    {Param::ChannelMsb, 3, 0x74, 1},
        {Param::ChannelLsb, 4, 0x77, 1}, {Param::BlockMap, 1, 0x9D, 1},     {Param::BlockMin, 5, 0xD9, 2},
        {Param::BlockMax, 2, 0xAB, 2},   {Param::BlockDec, 3, 0xB8, 1},     {Param::CanBitRate, 0, 0x11, 1},
        {Param::UserLevel, 0, 0x10, 1},  {Param::SerialNumber, 0, 0x0E, 2},
    };
    for (const Case& c : cases) {
        const ParameterInfo* row = map.find(c.key, c.channel);
        ASSERT_TRUE(row) << c.address;
        EXPECT_EQ(row->address, c.address);
        EXPECT_EQ(row->width, c.width) << c.address;
    }
    EXPECT_FALSE(map.find(Param::ChannelId, 5)); // the fifth channel has a block only
    EXPECT_FALSE(map.find(Param::VsOffset));     // another generation's parameter
    // A reply to 0x32 fills the setup window's field, not the service window's test set-point.
    ASSERT_TRUE(map.replyRow(0x32));
    EXPECT_EQ(map.replyRow(0x32)->key, Param::VoutProbeOut);
    EXPECT_FALSE(map.replyRow(0x40));
}

} // namespace
} // namespace vx
