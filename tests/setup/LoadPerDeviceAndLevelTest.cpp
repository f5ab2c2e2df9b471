// The setup window's load against the simulated device, for every device type and user level: which
// controls the load shows, enables, captions and marks, as the window's two layout tables (per device
// type, per user level) give them; then the device's replies repaint what they fill.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "support/LinkedSimDevice.h"

namespace vx {
namespace {

using Get = Control& (*)(VexiSetup&);
#define CONTROL(expr) #expr, [](VexiSetup & s) -> Control& { return s.expr; }

// Device columns of the tables: the lambda controller, the CAN display, the steering wheel and a device
// without a layout of its own, which keeps the design layout.
const std::array<const char*, 4> kDevices = {"QX3", "KMV", "KRB", "GRV"};

// Shown (1) or hidden (0) after the load, per device column, with the protocol at "No special protocol".
struct VisibleRow {
    const char* name;
    Get get;
    std::array<bool, 4> shown;
};
const VisibleRow kVisible[] = {
    {CONTROL(GrilleConversion), {1, 1, 0, 1}},
    {CONTROL(TabStripCarto), {0, 1, 0, 1}},
    {CONTROL(FactorySet), {1, 0, 0, 1}},
    {CONTROL(Label_NotAllowed), {0, 1, 0, 1}},
    {CONTROL(Combo_Filtre), {1, 1, 1, 1}},
    {CONTROL(Label22), {1, 1, 1, 1}},
    {CONTROL(Vout_NOT), {1, 1, 1, 1}},
    {CONTROL(Vout_HS), {1, 1, 1, 1}},
    {CONTROL(Label9), {1, 1, 1, 1}},
    {CONTROL(Label10), {1, 1, 1, 1}},
    {CONTROL(Label1), {1, 1, 0, 1}},
    {CONTROL(Label11), {1, 1, 0, 1}},
    {CONTROL(Rich_NOT), {1, 1, 0, 1}},
    {CONTROL(Rich_HS), {1, 1, 0, 1}},
    {CONTROL(ListeProtocoles), {1, 1, 0, 1}},
    {CONTROL(Option_Ovrena), {0, 0, 0, 1}},
    {CONTROL(Option_User), {0, 0, 0, 1}},
    {CONTROL(Label7), {0, 0, 0, 0}},
    {CONTROL(ID[3]), {0, 0, 0, 0}},
    {CONTROL(ID[4]), {0, 0, 0, 0}},
    {CONTROL(ListSensorOvrena), {0, 0, 0, 0}},
    {CONTROL(Label3), {1, 1, 1, 1}},
    {CONTROL(ID[0]), {1, 1, 1, 1}},
    {CONTROL(Label4), {1, 1, 0, 1}},
    {CONTROL(ID[1]), {1, 1, 0, 1}},
    {CONTROL(Label5), {1, 1, 1, 1}},
    {CONTROL(ID[2]), {1, 1, 1, 1}},
    {CONTROL(SelMsg[0]), {1, 1, 0, 1}},
    {CONTROL(SelMsg[1]), {1, 1, 0, 1}},
    {CONTROL(SelMsg[2]), {1, 1, 0, 1}},
    {CONTROL(BaudRateList), {1, 1, 1, 1}},
    {CONTROL(TypeDataMSG1), {1, 1, 1, 1}},
    {CONTROL(Format_Intel), {1, 1, 1, 1}},
    {CONTROL(VOUT_SETUP), {1, 1, 1, 1}},
    {CONTROL(Time_setup), {1, 1, 1, 1}},
    {CONTROL(Linearisation_Vout), {1, 1, 1, 1}},
};

// Enabled after the load. A level column either decides (On, Off) or leaves it to the device layout
// (ByDevice); the device layout is one of the rules below, or the design state (enabled).
enum class By { On, Off, ByDevice, OnlyForDisplay };
enum class Dev { Design, On, Off, FilterOfController, FilterOfDisplay };
struct EnabledRow {
    const char* name;
    Get get;
    std::array<By, 3> level; // level 1, levels 2 and 3, level 4
    std::array<Dev, 4> device;
};
constexpr By On = By::On, Off = By::Off, ByDev = By::ByDevice;
constexpr Dev D = Dev::Design;
const EnabledRow kEnabled[] = {
    {CONTROL(BaudRateList), {Off, On, On}, {D, D, D, D}},
    {CONTROL(TypeDataMSG1), {Off, On, On}, {D, D, D, D}},
    {CONTROL(Format_Intel), {Off, On, On}, {D, D, D, D}},
    {CONTROL(ListeProtocoles), {Off, On, On}, {D, D, D, D}},
    {CONTROL(Option_User), {Off, On, On}, {D, D, D, D}},
    {CONTROL(Option_Ovrena), {On, On, On}, {D, D, D, D}},
    {CONTROL(ID[0]), {On, On, On}, {D, D, D, D}},
    {CONTROL(ID[1]), {On, On, On}, {D, D, D, D}},
    {CONTROL(SelMsg[0]), {On, On, On}, {D, D, D, D}},
    {CONTROL(SelMsg[1]), {On, On, On}, {D, D, D, D}},
    {CONTROL(ID[2]), {On, On, On}, {D, D, D, D}},
    {CONTROL(SelMsg[2]), {On, On, On}, {D, D, D, D}},
    {CONTROL(ID[3]), {Off, Off, Off}, {D, D, D, D}},
    {CONTROL(ID[4]), {Off, Off, Off}, {D, D, D, D}},
    {CONTROL(ListSensorOvrena), {On, Off, Off}, {D, D, D, D}},
    {CONTROL(VOUT_SETUP), {Off, On, On}, {D, D, D, D}},
    {CONTROL(Time_setup), {Off, On, On}, {D, D, D, D}},
    {CONTROL(Linearisation_Vout), {By::OnlyForDisplay, ByDev, ByDev}, {D, Dev::On, D, D}},
    {CONTROL(Combo_Filtre), {ByDev, ByDev, ByDev}, {Dev::FilterOfController, Dev::FilterOfDisplay, D, D}},
    {CONTROL(Vout_NOT), {ByDev, ByDev, ByDev}, {D, Dev::Off, D, D}},
    {CONTROL(Vout_HS), {ByDev, ByDev, ByDev}, {D, Dev::Off, D, D}},
    {CONTROL(Rich_NOT), {ByDev, ByDev, ByDev}, {D, Dev::Off, D, D}},
    {CONTROL(Rich_HS), {ByDev, ByDev, ByDev}, {D, D, D, D}},
};

struct CaptionRow {
    const char* name;
    Get get;
    std::array<const char*, 4> caption;
};
const CaptionRow kCaptions[] = {
    {CONTROL(Linearisation_Vout),
     {"Vout=f(Richness)", "Out=f(In)tables", "not available", "Vout=f(richness)"}},
    {CONTROL(Label22),
     {"Richness filter coefficient", "Analog input filter coefficient", "Richness filter coefficient",
      "Richness filter coefficient"}},
    {CONTROL(Label9),
     {"Vout on invalid measurement", "Vout on invalid measurement", "Backligtht LED duty cycle",
      "Vout on invalid measurement"}},
    {CONTROL(Label10),
     {"Vout on probe out of order", "Vout on probe out of order", "Night mode LED duty cycle",
      "Vout on probe out of order"}},
    {CONTROL(Label5), {"ID Display", "ID Vexilo", "ID for ECU", "ID Display"}},
};

struct Case {
    int device; // index into kDevices
    int level;
    int fwMinor;
};

class LoadPerDeviceAndLevelTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        device.setDeviceCode(kDevices[static_cast<size_t>(c.device)]);
        device.setVersions(1, 0, 3, static_cast<std::uint8_t>(c.fwMinor));
        device.setConfigBytes(0x10, {static_cast<std::uint8_t>(c.level)}); // the level the device keeps
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p, k, DefaultChannelLine(k));
        // The level as the main window applies it: Master shows the service window.
        p.shared.UserLevel = c.level;
        p.main.ApplyUserLevel();
        ASSERT_TRUE(linked.Link());
        ASSERT_EQ(p.link.identity().DeviceType, kDevices[static_cast<size_t>(c.device)]);
        t.prompter.defaultAnswer = MsgAnswer::No;
    }

    bool ExpectedEnabled(const EnabledRow& row) const {
        const Case& c = GetParam();
        const By byLevel = row.level[c.level == 1 ? 0 : c.level == 4 ? 2 : 1];
        if (byLevel == By::On || byLevel == By::Off)
            return byLevel == By::On;
        if (byLevel == By::OnlyForDisplay)
            return kDevices[static_cast<size_t>(c.device)] == std::string("KMV");
        switch (row.device[static_cast<size_t>(c.device)]) {
        case Dev::Design:
        case Dev::On:
            return true;
        case Dev::Off:
            return false;
        case Dev::FilterOfController: // a link has been seen here
            return c.level >= 2 && c.fwMinor >= 7;
        case Dev::FilterOfDisplay:
            return c.fwMinor >= 6;
        }
        return true;
    }

    test::TestProgram t;
    Program& p = t.program;
    VexiSetup& s = p.setup;
    test::LinkedSimDevice linked{t};
    devsim::SimDevice& device = linked.device;
};

