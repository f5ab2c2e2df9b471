// The setup window model: what the load leaves, the protocol and configuration rules, the user-level
// rules, the layout per device type, the unload, and a writer that never puts a malformed record on the
// wire whatever the controls hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

using test::Queued;

// Each test gets its own fixture and test program, and p and s are references into tp, so they
// stay valid as long as the fixture lives. Every test reaches the setup form model through s.
class VexiSetupTest : public ::testing::Test {
protected:
    // Open is the path the no-device tests use to open the setup window at the given user level,
    // which defaults to 3. OpenLinked is the path the tests that need a connected device use.
    void Open(const std::string& type, int level = 3) { test::OpenSetupWindow(p, type, level); }
    void OpenLinked(const std::string& type, int level = 3) {
        test::OpenSetupWindowOnLinkedDevice(p, type, level);
    }
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

// Even without a device, the load queues two records and asks one question about the last setup
// file. Every listed control is left in the changed colour, yet SetupModified stays false, so the
// load's marks do not count as user edits.
TEST_F(VexiSetupTest, LoadWithoutADeviceLeavesTheDefaultsMarked) {
    Open("QX3");
    // The queue is compared whole, so any extra record from the load would fail here.
    EXPECT_EQ(Queued(p), (std::vector<std::string>{":00000013ED", ":00000113EC"}));
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "Would you load last Setup file?");
    EXPECT_EQ(tp.prompter.asked[0].title, "Setup File");
    EXPECT_EQ(s.ListSensorOvrena.text(), "Quadrel sensor 16");
    EXPECT_EQ(s.ID[3].text(), "0x005AFF05");
    EXPECT_EQ(s.BaudRateList.text(), "1Mb");
    EXPECT_EQ(s.TypeDataMSG1.text(), "Richness");
    EXPECT_EQ(s.ListeProtocoles.text(), "No special protocol");
    EXPECT_EQ(s.Combo_Filtre.text(), "Medium");
    for (const Control* c : std::initializer_list<const Control*>{
             &s.ListSensorOvrena, &s.ID[3], &s.TypeDataMSG1, &s.ListeProtocoles, &s.BaudRateList,
             &s.Combo_Filtre, &s.Option_User, &s.SelMsg[2]})
        EXPECT_EQ(c->backColour(), ChangedColour);
    EXPECT_EQ(s.SelMsg[2].value(), 0);
    EXPECT_TRUE(s.Option_User.value());
    EXPECT_FALSE(p.shared.SetupModified);
    EXPECT_TRUE(p.shared.SetupOpen);
    // The load leaves the holdoff at 3 and Timer2 disabled while the window is open; the unload
    // test shows Timer2 enabled again afterwards.
    EXPECT_EQ(p.link.Timer2HoldOff, 3);
    EXPECT_FALSE(p.main.Timer2.isEnabled());
    EXPECT_EQ(s.window.caption(), "SETUP");
    EXPECT_EQ(s.GrilleCan.rows(), 11);
}

// Choosing protocol position 1 rewrites ID[0] in short form and derives ID[1] from it. It then
// raises one "ID Error" prompt and locks the filter and baud rate lists, while the sensor list and
// ID[3] stay shown and usable.
TEST_F(VexiSetupTest, ChoosingTheOvrenaProtocol) {
    Open("QX3");
    s.ID[0].setText("0x00000400");
    // Clearing here leaves only the prompt raised by the protocol change, not the load's question
    // about the last setup file.
    tp.prompter.asked.clear();
    s.ListeProtocoles.setListIndex(1);
    EXPECT_EQ(s.ID[0].text(), "0x400");
    EXPECT_EQ(s.ID[1].text(), "0x204");
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "ID was truncated because must be 11bit with Ovrena protocole");
    EXPECT_EQ(tp.prompter.asked[0].title, "ID Error");
    EXPECT_TRUE(s.Option_Ovrena.value());
    EXPECT_EQ(s.Combo_Filtre.text(), "Medium");
    EXPECT_FALSE(s.Combo_Filtre.enabled());
    EXPECT_FALSE(s.BaudRateList.enabled());
    EXPECT_TRUE(s.ID[3].visible());
    EXPECT_TRUE(s.ListSensorOvrena.visible());
    EXPECT_TRUE(s.ListSensorOvrena.enabled());
    EXPECT_TRUE(p.shared.SetupModified);
}

