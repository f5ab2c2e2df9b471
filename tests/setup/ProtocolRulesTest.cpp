// The CAN section's protocol rules for each position of the protocol list, and what the user
// configuration enables at each user level.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/Tables.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// Each test gets a fresh TestProgram; tp is declared before p and s, so it is built before those
// references into it are bound, and both stay valid for the whole test.
class ProtocolRulesTest : public ::testing::Test {
protected:
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

TEST_F(ProtocolRulesTest, EachProtocolSetsTheOptionsListsAndIdentifiers) {
    struct State {
        bool visible, enabled;
    };
    struct Row {
        int position;
        bool ovrena;
        bool baudEnabled;
        bool label7Shown;
        State id3, id4, sensors;
        bool filterEnabled;
    };
    // Position 1 turns on Option_Ovrena, disables the baud list and the filter, and shows and
    // enables the sensor list; positions 0 and 2 keep the user option, and only position 2 shows
    // and enables ID[4].
    const Row rows[] = {
        {0, false, true, false, {false, false}, {false, false}, {false, false}, true},
        {1, true, false, true, {true, false}, {false, false}, {true, true}, false},
        {2, false, true, true, {false, false}, {true, true}, {false, false}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        test::OpenSetupWindow(p, "QX3", 3);
        // The modified flag, white list colour and filter index 0 are reset on each pass, so the
        // changed colour, the set flag and any "Medium" text checked below can only come from the
        // click.
        p.shared.SetupModified = false;
        s.ListeProtocoles.setBackColour(colours::White);
        s.Combo_Filtre.setListIndex(0);
        s.ListeProtocoles.setListIndex(r.position);
        s.ListeProtocoles_Click(); // as the decoder runs it after every protocol reply
        EXPECT_EQ(s.Option_Ovrena.value(), r.ovrena);
        EXPECT_EQ(s.Option_User.value(), !r.ovrena);
        EXPECT_EQ(s.BaudRateList.enabled(), r.baudEnabled);
        EXPECT_EQ(s.Label7.visible(), r.label7Shown);
        EXPECT_EQ(s.ID[3].visible(), r.id3.visible);
        EXPECT_EQ(s.ID[3].enabled(), r.id3.enabled);
        EXPECT_EQ(s.ID[4].visible(), r.id4.visible);
        EXPECT_EQ(s.ID[4].enabled(), r.id4.enabled);
        EXPECT_EQ(s.ListSensorOvrena.visible(), r.sensors.visible);
        EXPECT_EQ(s.ListSensorOvrena.enabled(), r.sensors.enabled);
        EXPECT_EQ(s.Combo_Filtre.enabled(), r.filterEnabled);
        // Only position 1 moves the filter off index 0; the others leave "No filter".
        EXPECT_EQ(s.Combo_Filtre.text(), r.position == 1 ? "Medium" : "No filter");
        EXPECT_EQ(s.ListeProtocoles.backColour(), ChangedColour);
        EXPECT_TRUE(p.shared.SetupModified);
        // The user-level rules run last: at Expert level the third message stays open.
        EXPECT_TRUE(s.ID[2].enabled());
        EXPECT_TRUE(s.SelMsg[2].enabled());
        // The window is unloaded so the next row opens it fresh.
        s.Form_Unload();
    }
}

TEST_F(ProtocolRulesTest, UserConfigurationEnablesByLevel) {
    // Enabled after the user configuration, from every control disabled: levels 1, 2, 3, 4.
    struct Row {
        const char* name;
        Control* control;
        // Entries are indexed by level minus one: index 0 for level 1 up to index 3 for level 4.
        std::array<bool, 4> enabled;
    };
    test::OpenSetupWindow(p, "QX3", 3);
    const Row rows[] = {
        {"BaudRateList", &s.BaudRateList, {false, true, true, true}},
        {"TypeDataMSG1", &s.TypeDataMSG1, {false, true, true, true}},
        {"Format_Intel", &s.Format_Intel, {false, true, true, true}},
        {"ID[0]", &s.ID[0], {false, true, true, true}},
        {"ID[1]", &s.ID[1], {false, true, true, true}},
        {"SelMsg[0]", &s.SelMsg[0], {false, true, true, true}},
        {"SelMsg[1]", &s.SelMsg[1], {false, true, true, true}},
        {"ID[2]", &s.ID[2], {false, false, false, true}},
        {"SelMsg[2]", &s.SelMsg[2], {false, false, false, true}},
    };
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        p.shared.UserLevel = level;
        // Every listed control starts disabled, so each true expectation shows
        // ApplyUserConfiguration enabled it at that level. ID[3] and the sensor list start
        // enabled, so the checks after it show they are disabled at every level.
        for (const Row& r : rows)
            r.control->setEnabled(false);
        s.ID[3].setEnabled(true);
        s.ListSensorOvrena.setEnabled(true);
        s.ApplyUserConfiguration();
        for (const Row& r : rows)
            EXPECT_EQ(r.control->enabled(), r.enabled[static_cast<size_t>(level - 1)]) << r.name;
        EXPECT_FALSE(s.ID[3].enabled());
        EXPECT_FALSE(s.ListSensorOvrena.enabled());
    }
}

} // namespace
} // namespace vx
