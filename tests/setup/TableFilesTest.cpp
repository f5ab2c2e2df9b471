// Table files: the line written for each table, what a line of another shape loads, and a table that
// is loaded whole or not at all.
#include "setup/TableFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "config/Tables.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

std::string Values(int count, int value) {
    std::string line;
    for (int k = 0; k < count; ++k)
        line += " " + std::to_string(value) + ";";
    return line;
}

class TableFilesTest : public ::testing::Test {
protected:
    void Open(const std::string& type) { test::OpenSetupWindow(p, type, 2); }
    test::TestProgram tp;
    Program& p = tp.program;
};

TEST_F(TableFilesTest, FactoryTableIsOneLineOf64Values) {
    Open("QX3");
    const std::string bytes = WriteTableFile(p.config, kVoutTableNumber);
    EXPECT_EQ(bytes.substr(0, 7), " 1; 50;");
    EXPECT_EQ(bytes.substr(bytes.size() - 5), " 4;\r\n");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ';'), 64);
    EXPECT_EQ(bytes.find('\n'), bytes.size() - 1);
}

TEST_F(TableFilesTest, EachTableComesBackFromItsFile) {
    Open("KMV");
    for (int k = 1; k <= 32; ++k)
        p.config.VoutTable[static_cast<size_t>(k)] = {static_cast<std::int16_t>(-k * 7),
                                                      static_cast<std::int16_t>(k * 99)};
    for (int t = 1; t <= 5; ++t)
        for (int k = 1; k <= 16; ++k)
            p.config.ChannelConversionTables[static_cast<size_t>(t)][static_cast<size_t>(k)] = {
                static_cast<std::int16_t>(t * 1000 + k), static_cast<std::int16_t>(-32768 + k), 0, 0};
    for (int table = 0; table <= 5; ++table) {
        SCOPED_TRACE(table);
        const std::string bytes = WriteTableFile(p.config, table);
        test::TestProgram other;
        Program& q = other.program;
        test::OpenSetupWindow(q, table == 0 ? "QX3" : "KMV", 2);
        ASSERT_TRUE(ReadTableFile(q, table, bytes));
        EXPECT_EQ(WriteTableFile(q.config, table), bytes);
        if (table > 0) {
            EXPECT_EQ(q.config.ChannelConversionTables[static_cast<size_t>(table)][16].OutState,
                      CellState::FromFile);
        } else {
            for (int r = 1; r <= 32; ++r)
                EXPECT_EQ(q.setup.GrilleConversion.cellColour(r, 2), FromFileColour);
        }
    }
    EXPECT_EQ(WriteTableFile(p.config, 6), "");
}

TEST_F(TableFilesTest, LinesOfOtherShapes) {
    Open("QX3");
    // Richness with a point in an In field counts in thousandths; an Out field is taken as it is.
    std::string line = "0.850;" + Values(31, 2) + "0.85;" + Values(31, 3) + "\r\nignored second line\r\n";
    ASSERT_TRUE(ReadTableFile(p, kVoutTableNumber, line));
    EXPECT_EQ(p.config.VoutTable[1].In, 850);
    EXPECT_EQ(p.config.VoutTable[2].In, 2);
    EXPECT_EQ(p.config.VoutTable[1].Out, 1);
    EXPECT_EQ(p.config.VoutTable[32].Out, 3);
    EXPECT_FALSE(p.shared.SetupModified);

    // A display table's 32 values are too few for the output table: nothing of it is stored.
    const auto before = p.config.VoutTable;
    p.setup.GrilleConversion.setCellColour(1, 1, colours::White);
    EXPECT_FALSE(ReadTableFile(p, kVoutTableNumber, Values(32, 9) + "\r\n"));
    EXPECT_FALSE(ReadTableFile(p, kVoutTableNumber, ""));
    EXPECT_FALSE(ReadTableFile(p, kVoutTableNumber, Values(63, 1) + " 40000;\r\n"));
    for (int k = 1; k <= 32; ++k) {
        EXPECT_EQ(p.config.VoutTable[static_cast<size_t>(k)].In, before[static_cast<size_t>(k)].In);
        EXPECT_EQ(p.config.VoutTable[static_cast<size_t>(k)].Out, before[static_cast<size_t>(k)].Out);
    }
    EXPECT_EQ(p.setup.GrilleConversion.cellColour(1, 1), colours::White);

    // An output table's file fills a display table from its first 32 values.
    std::string vout = Values(16, 5) + Values(16, 6) + Values(32, 7) + "\n";
    ASSERT_TRUE(ReadTableFile(p, 3, vout));
    EXPECT_EQ(p.config.ChannelConversionTables[3][16].In, 5);
    EXPECT_EQ(p.config.ChannelConversionTables[3][1].Out, 6);
    EXPECT_EQ(p.config.ChannelConversionTables[2][1].Out, 0); // other tables untouched
}

// The table shown is the one of the device type the window is laid out for, whatever device was
// linked since.
TEST_F(TableFilesTest, TableShownByDeviceType) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"QX3", kVoutTableNumber}, {"KMV", 1}, {"GRV", std::nullopt}, {"KRB", std::nullopt}};
    for (const auto& [type, table] : cases) {
        Open(type);
        p.link.device.ChooseType(std::string(type) == "KMV" ? "QX3" : "KMV");
        EXPECT_EQ(TableShown(p), table) << type;
        p.setup.Form_Unload();
    }
    Open("KMV");
    p.setup.TabStripCarto.setSelected(4);
    EXPECT_EQ(TableShown(p), 4);
}

// Cut short anywhere or filled with any bytes, a file loads a whole table or leaves it as it was.
TEST_F(TableFilesTest, AnyBytesLoadAWholeTableOrNone) {
    Open("KMV");
    std::vector<std::string> inputs;
    const std::string good = WriteTableFile(p.config, kVoutTableNumber);
    for (size_t cut = 0; cut <= good.size(); ++cut)
        inputs.push_back(good.substr(0, cut));
    std::mt19937 random(777);
    for (int k = 0; k < 300; ++k) {
        std::string bytes;
        const int length = static_cast<int>(random() % 400);
        for (int b = 0; b < length; ++b) {
            static const char kPool[] = ";;;;;0123456789 .-eE\r\n\x80\xFF";
            bytes += random() % 4 ? kPool[random() % (sizeof kPool - 1)] : static_cast<char>(random() % 256);
        }
        inputs.push_back(bytes);
    }
    inputs.push_back(std::string(1 << 20, ';'));
    for (const std::string& bytes : inputs) {
        for (int table : {kVoutTableNumber, 2}) {
            const auto vout = p.config.VoutTable;
            const auto display = p.config.ChannelConversionTables[2];
            const std::string before = WriteTableFile(p.config, table);
            if (ReadTableFile(p, table, bytes))
                continue;
            EXPECT_EQ(WriteTableFile(p.config, table), before);
            if (table == 2)
                for (size_t k = 1; k <= 16; ++k)
                    EXPECT_EQ(p.config.ChannelConversionTables[2][k].InState, display[k].InState);
            else
                for (size_t k = 1; k <= 32; ++k)
                    EXPECT_EQ(p.config.VoutTable[k].In, vout[k].In);
        }
    }
}

} // namespace
} // namespace vx