// At level 1 the same set of controls ends up disabled or enabled for each of the three protocol
// positions, so the level rules are applied after the protocol rules.
TEST_F(VexiSetupTest, BasicLevelRulesWinOverTheProtocolRules) {
    Open("QX3", 1);
    EXPECT_FALSE(s.Combo_Filtre.enabled());
    for (int protocol : {0, 1, 2}) {
        SCOPED_TRACE(protocol);
        // The level rules disable the protocol list, so it is enabled again before each choice.
        s.ListeProtocoles.setEnabled(true);
        s.ListeProtocoles.setListIndex(protocol);
        s.ListeProtocoles_Click(); // as the decoder runs it, also when the position stays
        for (const Control* c :
             std::initializer_list<const Control*>{&s.BaudRateList, &s.Format_Intel, &s.TypeDataMSG1,
                                                   &s.Option_User, &s.ListeProtocoles, &s.ID[3], &s.ID[4]})
            EXPECT_FALSE(c->enabled());
        for (const Control* c :
             std::initializer_list<const Control*>{&s.ID[0], &s.ID[1], &s.ID[2], &s.SelMsg[0], &s.SelMsg[1],
                                                   &s.SelMsg[2], &s.Option_Ovrena, &s.ListSensorOvrena})
            EXPECT_TRUE(c->enabled());
    }
    EXPECT_FALSE(s.VOUT_SETUP.enabled());
    EXPECT_FALSE(s.Linearisation_Vout.enabled());
}

// The sensor position's last decimal digit becomes the identifier's last digit. Position 15 gives
// 0x005AFF05, and positions 0 and 10 both give 0x005AFF00.
TEST_F(VexiSetupTest, SensorEntriesGiveTheIdentifierFromTheirLastDigit) {
    Open("QX3");
    const std::pair<int, const char*> cases[] = {
        {0, "0x005AFF00"}, {10, "0x005AFF00"}, {15, "0x005AFF05"}, {7, "0x005AFF07"}};
    for (auto [position, text] : cases) {
        s.ListSensorOvrena.setListIndex(position);
        EXPECT_EQ(s.ID[3].text(), text);
    }
}

// Each device type is unloaded before the next one opens, so each layout is checked on a fresh
// form.
TEST_F(VexiSetupTest, LayoutPerDeviceType) {
    Open("KRB");
    EXPECT_FALSE(s.GrilleConversion.visible());
    EXPECT_FALSE(s.ListeProtocoles.visible());
    EXPECT_FALSE(s.ID[1].visible());
    EXPECT_FALSE(s.SelMsg[2].visible());
    EXPECT_TRUE(s.ID[0].visible());
    EXPECT_EQ(s.Label5.caption(), "ID for ECU");
    EXPECT_EQ(s.Label9.caption(), "Backligtht LED duty cycle");
    s.Form_Unload();

    Open("KMV");
    EXPECT_EQ(s.GrilleConversion.rows(), 17);
    EXPECT_TRUE(s.TabStripCarto.visible());
    EXPECT_FALSE(s.Vout_NOT.enabled());
    EXPECT_TRUE(s.Rich_HS.enabled());
    EXPECT_EQ(s.Linearisation_Vout.caption(), "Out=f(In)tables");
    s.Form_Unload();

    // At level 2 the filter list's state depends on the firmware minor version only once the link
    // has seen a device. For QX3, minor 6 leaves it disabled and minor 7 enables it; for KMV the
    // step lies between 5 and 6; with no link seen, QX3 has it enabled.
    struct FilterCase {
        const char* type;
        bool linkSeen;
        int fwMinor;
        bool enabled;
    };
    const FilterCase filters[] = {{"QX3", true, 6, false},
                                  {"QX3", true, 7, true},
                                  {"QX3", false, 0, true},
                                  {"KMV", true, 5, false},
                                  {"KMV", true, 6, true}};
    for (const FilterCase& f : filters) {
        SCOPED_TRACE(std::string(f.type) + " " + std::to_string(f.fwMinor));
        p.link.LinkSeen = f.linkSeen;
        // The identity is changed before each Open, so every opening sees the case's minor
        // version.
        test::IdentifiedAs(p, [&](DeviceIdentity& id) { id.FwMinor = f.fwMinor; });
        Open(f.type, 2);
        EXPECT_EQ(s.Combo_Filtre.enabled(), f.enabled);
        s.Form_Unload();
    }
}

