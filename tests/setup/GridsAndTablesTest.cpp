// The CAN channel grid and the table grid as the setup window draws them, and the lookup tables'
// memory blocks: replies from the device and the table write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ChannelTable.h"
#include "config/Config.h"
#include "config/MemoryBlocks.h"
#include "config/ParameterMap.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

using test::Queued;

// Pads the given head bytes with zeros to 32 bytes, the length the tests treat as a full block.
// For example, Block({0x05, 0x00}) gives those two bytes followed by 30 zeros.
std::vector<std::uint8_t> Block(std::vector<std::uint8_t> head) {
    head.resize(32, 0);
    return head;
}

// The fixture holds one TestProgram and binds references to its program, its setup window and both
// of its grids.
class GridsTest : public ::testing::Test {
protected:
    // Opens the setup window at level 3 with no device, then calls EmptyRing on the program before
    // the test proceeds.
    void Open(const std::string& type) {
        test::OpenSetupWindow(p, type, 3);
        EmptyRing(p);
    }
    void OpenLinked(const std::string& type) {
        test::OpenSetupWindowOnLinkedDevice(p, type, 3);
        EmptyRing(p);
    }
    // tp must stay declared first. Members are initialised in declaration order, so the references
    // below would otherwise bind into a TestProgram not yet built.
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
    Grid& can = p.setup.GrilleCan;
    Grid& table = p.setup.GrilleConversion;
};

// Row 0 holds the headers and column 0 holds right-aligned channel numbers. Quantities with fixed
// conversions leave the coefficient cells empty.
TEST_F(GridsTest, CanGridShowsTheChannelTable) {
    Open("QX3");
    EXPECT_EQ(can.text(0, 0), "Ch");
    EXPECT_EQ(can.text(0, 14), " ");
    EXPECT_EQ(can.text(10, 0), " 10");
    EXPECT_EQ(can.text(1, 1), "CAN1");
    EXPECT_EQ(can.text(1, 2), "0x100");
    EXPECT_EQ(can.text(1, 3), " 1");
    EXPECT_EQ(can.text(1, 4), " 2");
    EXPECT_EQ(can.text(1, 12), " 5000");
    EXPECT_EQ(can.cellColour(1, 14), 255u);
    EXPECT_EQ(can.text(5, 1), ""); // the lambda controller has no fifth channel
    EXPECT_EQ(can.text(6, 1), "Vout");
    EXPECT_EQ(can.text(6, 11), "-100");
    EXPECT_EQ(can.text(6, 6), ""); // fixed quantities show no coefficients
    EXPECT_EQ(p.main.DisplayLabel[13].caption(), "CAN1");
}

// RefreshCanGrid requests focus once per call, but only while the grid is visible.
TEST_F(GridsTest, CanGridRefreshGivesTheVisibleGridTheFocus) {
    Open("QX3");
    unsigned before = can.focusRequests();
    RefreshCanGrid(p, 0);
    EXPECT_EQ(can.focusRequests(), before + 1);
    can.setVisible(false);
    RefreshCanGrid(p, 0);
    EXPECT_EQ(can.focusRequests(), before + 1) << "a hidden grid takes no focus";
}

// Mode 1 paints the read-back colour and mode 2 paints the from-file colour. The channel-name
// column and the empty fifth channel stay white in mode 1.
TEST_F(GridsTest, CanGridRedrawColoursByState) {
    Open("QX3");
    RefreshCanGrid(p, 1);
    EXPECT_EQ(can.cellColour(1, 2), ReadBackColour);
    EXPECT_EQ(can.cellColour(10, 4), ReadBackColour);
    EXPECT_EQ(can.cellColour(1, 1), colours::White);
    EXPECT_EQ(can.cellColour(5, 3), colours::White);

    RefreshCanGrid(p, 2);
    EXPECT_EQ(can.cellColour(3, 13), FromFileColour);
    EXPECT_EQ(can.cellColour(7, 6), FromFileColour);
    EXPECT_EQ(can.cellColour(3, 14), 65535u);
}

TEST_F(GridsTest, DisplayShowsItsFifthChannelAndItsCaption) {
    Open("KMV");
    EXPECT_EQ(can.text(5, 1), "Vin");
    EXPECT_EQ(p.main.DisplayLabel[17].caption(), "Vin");
    EXPECT_EQ(p.main.DisplayLabel[8].caption(), "Vin (mV)");
}

