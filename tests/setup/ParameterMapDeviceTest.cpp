// One parameter map for both directions: per device type, every request "Read all" queues and every
// parameter "Write all" sends is a row of the map that the device holds, at the row's width, and the
// simulated device keeps its settings where the map puts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ChannelTable.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "devsim/SimDevice.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

int Hex(const std::string& record, size_t at) {
    return std::stoi(record.substr(at, 2), nullptr, 16);
}

struct Touched {
    int address, width;
};

// The parameter reads and parameter writes among queued records; memory blocks, commands and the
// memory-area select are left aside.
void Split(const std::vector<std::string>& records, std::vector<Touched>& reads,
           std::vector<Touched>& writes) {
    for (const std::string& r : records) {
        const int length = Hex(r, 1), high = Hex(r, 3), low = Hex(r, 5), type = Hex(r, 7);
        if (type == 0x10)
            reads.push_back({low, high});
        else if (type == 0x00 && high == 0)
            writes.push_back({low, length});
    }
}

const ParameterInfo* RowAt(const ParameterTable& map, int address, int width) {
    for (const ParameterInfo& row : map.rows())
        if (row.address == address && row.width == width)
            return &row;
    return nullptr;
}

struct DeviceCase {
    const char* code;
    bool blocksRead;     // the coefficient blocks are read back
    bool identifiersOut; // CAN identifiers, the sensor identifier and the channel rows are written
    bool outputsOut;     // output, fallback and heater rows are written
};

class ParameterMapDeviceTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(ParameterMapDeviceTest, ReadAllAndWriteAllKeepToTheMapsRowsForTheDevice) {
    const DeviceCase c = GetParam();
    test::TestProgram t;
    Program& p = t.program;
    p.shared.CanChannelCount = std::string(c.code) == "KMV" ? 5 : 4;
    test::OpenSetupWindowOnLinkedDevice(p, c.code, 1);
    test::ReadAnswered(p);
    p.link.TxOn = false;
    // The basic level's sensor identifier rides along with a marked sensor choice.
    p.setup.ListSensorOvrena.setBackColour(ChangedColour);
    EmptyRing(p);
    WriteConfiguration(p, true);

    std::vector<Touched> reads, writes;
    Split(test::Queued(p), reads, writes);
    const ParameterTable& map = ThirdGenerationMap();
    const unsigned device = DeviceBitOf(c.code);
    ASSERT_FALSE(reads.empty());
    ASSERT_FALSE(writes.empty());
    for (const Touched& r : reads) {
        const ParameterInfo* row = RowAt(map, r.address, r.width);
        ASSERT_TRUE(row) << c.code << " read " << r.address << "/" << r.width;
        EXPECT_TRUE(row->readFrom & device) << c.code << " read " << row->name;
    }
    bool sensorOut = false, idOut = false, blockRead = false, voutOut = false;
    for (const Touched& w : writes) {
        const ParameterInfo* row = nullptr;
        for (const ParameterInfo& candidate : map.rows())
            if (candidate.address == w.address && candidate.width == w.width &&
                (candidate.writtenTo & device))
                row = &candidate;
        ASSERT_TRUE(row) << c.code << " write " << w.address << "/" << w.width;
        sensorOut |= row->key == Param::SensorId;
        idOut |= row->key == Param::TransmitId1 || row->key == Param::ChannelId;
        voutOut |= row->key == Param::VoutInvalid;
    }
    for (const Touched& r : reads)
        blockRead |= map.find(Param::BlockA, 1)->address == r.address;
    EXPECT_EQ(sensorOut, c.identifiersOut) << c.code;
    EXPECT_EQ(idOut, c.identifiersOut) << c.code;
    EXPECT_EQ(voutOut, c.outputsOut) << c.code;
    EXPECT_EQ(blockRead, c.blocksRead) << c.code;
}

TEST_P(ParameterMapDeviceTest, SimulatedDeviceKeepsItsSettingsWhereTheMapPutsThem) {
    const DeviceCase c = GetParam();
    InProcessPort port;
    devsim::SimDevice device(port, 1);
    device.setDeviceCode(c.code);
    device.setSerial(4321);
    device.setVersions(2, 7, 3, 5);
    const ParameterTable& map = device.parameterMap();
    EXPECT_EQ(&map, &ThirdGenerationMap());
    auto bytesAt = [&](Param key) {
        const ParameterInfo* row = map.find(key);
        std::vector<int> out;
        for (int i = 0; row && i < row->width; ++i)
            out.push_back(device.configMemory()[static_cast<size_t>(row->address + i)]);
        return out;
    };
    EXPECT_EQ(bytesAt(Param::SerialNumber), (std::vector<int>{0x10, 0xE1}));
    EXPECT_EQ(bytesAt(Param::HardwareVersion), (std::vector<int>{2, 7}));
    EXPECT_EQ(bytesAt(Param::UserLevel), (std::vector<int>{3}));
    EXPECT_EQ(bytesAt(Param::CanBitRate), (std::vector<int>{1}));
    EXPECT_EQ(bytesAt(Param::StoichRatio), (std::vector<int>{0x05, 0xB1}));

    // A serial number written where the map keeps it is the one the device then identifies with.
    const ParameterInfo* serial = map.find(Param::SerialNumber);
    device.fromProgram(kParameterArea + ParameterWriteRecord(serial->address, "\x04\xD2"));
    device.advance(1);
    EXPECT_EQ(device.identity().serial, 1234);
}

INSTANTIATE_TEST_SUITE_P(Devices, ParameterMapDeviceTest,
                         ::testing::Values(DeviceCase{"QX3", false, true, true},
                                           DeviceCase{"KMV", true, true, false},
                                           DeviceCase{"KRB", false, true, true},
                                           DeviceCase{"GRV", false, false, true}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return info.param.code; });

} // namespace
} // namespace vx
