// Menus, toolbar, quick settings of the display and the About box.
#include "MainFixture.h"

namespace vx::test {
namespace {

using MenuTest = MainTest;

// One quick-setting case: the Main list it reaches through a member pointer, the index to choose,
// and the records the write must queue, in that order.
struct QuickCase {
    const char* name;
    ListBox Main::*list;
    int position;
    std::vector<std::string> records;
};

// The fixture m and queued() come from MainTest, and each run takes one QuickCase as its
// parameter.
class QuickSettingTest : public MainTest, public ::testing::WithParamInterface<QuickCase> {};

// The vector comparison checks the count, the content and the order of the queued records.
TEST_P(QuickSettingTest, QueuesTheParameterWrite) {
    (m.*(GetParam().list)).setListIndex(GetParam().position);
    EXPECT_EQ(queued(), GetParam().records);
}

// In every case the first and the last records are the same, and only the middle one changes with
// the list and the index: BrightnessAuto and Brightness100 differ only there.
const QuickCase kQuickCases[] = {
    {"BrightnessAuto", &Main::Combo_Luminosité, 0, {":0200000400F00A", ":01000B0001F3", ":00000514E7"}},
    {"Brightness100", &Main::Combo_Luminosité, 4, {":0200000400F00A", ":01000B0005EF", ":00000514E7"}},
    {"ChannelLambda", &Main::Combo_Channel, 1, {":0200000400F00A", ":01000C0001F2", ":00000514E7"}},
    {"FuelDiesel", &Main::Combo_TypeCarburant, 1, {":0200000400F00A", ":01000D0001F1", ":00000514E7"}},
};

// The generator turns each case's name into the test's suffix, giving names such as
// Lists/QuickSettingTest.QueuesTheParameterWrite/Brightness100.
INSTANTIATE_TEST_SUITE_P(Lists, QuickSettingTest, ::testing::ValuesIn(kQuickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, OfflineDeviceChoice) {
    // The item is made visible before the click, since this fixture's edition hides the offline
    // items.
    m.Kalto_OffLine.setVisible(true);
    m.Kalto_OffLine.click();
    EXPECT_EQ(p.link.identity().DeviceType, "KMV");
    EXPECT_TRUE(m.Kalto_OffLine.checked());
    EXPECT_FALSE(m.Vexilo_OffLine.checked());
    EXPECT_EQ(m.DisplayLabel[0].caption(), "V Richness (mV)");
    // Choosing the KMV type lays the panel out again, which shows the channel list, and asks for a
    // full refresh.
    EXPECT_TRUE(m.Combo_Channel.visible()) << "laid out again";
    EXPECT_TRUE(m.RefreshAll);
}

TEST_F(MenuTest, OfflineItemsOnlyInTheSecondEdition) {
    EXPECT_FALSE(m.Vexilo_OffLine.visible());
    TestProgram second(SecondGenerationEdition());
    EXPECT_TRUE(second.program.main.GRV_OffLine.visible());
    second.program.main.Vexilo_OffLine.click();
    EXPECT_EQ(second.program.link.identity().DeviceType, "QX2");
}

// The same Setup window opens modal from the menu, but modeless once the service window is
// visible.
TEST_F(MenuTest, SetupIsModalUnlessTheServiceWindowShows) {
    m.MenuSetup.click();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].id, WindowId::Setup);
    EXPECT_TRUE(host.calls[0].modal);

    p.hyper.Form_Load();
    p.hyper.window.setVisible(true);
    // The clear drops the service window's own call, so only the Setup request is counted.
    host.calls.clear(); // the service window's own showing
    m.ToolbarKey("Setup")->click();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].id, WindowId::Setup);
    EXPECT_FALSE(host.calls[0].modal);
}

// With no link, the firmware click makes a single show call; with LinkUp set, a hide call comes
// first, and the show that follows is still modal.
TEST_F(MenuTest, FirmwareWindowIsModalWithOrWithoutDevice) {
    m.Firmware.click();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].what, "show");
    EXPECT_EQ(host.calls[0].id, WindowId::Firmware);
    EXPECT_TRUE(host.calls[0].modal);

    host.calls.clear();
    p.link.LinkUp = true;
    m.ToolbarKey("Load_Firmware")->click();
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].what, "hide");
    EXPECT_EQ(host.calls[1].what, "show");
    EXPECT_TRUE(host.calls[1].modal);
}

// Position 5 is a placeholder with an empty key and image 0, and clicking it opens no window and
// queues no write.
TEST_F(MenuTest, ToolbarKeysAndPlaceholder) {
    const char* keys[8] = {"Open", "Save",         "Setup",        "Load_Firmware",
                           "",     "Start_Record", "Pause_Record", "Stop_Record"};
    const int images[8] = {1, 2, 3, 4, 0, 5, 7, 9};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(m.ToolbarButtonAt(n).key, keys[n - 1]);
        EXPECT_EQ(m.ToolbarButtonAt(n).image(), images[n - 1]);
    }
    m.ToolbarButtonAt(5).click();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(queued().empty());
}

// With unsaved data the exit asks once, and the No answer lets the unload go on.
TEST_F(MenuTest, ExitRunsTheExitSteps) {
    m.Form_Load();
    p.chart.DataNotSaved = true;
    tp.prompter.script = {MsgAnswer::No};
    m.Exit.click();
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "Data not saved. Do you want save them?");
    EXPECT_TRUE(m.unloaded());
}

// rfind at position 0 tests that the notes start with the text, and each later version must sit at
// or after the one before, so the notes run newest first.
TEST_F(MenuTest, AboutHoldsTheReleaseNotesNewestFirst) {
    m.About.click();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].id, WindowId::About);
    EXPECT_TRUE(host.calls[0].modal);
    const std::string& notes = m.F_About.ReleaseNote.text();
    EXPECT_EQ(notes.rfind("V3.05   ", 0), 0u);
    size_t last = 0;
    for (const char* v : {"V3.05", "V3.04", "V3.03", "V3.02", "V3.01"}) {
        size_t at = notes.find(v);
        ASSERT_NE(at, std::string::npos) << v;
        EXPECT_GE(at, last);
        last = at;
    }
    EXPECT_NE(notes.find("\r\n        "), std::string::npos) << "3.01's second line";
    // The notes end with a CR LF pair followed by one more bare LF.
    EXPECT_EQ(notes.substr(notes.size() - 3), "\r\n\n");
    EXPECT_EQ(m.F_About.window.caption(), "About");
}

// The second edition's notes start at V2.8 and hold no V3 entry at all.
TEST_F(MenuTest, SecondEditionsAboutHoldsItsOwnNotes) {
    TestProgram second(SecondGenerationEdition());
    About& about = second.program.main.F_About;
    about.Form_Load();
    const std::string& notes = about.ReleaseNote.text();
    EXPECT_EQ(notes.rfind("V2.8   ", 0), 0u);
    EXPECT_NE(notes.find("V2.0   New: first version"), std::string::npos);
    EXPECT_EQ(notes.find("V3."), std::string::npos);
}

} // namespace
} // namespace vx::test