// Richness shows In/1000. In lambda mode the column shows 1000/In, so an In of 850 gives 1.176,
// while an In of 0 shows 65535 instead of a quotient.
TEST_F(GridsTest, OutputTableInEachUnit) {
    Open("QX3");
    EXPECT_EQ(table.text(0, 1), "Richness");
    EXPECT_EQ(table.text(0, 2), "Vout (mV)");
    EXPECT_EQ(table.text(1, 1), " 0.001");
    EXPECT_EQ(table.text(1, 2), "4702");
    EXPECT_EQ(table.text(32, 1), " 1.755");
    EXPECT_EQ(table.cellColour(1, 0), colours::ButtonFace);

    p.config.VoutTable[17].In = 850;
    p.config.VoutTable[18].In = 0;
    s.OptionLbda.setValue(true);
    EXPECT_EQ(table.text(0, 1), "Lambda");
    EXPECT_EQ(table.text(17, 1), " 1.176");
    EXPECT_EQ(table.text(18, 1), "65535");
    s.OptionAF.setValue(true);
    EXPECT_EQ(table.text(17, 1), " 17.14");
}

// Redrawing with mode 0 keeps the colours left by an earlier mode-2 redraw. A current cell outside
// the table, such as row 40, column 3, is reset to row 1, column 1.
TEST_F(GridsTest, OutputTableRedrawColoursAndCurrentCell) {
    Open("QX3");
    RefreshConversionGrid(p, 2);
    EXPECT_EQ(table.cellColour(5, 1), FromFileColour);
    EXPECT_EQ(table.cellColour(5, 2), FromFileColour);
    EXPECT_EQ(table.cellColour(5, 0), colours::ButtonFace);
    RefreshConversionGrid(p, 0);
    EXPECT_EQ(table.cellColour(5, 1), FromFileColour);

    s.CurrentGridRow = 40;
    s.CurrentGridCol = 3;
    RefreshConversionGrid(p, 0);
    EXPECT_EQ(s.CurrentGridRow, 1);
    EXPECT_EQ(s.CurrentGridCol, 1);
    EXPECT_EQ(table.row(), 1);
}

// The display's table has 17 rows: the header and 16 points. Each of tables 2 to 5 ends at the
// factory point 1755.
TEST_F(GridsTest, DisplayTablesStartFromTheFactoryPoints) {
    Open("KMV");
    EXPECT_EQ(table.rows(), 17);
    EXPECT_EQ(table.text(0, 1), "In");
    EXPECT_EQ(table.text(1, 1), " 1");
    EXPECT_EQ(table.text(1, 2), " 800");
    EXPECT_EQ(table.text(16, 2), " 1755");
    EXPECT_EQ(table.cellColour(1, 1), colours::White);
    EXPECT_EQ(table.cellColour(1, 0), 0x0000FFu);
    EXPECT_EQ(table.cellColour(16, 0), 0xC08000u);
    for (int t = 2; t <= 5; ++t)
        EXPECT_EQ(p.config.ChannelConversionTables[static_cast<size_t>(t)][16].Out, 1755);
    EXPECT_TRUE(s.TabStripCarto.highlighted(1));
}

// Words are little-endian: FF FF reads as -1 and DB 06 as 0x06DB, which is 1755. A 32-byte block
// holds 16 words, so it fills only rows 1 to 16.
TEST_F(GridsTest, OutputTableBlocksFromTheDevice) {
    OpenLinked("QX3");
    ApplyMemoryBlock(p, 0x3E00, Block({0xFF, 0xFF, 0xDB, 0x06}));
    EXPECT_EQ(p.config.VoutTable[1].In, -1);
    EXPECT_EQ(p.config.VoutTable[2].In, 1755);
    EXPECT_EQ(p.config.VoutTable[17].In, 800); // the other half keeps its values
    EXPECT_EQ(table.cellColour(1, 1), ReadBackColour);
    EXPECT_EQ(table.cellColour(1, 2), ReadBackColour);
    EXPECT_EQ(table.text(2, 1), " 1.755");

    // A 2-byte block changes nothing, so row 17 keeps its Out of 2879.
    ApplyMemoryBlock(p, 0x3E60, {0x01, 0x02}); // too short: ignored
    EXPECT_EQ(p.config.VoutTable[17].Out, 2879);

    // Once the device type changes to KMV, address 0x3E00 no longer touches the output table, and
    // row 1 keeps -1.
    p.link.device.ChooseType("KMV");
    ApplyMemoryBlock(p, 0x3E00, Block({0x05, 0x00}));
    EXPECT_EQ(p.config.VoutTable[1].In, -1);
}

// A block for a table that is not shown (0x0010, which is 16) is stored and marked ReadBack. A
// block for the shown tab's Out half (0x1234, which is 4660) is drawn at once, while that row's In
// cell stays white.
TEST_F(GridsTest, DisplayTableBlocksRedrawAfterTheOutHalf) {
    OpenLinked("KMV");
    ApplyMemoryBlock(p, 0x0E80, Block({0x10, 0x00})); // table 3 In while tab 1 is shown
    EXPECT_EQ(p.config.ChannelConversionTables[3][1].In, 16);
    EXPECT_EQ(p.config.ChannelConversionTables[3][1].InState, CellState::ReadBack);
    ApplyMemoryBlock(p, 0x0E20, Block({0x34, 0x12}));
    EXPECT_EQ(table.text(1, 2), " 4660");
    EXPECT_EQ(table.cellColour(1, 2), ReadBackColour);
    EXPECT_EQ(table.cellColour(1, 1), colours::White);
}

