// The setup window against the simulated device: opening it reads the device's configuration into the
// controls, and "Write all" stores the window's configuration in the device, from where the next
// opening reads the same configuration back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "support/LinkedSimDevice.h"

namespace vx {
namespace {

// Fixture tying a test program to a simulated device; each test sets the device's bytes, calls
// Connect, then OpenSetup.
class DeviceRoundTripTest : public ::testing::Test {
protected:
    // Sets the device's code and level, gives the program's first 13 channels their default
    // definitions, then runs the link search; it must come before OpenSetup.
    void Connect(const std::string& code) {
        device.setDeviceCode(code);
        device.setConfigBytes(0x10, {3}); // the device keeps the Expert level
        device.setVersions(1, 0, 3, 7);
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p, k, DefaultChannelLine(k));
        ASSERT_TRUE(linked.Link());
    }
    // Until every queued record has left, the device has taken it and every reply has been handled.
    void Settle() { linked.Settle(); }
    // Form_Load only queues the window's reads; Settle lets every reply land in the controls
    // before the test looks at them.
    void OpenSetup() {
        s.Form_Load();
        Settle();
    }

    // Declaration order matters: p and s refer into t, linked is built on t, and device refers
    // into linked, so each member must follow the one it uses.
    test::TestProgram t;
    Program& p = t.program;
    VexiSetup& s = p.setup;
    test::LinkedSimDevice linked{t};
    devsim::SimDevice& device = linked.device;
};

// The bytes are set before Connect so that the device already holds them when the window reads
// them. For example, 0x2C {0x05, 0xB1} is 1457 and shows as " 14.57"; 0x30 {0x0B, 0xB8} is 3000;
// and 0x60 {0x80, 0x00, 0x04, 0x56} gives channel 1 the ID "0x00000456", without the 0x80 top
// byte.
TEST_F(DeviceRoundTripTest, OpeningReadsTheLambdaControllersConfiguration) {
    device.setConfigBytes(0x11, {1});
    device.setConfigBytes(0x13, {0x2B});
    device.setConfigBytes(0x14, {0x00, 0x00, 0x01, 0x23});
    device.setConfigBytes(0x2C, {0x05, 0xB1});
    device.setConfigBytes(0x2E, {16});
    device.setConfigBytes(0x2F, {2});
    device.setConfigBytes(0x30, {0x0B, 0xB8});
    // The second byte, 19, is what shows as " 1.9" in the second HC text.
    device.setConfigBytes(0x48, {10, 19, 0});
    device.setConfigBytes(0x60, {0x80, 0x00, 0x04, 0x56});
    device.setConfigBytes(0x70, {3, 4});
    // The first and third bytes, 30 and 5, are the heater time-out and delay shown below.
    device.setConfigBytes(0x7A, {30, 3, 5});
    Connect("QX3");
    OpenSetup();

    EXPECT_EQ(s.BaudRateList.text(), "500k");
    EXPECT_EQ(s.TypeDataMSG1.text(), "O2");
    EXPECT_TRUE(s.Format_Intel.checked());
    EXPECT_EQ(s.SelMsg[0].value(), 1);
    EXPECT_EQ(s.SelMsg[1].value(), 0);
    EXPECT_EQ(s.ID[0].text(), "0x123");
    EXPECT_EQ(s.W_Stoichio.text(), " 14.57");
    EXPECT_EQ(s.Combo_Filtre.text(), "Medium");
    EXPECT_EQ(s.ListeProtocoles.text(), "Tarsel");
    EXPECT_EQ(s.Vout_NOT.text(), " 3000");
    EXPECT_EQ(s.Text_HC[1].text(), " 1.9");
    EXPECT_EQ(s.Heater_Timeout.text(), " 30");
    EXPECT_EQ(s.Heater_Delai.text(), " 5");
    EXPECT_TRUE(s.Check_Heater.checked());
    EXPECT_TRUE(s.Check_WarmInit.checked());
    EXPECT_EQ(p.config.ChannelTable[1].ID, "0x00000456");
    EXPECT_EQ(s.GrilleCan.text(1, 2), "0x00000456");
    EXPECT_EQ(p.config.ChannelTable[1].MSB, 3);
    EXPECT_EQ(p.config.ChannelTable[1].LSB, 4);
    EXPECT_EQ(s.window.caption(), "SETUP ( Vexilo S/N  1234 )");
    // Every control the read filled is drawn in the read-back colour.
    for (const Control* c : std::initializer_list<const Control*>{
             &s.BaudRateList, &s.TypeDataMSG1, &s.Format_Intel, &s.ID[0], &s.W_Stoichio, &s.ListeProtocoles,
             &s.Vout_NOT, &s.Rich_HS, &s.Text_HC[1], &s.Heater_Timeout, &s.Check_Heater, &s.ListSensorOvrena})
        EXPECT_EQ(c->backColour(), ReadBackColour);
    EXPECT_EQ(s.GrilleCan.cellColour(1, 2), ReadBackColour);
    EXPECT_EQ(s.GrilleConversion.cellColour(1, 1), ReadBackColour); // the output table was read too
    EXPECT_EQ(device.rejectedRecords(), 0);
    EXPECT_TRUE(p.shared.SetupModified); // the protocol reply runs the protocol rules, which set it
}

// The block at 0x90 decodes as A=2 (0x0002), B=-2 (0xFFFE), C=0, D=1, Dec=2, Min 0xFF6A=-150,
// which is -1.5 at two decimals, Max 0x1388=5000, which is 50, and Map=4.
TEST_F(DeviceRoundTripTest, OpeningReadsTheDisplaysChannelBlocks) {
    device.setConfigBytes(
        0x90, {0x00, 0x02, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x01, 0x02, 0xFF, 0x6A, 0x13, 0x88, 0x04});
    Connect("KMV");
    // Set before OpenSetup so that the read covers five channels and row 5 of the grid is filled
    // too.
    p.shared.CanChannelCount = 5;
    OpenSetup();
    const ChannelRecord& ch = p.config.ChannelTable[1];
    EXPECT_EQ(ch.A, 2);
    EXPECT_EQ(ch.B, -2);
    EXPECT_EQ(ch.Dec, 2);
    EXPECT_DOUBLE_EQ(ch.Min, -1.5);
    EXPECT_DOUBLE_EQ(ch.Max, 50);
    EXPECT_EQ(ch.Map, 4);
    EXPECT_EQ(s.GrilleCan.text(1, 11), "-1.5");
    EXPECT_EQ(s.GrilleCan.cellColour(5, 12), ReadBackColour);
    EXPECT_EQ(s.window.caption(), "SETUP ( Display CAN S/N  1234 )");
}

// Edits the window and the channel table, writes everything, then checks the device's memory. It
// reopens the window to prove that the values come back from the device.
TEST_F(DeviceRoundTripTest, WriteAllStoresTheConfigurationAndReadsTheSameBack) {
    Connect("QX3");
    OpenSetup();

    s.BaudRateList.setListIndex(3);
    s.TypeDataMSG1.setListIndex(2);
    s.SelMsg[0].setValue(1);
    s.SelMsg[1].setValue(0);
    s.ID[0].setText("0x1AB");
    s.Vout_NOT.setText("1234");
    s.Rich_HS.setText(".85");
    s.W_Stoichio.setText("14.7");
    s.Heater_Delai.setText("7");
    s.Check_FastMode.setValue(1);
    s.Combo_Filtre.setListIndex(3);
    ChannelRecord& ch = p.config.ChannelTable[2];
    ch.ID = "0x00000777";
    ch.MSB = 5;
    ch.Dec = 1;
    ch.Min = -2.5;
    ch.A = -3;
    p.config.VoutTable[3].Out = 4000;
    s.WriteCfgCAN.click();
    Settle();

    const auto& mem = device.configMemory();
    EXPECT_EQ(mem[0x11], 3);
    EXPECT_EQ(mem[0x13], 2 + 32); // the third message stays off while the service window is hidden
    EXPECT_EQ(mem[0x16], 0x01);
    EXPECT_EQ(mem[0x17], 0xAB);
    // Rich_HS ".85" is stored as 850 and W_Stoichio "14.7" as 1470, so the values are scaled by
    // 1000 and 100.
    EXPECT_EQ(mem[0x30] * 256 + mem[0x31], 1234);
    EXPECT_EQ(mem[0x3C] * 256 + mem[0x3D], 850);
    EXPECT_EQ(mem[0x2C] * 256 + mem[0x2D], 1470);
    EXPECT_EQ(mem[0x7C], 7);
    EXPECT_EQ(mem[0x3F], 0);
    EXPECT_EQ(mem[0x2E], 64);
    EXPECT_EQ(mem[0x64], 0x80);
    EXPECT_EQ(mem[0x67], 0x77);
    EXPECT_EQ(mem[0x72], 5);
    // Channel 2's A of -3 is stored as the 16-bit word 0xFFFD; its Min of -2.5 at one decimal
    // becomes -25, which is 0xFFE7.
    EXPECT_EQ(mem[0xA0] * 256 + mem[0xA1], 0xFFFD);
    EXPECT_EQ(mem[0xA9] * 256 + mem[0xAA], 0xFFE7);
    // VoutTable index 3 lands in word 2 of the table read back at 0x3E40.
    EXPECT_EQ(device.tableWords(0x3E40, 16)[2], 4000);
    EXPECT_FALSE(device.programAreaSelected());
    ASSERT_GE(device.commands().size(), 2u);
    EXPECT_EQ(device.commands().back(), 3);
    EXPECT_EQ(device.rejectedRecords(), 0);
    EXPECT_EQ(s.Vout_NOT.backColour(), ReadBackColour); // read back after the write

    s.Form_Unload();
    // Resets channel 2 to its default so that the values checked after reopening can only have
    // come from the device.
    ParseChannelLine(p, 2, DefaultChannelLine(2));
    OpenSetup();
    EXPECT_EQ(s.BaudRateList.text(), "125k");
    EXPECT_EQ(s.TypeDataMSG1.text(), "Lambda");
    EXPECT_EQ(s.SelMsg[1].value(), 0);
    EXPECT_EQ(s.ID[0].text(), "0x1AB");
    EXPECT_EQ(s.Vout_NOT.text(), " 1234");
    EXPECT_EQ(s.Rich_HS.text(), " .85");
    EXPECT_EQ(s.W_Stoichio.text(), " 14.7");
    EXPECT_EQ(s.Heater_Delai.text(), " 7");
    EXPECT_TRUE(s.Check_FastMode.checked());
    EXPECT_EQ(s.Combo_Filtre.text(), "High");
    EXPECT_EQ(p.config.ChannelTable[2].ID, "0x00000777");
    EXPECT_EQ(p.config.ChannelTable[2].MSB, 5);
    EXPECT_EQ(p.config.VoutTable[3].Out, 4000);
}

} // namespace
} // namespace vx