// The unload clears grid texts and cell colours. A QX3 window opened after a KMV one therefore
// shows neither the KMV's "Vin" cell nor the colour set by hand.
TEST_F(VexiSetupTest, EachOpeningStartsFromAnEmptyGrid) {
    Open("KMV");
    EXPECT_EQ(s.GrilleCan.text(5, 1), "Vin");
    s.GrilleCan.setCellColour(2, 3, ChangedColour);
    s.Form_Unload();
    Open("QX3");
    EXPECT_EQ(s.GrilleCan.text(5, 1), "");
    EXPECT_EQ(s.GrilleCan.cellColour(2, 3), colours::White);
}

// With the service window loaded first and the setup window opened at level 4, the grid has 13
// rows instead of 11. The third message is also kept selected and enabled.
TEST_F(VexiSetupTest, MasterLevelWithTheServiceWindowKeepsTheThirdMessage) {
    p.hyper.Form_Load();
    Open("QX3", 4);
    EXPECT_EQ(s.GrilleCan.rows(), 13);
    EXPECT_EQ(s.SelMsg[2].value(), 1);
    EXPECT_TRUE(s.SelMsg[2].enabled());
}

// A changed baud rate sets SetupModified, so the unload asks one save question. It then re-enables
// Timer2, clears SetupOpen and hides the window.
TEST_F(VexiSetupTest, UnloadAsksAboutUnsavedChangesAndRestartsTheUsagePoll) {
    Open("QX3");
    s.BaudRateList.setListIndex(2);
    ASSERT_TRUE(p.shared.SetupModified);
    tp.prompter.asked.clear();
    s.Form_Unload();
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "Data not save. Do you want to save them?");
    EXPECT_EQ(tp.prompter.asked[0].title, "Setup message");
    EXPECT_TRUE(p.main.Timer2.isEnabled());
    EXPECT_FALSE(p.shared.SetupOpen);
    EXPECT_FALSE(s.window.visible());
}

// The window names the device it is laid out for, whatever device was linked since.
TEST_F(VexiSetupTest, NoDeviceMessageNamesTheDisplayOnlyForTheDisplay) {
    // After each opening the linked device is switched to another type. The message still follows
    // the opened type: "Display" for KMV and "Vexilo" for GRV and KRB. It is always critical and
    // leaves MsgBoxAnswer at "1".
    for (const char* type : {"KMV", "GRV", "KRB"}) {
        Open(type);
        p.link.device.ChooseType(std::string(type) == "KMV" ? "QX3" : "KMV");
        tp.prompter.asked.clear();
        s.ShowNoDeviceMessage();
        ASSERT_EQ(tp.prompter.asked.size(), 1u);
        EXPECT_EQ(tp.prompter.asked[0].text,
                  std::string(type) == "KMV"
                      ? "No Display detected. Quit setup window and connect again with a Display"
                      : "No Vexilo detected. Quit setup window and connect again with a Vexilo");
        EXPECT_EQ(tp.prompter.asked[0].icon, MsgIcon::Critical);
        EXPECT_EQ(p.shared.MsgBoxAnswer, "1");
        s.Form_Unload();
    }
}