// Each reply is ignored until its window is in place: the firmware window, or the code window
// loaded, visible and requested at level 3. The user code is big-endian: 04 D2 is 1234.
TEST_F(GridsTest, BootLoaderVersionAndUserCodeRepliesNeedTheirWindow) {
    OpenLinked("QX3");
    ApplyMemoryBlock(p, 0x0050, {255});
    EXPECT_EQ(p.link.BootloaderVersion, 0);
    p.link.FirmwareWindowVisible = true;
    ApplyMemoryBlock(p, 0x0050, {255});
    EXPECT_EQ(p.link.BootloaderVersion, 10);
    EXPECT_EQ(p.link.FirmwareStatusText, "BootLoader Version :  1.0");

    ApplyMemoryBlock(p, 0x1234, {0x04, 0xD2});
    EXPECT_EQ(p.shared.UserCodeId, 0);
    p.main.SaisieCode.loaded = true;
    p.main.SaisieCode.window.setVisible(true);
    p.main.RequestedLevel = 3;
    ApplyMemoryBlock(p, 0x1234, {0x04, 0xD2});
    EXPECT_EQ(p.shared.UserCodeId, 1234);
    EXPECT_EQ(p.main.SaisieCode.window.caption(), "User Code ID:  31234");
}

// Covers negative addresses, addresses past 16 bits and lengths from 0 to 122 with both windows
// open. The last check shows that full-length blocks were still applied.
TEST_F(GridsTest, RepliesOfAnyLengthAtAnyAddressAreSafe) {
    for (const char* type : {"QX3", "KMV"}) {
        OpenLinked(type);
        p.link.FirmwareWindowVisible = true;
        p.main.SaisieCode.loaded = true;
        p.main.SaisieCode.window.setVisible(true);
        for (int address : {0x0050, 0x1000, 0x3DFF, 0x3E00, 0x3E1F, 0x3E20, 0x3E60, 0x3E80, 0x0E00, 0x0E20,
                            0x0F20, 0x0F40, 0xFFFF, -1, 70000})
            for (size_t length : {0, 1, 2, 31, 32, 33, 122})
                ApplyMemoryBlock(p, address, std::vector<std::uint8_t>(length, 0xFF));
        s.Form_Unload();
    }
    EXPECT_EQ(p.config.VoutTable[1].In, -1); // the full-length blocks were taken
}

// The write is framed by area selects. q[4] is a 32-byte record (length 0x20) at 0x3E60, and the
// four hex digits before its last two hold -4 as little-endian FC FF. q[5] reads back 0x3E00.
TEST_F(GridsTest, OutputTableWriteQueuesBlocksReadsAndAreaSelects) {
    OpenLinked("QX3");
    test::ReadAnswered(p);
    p.config.VoutTable[32].Out = -4;
    s.WriteVout.click();
    std::vector<std::string> q = Queued(p);
    ASSERT_EQ(q.size(), 10u);
    EXPECT_EQ(q.front(), kProgramArea);
    EXPECT_EQ(q.back(), kParameterArea);
    EXPECT_EQ(q[4].substr(0, 9), ":203E6000");
    EXPECT_EQ(q[4].substr(q[4].size() - 6, 4), "FCFF");
    EXPECT_EQ(q[5], MemoryReadRecord(0x3E00, 32));
}

// Tab 1 is unhighlighted, tab 2 selected and tab 4 highlighted. The queue then holds two 32-byte
// writes per sent tab, at 0x0E40, 0x0E60, 0x0EC0 and 0x0EE0, with read-backs after them.
TEST_F(GridsTest, DisplayTableWriteSendsTheChosenTabs) {
    OpenLinked("KMV");
    test::ReadAnswered(p);
    s.TabStripCarto.setHighlighted(1, false);
    s.TabStripCarto.setSelected(2);
    s.TabStripCarto.setHighlighted(4, true);
    s.WriteVout.click();
    std::vector<std::string> q = Queued(p);
    ASSERT_EQ(q.size(), 10u);
    const char* writes[] = {":200E4000", ":200E6000", ":200EC000", ":200EE000"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(q[static_cast<size_t>(1 + k)].substr(0, 9), writes[k]);
    EXPECT_EQ(q[5], MemoryReadRecord(0x0E40, 32));
    EXPECT_EQ(q[8], MemoryReadRecord(0x0EE0, 32));
}

} // namespace
} // namespace vx