TEST_P(LoadPerDeviceAndLevelTest, LoadLaysTheWindowOutForTheDeviceAndTheLevel) {
    const Case& c = GetParam();
    const size_t d = static_cast<size_t>(c.device);
    const bool serviceShown = c.level == 4;
    ASSERT_EQ(p.hyper.isVisible(), serviceShown);
    s.Form_Load();

    for (const VisibleRow& row : kVisible)
        EXPECT_EQ(row.get(s).visible(), row.shown[d]) << row.name;
    for (const EnabledRow& row : kEnabled)
        EXPECT_EQ(row.get(s).enabled(), ExpectedEnabled(row)) << row.name;
    for (const CaptionRow& row : kCaptions)
        EXPECT_EQ(row.get(s).caption(), row.caption[d]) << row.name;

    // The load's read all names the device's serial number in the caption.
    EXPECT_NE(s.window.caption().find("S/N  1234"), std::string::npos) << s.window.caption();
    EXPECT_EQ(s.GrilleCan.rows(), c.level == 4 ? 13 : 11);
    EXPECT_EQ(s.GrilleConversion.rows(), kDevices[d] == std::string("KMV") ? 17 : 33);
    if (d < 3) { // the other device keeps the grid where the design puts it
        EXPECT_EQ(s.GrilleCan.top(), 2280);
        EXPECT_EQ(s.GrilleCan.height(), d == 1 ? 1800 : 1575);
    }

    // The load's own choices are marked until the device answers; the third message is cleared and
    // marked only while the service window is hidden.
    for (Control* changed :
         {static_cast<Control*>(&s.ListSensorOvrena), static_cast<Control*>(&s.ID[3]),
          static_cast<Control*>(&s.TypeDataMSG1), static_cast<Control*>(&s.ListeProtocoles),
          static_cast<Control*>(&s.BaudRateList), static_cast<Control*>(&s.Combo_Filtre),
          static_cast<Control*>(&s.Option_User)})
        EXPECT_EQ(changed->backColour(), ChangedColour);
    EXPECT_EQ(s.Option_Ovrena.backColour(), colours::ButtonFace);
    EXPECT_EQ(s.SelMsg[2].value(), serviceShown ? 1 : 0);
    EXPECT_EQ(s.SelMsg[2].backColour(), serviceShown ? colours::ButtonFace : ChangedColour);
    EXPECT_EQ(s.ListSensorOvrena.text(), "Quadrel sensor 16");
    EXPECT_EQ(s.ID[3].text(), "0x005AFF05");
    EXPECT_EQ(s.BaudRateList.text(), "1Mb");
    EXPECT_EQ(s.TypeDataMSG1.text(), "Richness");
    EXPECT_EQ(s.ListeProtocoles.text(), "No special protocol");
    EXPECT_EQ(s.Combo_Filtre.text(), "Medium");
    EXPECT_FALSE(p.shared.SetupModified);

    // The replies repaint what they fill and leave the layout of the device and the level alone.
    linked.Settle();
    const std::pair<const char*, Control*> read[] = {{"ListSensorOvrena", &s.ListSensorOvrena},
                                                     {"TypeDataMSG1", &s.TypeDataMSG1},
                                                     {"ListeProtocoles", &s.ListeProtocoles},
                                                     {"BaudRateList", &s.BaudRateList},
                                                     {"Combo_Filtre", &s.Combo_Filtre}};
    for (auto [name, control] : read)
        EXPECT_EQ(control->backColour(), ReadBackColour) << name;
    EXPECT_EQ(s.ID[3].backColour(), colours::White) << "the sensor list carries the mark, not the identifier";
    EXPECT_EQ(p.shared.UserLevel, c.level);
    for (const VisibleRow& row : kVisible)
        EXPECT_EQ(row.get(s).visible(), row.shown[d]) << row.name << " after the replies";
    for (const CaptionRow& row : kCaptions)
        EXPECT_EQ(row.get(s).caption(), row.caption[d]) << row.name << " after the replies";
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int d = 0; d < 4; ++d)
        for (int level = 1; level <= 4; ++level)
            for (int fw : {5, 7})
                cases.push_back({d, level, fw});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryDeviceAndLevel, LoadPerDeviceAndLevelTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(kDevices[static_cast<size_t>(info.param.device)]) + "_Level" +
                                    std::to_string(info.param.level) + "_Firmware" +
                                    std::to_string(info.param.fwMinor);
                         });

} // namespace
} // namespace vx