// Each of the 12 odd values pairs with one of the 10 texts, chosen by k modulo 10, and a channel
// count of k minus 3, running from -3 to 8. Every record queued by the write and the read that
// follows must start with ':' and pass RecordIntact.
TEST_F(VexiSetupTest, WriterPutsOnlyWellFormedRecordsOnTheWireWhateverTheControlsHold) {
    const double odd[] = {-1e300,
                          -70000,
                          -32769,
                          -1.5,
                          0,
                          0.4999,
                          255.5,
                          32768,
                          65536,
                          1e300,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    const char* texts[] = {"",   "abc",   "-5",          "99999999999", "1e308",
                           "0x", "0xZZZ", "0x123456789", "12.5.6",      "\xBA"};
    for (const char* type : {"QX3", "KMV", "KRB", "GRV"}) {
        for (size_t k = 0; k < std::size(odd); ++k) {
            // k % 4 + 1 cycles the user level from 1 to 4. For example, k = 5 opens at level 2 and
            // uses texts[5], "0x".
            OpenLinked(type, static_cast<int>(k % 4) + 1);
            // Emptying the ring after the load means only records queued by the write and the read
            // are checked.
            EmptyRing(p);
            const char* text = texts[k % std::size(texts)];
            for (TextBox* box : std::initializer_list<TextBox*>{
                     &s.Vout_NOT, &s.Vout_HS, &s.Rich_NOT, &s.Rich_HS, &s.RPM_threshold, &s.Heater_Timeout,
                     &s.Heater_Delai, &s.W_Stoichio, &s.Text_HC[0], &s.ID[0], &s.ID[3], &s.ID[4]})
                box->setText(text);
            s.BaudRateList.setText(text);
            s.ListeProtocoles.setText(text); // no position
            s.Combo_Filtre.setText(text);
            p.shared.CanChannelCount = static_cast<int>(k) - 3;
            for (int r = 1; r <= 5; ++r) {
                ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(r)];
                ch.A = ch.B = ch.C = ch.D = ch.Min = ch.Max = odd[k];
                // The uint8_t casts wrap modulo 256. For k = 11, Dec is 253 and MSB and LSB are
                // 407 - 256 = 151.
                ch.Dec = static_cast<std::uint8_t>(k * 23);
                ch.MSB = ch.LSB = static_cast<std::uint8_t>(k * 37);
                ch.ID = text;
            }
            // Every In value sits at the bottom edge of int16, from -32768 at k = 0 up to -32757
            // at k = 11.
            for (int r = 1; r <= 32; ++r)
                p.config.VoutTable[static_cast<size_t>(r)].In =
                    static_cast<std::int16_t>(-32768 + static_cast<int>(k));
            s.WriteCfgCAN.click();
            s.ReadCfgCAN.click();
            for (const std::string& r : Queued(p)) {
                ASSERT_FALSE(r.empty());
                EXPECT_EQ(r[0], ':');
                EXPECT_TRUE(RecordIntact(r)) << type << " " << k << " " << r;
            }
            s.Form_Unload();
        }
    }
}

// With a linked device whose read was answered, each sendable time queues exactly kParameterArea,
// one write record and a fixed closing record, with no read back and no prompt. An unsendable time
// queues nothing and shows the format prompt once.
TEST_F(VexiSetupTest, SendTimeWritesTheUsedTimeInHundredthsWithoutReadBack) {
    OpenLinked("QX3");
    test::ReadAnswered(p);
    struct Case {
        const char* typed;
        // A null write marks the cases where sending must fail.
        const char* write; // the write record, or nothing when the time cannot be sent
    };
    const Case cases[] = {
        {"0001:00:00", ":0400400000057E40F9"},
        {"0001:02:03", ":040040000005AE4CBD"},
        {"9999:99:99", ":04004000D6975CBC37"},
        {"0001:3_:__", ":040040000005C49063"}, // a part starting with an unfilled place reads 0
        {"__01:00:00", ":0400400000000000BC"},
        {"", ":0400400000000000BC"},
        {"1e99:00:00", nullptr}, // no such time fits the device's four bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EmptyRing(p);
        tp.prompter.asked.clear();
        s.Set_Time.setText(c.typed);
        s.Send_Time.click();
        if (c.write) {
            EXPECT_EQ(Queued(p), (std::vector<std::string>{kParameterArea, c.write, ":00000414E8"}));
            EXPECT_TRUE(tp.prompter.asked.empty());
        } else {
            EXPECT_TRUE(Queued(p).empty());
            ASSERT_EQ(tp.prompter.asked.size(), 1u);
            EXPECT_EQ(tp.prompter.asked[0].text, "Invalid time format(hhhhh:mm:ss)");
        }
    }
}

// Without a device, even a well-formed time queues nothing and shows the Vexilo no-device message
// once.
TEST_F(VexiSetupTest, SendTimeWithoutADeviceQueuesNothing) {
    Open("QX3");
    EmptyRing(p);
    tp.prompter.asked.clear();
    s.Set_Time.setText("0001:00:00");
    s.Send_Time.click();
    EXPECT_TRUE(Queued(p).empty());
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text,
              "No Vexilo detected. Quit setup window and connect again with a Vexilo");
}

} // namespace
} // namespace vx
