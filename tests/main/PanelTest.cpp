// The live panel per device type: captions, lamp names and help texts, buttons, the fifth channel.
#include "MainFixture.h"

#include "config/ChannelTable.h"
#include "config/ParameterMap.h"
#include "support/LinkedSimDevice.h"
#include "support/MainTimersRun.h"

namespace vx::test {
namespace {

using PanelTest = MainTest;

// One row of the per-device table: the device code to choose, the captions expected in slots 0, 6
// and 9 and on the search and identify controls, whether the fifth-channel controls show, the
// expected CAN channel count and TPROP send state, three lamp names, red lamp 3's tooltip, and the
// one offline menu item that should be checked.
struct PanelCase {
    const char* device;
    const char* slot0;
    const char* slot6;
    const char* slot9;
    const char* search;
    const char* identify;
    bool fifthChannel;
    int canChannels;
    bool tprop;
    const char* lamp4Ok;
    const char* lamp4Err;
    const char* lamp8Err;
    const char* lamp3Help;
    // A pointer to a member of Main, so a row can name one menu item; the test compares each of
    // the three offline items against it.
    MenuItem Main::*checked;
};

class PanelPerDeviceTest : public MainTest, public ::testing::WithParamInterface<PanelCase> {};

// Chooses the row's device, configures the panel once, then checks every field of the row against
// the live controls.
TEST_P(PanelPerDeviceTest, Dresses) {
    const PanelCase& c = GetParam();
    // Channel 5 gets a name and unit first, so the fifth-channel controls have a channel behind
    // them on the devices that show them.
    ParseChannelLine(p, 5, "Vin;0x105;1;2;0;0;0;1;0;0;5000;mV;255;NO;0");
    p.link.device.ChooseType(c.device);
    m.ConfigurePanelForDevice();
    EXPECT_EQ(m.DisplayLabel[0].caption(), c.slot0);
    EXPECT_EQ(m.DisplayLabel[6].caption(), c.slot6);
    EXPECT_EQ(m.DisplayLabel[9].caption(), c.slot9);
    EXPECT_EQ(m.SearchPort.caption(), c.search);
    EXPECT_EQ(m.Identifie.caption(), c.identify);
    // Display 17, its label, ShowCanal 4 and cursor value 9 belong to the fifth channel; all four
    // must be shown or hidden together, following fifthChannel.
    for (const Control* g : std::initializer_list<const Control*>{&m.Display[17], &m.DisplayLabel[17],
                                                                  &m.ShowCanal[4], &m.ValCurseur[9]})
        EXPECT_EQ(g->visible(), c.fifthChannel);
    EXPECT_EQ(p.shared.CanChannelCount, c.canChannels);
    EXPECT_EQ(p.hyper.SendTpropInt.enabled(), c.tprop);
    // ASSERT rather than EXPECT, because the checks below index entries 4 and 8 and would read
    // past the end of a shorter list.
    ASSERT_EQ(m.DiagNamesOk.size(), 9u);
    ASSERT_EQ(m.DiagNamesErr.size(), 9u);
    EXPECT_EQ(m.DiagNamesOk[4], c.lamp4Ok);
    EXPECT_EQ(m.DiagNamesErr[4], c.lamp4Err);
    EXPECT_EQ(m.DiagNamesErr[8], c.lamp8Err);
    EXPECT_EQ(m.Alarme_DiagRouge[3].tooltip(), c.lamp3Help);
    // The comparison item == c.checked is true for one entry only, so the KMV row, for example,
    // expects Kalto_OffLine checked and the other two unchecked.
    for (MenuItem Main::*item : {&Main::Vexilo_OffLine, &Main::Kalto_OffLine, &Main::GRV_OffLine})
        EXPECT_EQ((m.*item).checked(), item == c.checked);
}

// The QX3 help text names a limit of 700 where the panel before any device names 600. The strings
// are split right after each \x escape because a hex escape would otherwise swallow the following
// C as another hex digit. The GRV row expects empty texts for lamp 8 and the lamp 3 help.
const PanelCase kPanelCases[] = {
    {"QX3", "Vout (mV)", "I Heat (A)", "PWM (%)", "Search Vexilo", "Vexilo info", false, 4, true, "Power GND",
     "Power GND", "CAN Err",
     "Probe temperature <700\xBA"
     "C. standard value is 780\xBA"
     "C",
     &Main::Vexilo_OffLine},
    {"KMV", "V Richness (mV)", "Vlux (mV)", "Klux (%)", "Search Display", "Display info", true, 5, false,
     "No Msg", "Showing Msg", "CAN Err", "Richness values come from CAN bus", &Main::Kalto_OffLine},
    {"GRV", "I pump", "Pos SW", "-", "Search Device", "Device info", true, 5, false, "Empty", "Empty", "", "",
     &Main::GRV_OffLine},
};

// Each instance is named after its device code, so the codes must stay unique and made only of
// letters and digits to be valid gtest names.
INSTANTIATE_TEST_SUITE_P(Devices, PanelPerDeviceTest, ::testing::ValuesIn(kPanelCases),
                         [](const auto& info) { return std::string(info.param.device); });

// KRB has no table row. Configuring for it must leave the start-up panel: the slot 6 caption, the
// visible fifth channel, the 600 help text, "CAN Err" and four CAN channels. The TPROP button,
// disabled by the test beforehand, must also stay disabled.
TEST_F(PanelTest, UnknownDeviceKeepsTheInitialPanel) {
    p.hyper.SendTpropInt.setEnabled(false);
    p.link.device.ChooseType("KRB");
    m.ConfigurePanelForDevice();
    EXPECT_EQ(m.DisplayLabel[6].caption(), "Int. T (\xBA"
                                           "C)");
    EXPECT_TRUE(m.Display[17].visible());
    EXPECT_EQ(m.Alarme_DiagRouge[3].tooltip(), "Probe temperature <600\xBA"
                                               "C. standard value is 780\xBA"
                                               "C");
    EXPECT_EQ(m.DiagNamesErr[8], "CAN Err");
    EXPECT_EQ(p.shared.CanChannelCount, 4);
    EXPECT_FALSE(p.hyper.SendTpropInt.enabled());
    EXPECT_FALSE(m.Vexilo_OffLine.checked());
}

// Two devices in turn in one program. The QX3 configure must replace KMV's slot 8 caption and slot
// 0 tooltip, fill the lamp 5 help that KMV leaves empty, and hide the fifth channel again.
TEST_F(PanelTest, DisplayShowsChannelFiveWithItsUnitAndLambdaControllerBringsEverythingBack) {
    ParseChannelLine(p, 5, "Vin;0x105;1;2;0;0;0;1;0;0;5000;mV;255;NO;0");
    p.link.device.ChooseType("KMV");
    m.ConfigurePanelForDevice();
    EXPECT_EQ(m.DisplayLabel[8].caption(), "Vin (mV)");
    EXPECT_EQ(m.DisplayLabel[0].tooltip(), "Input voltage. Could be from analog input or CANbus.");
    EXPECT_EQ(m.Alarme_DiagRouge[5].tooltip(), "");

    p.link.device.ChooseType("QX3");
    m.ConfigurePanelForDevice();
    EXPECT_EQ(m.DisplayLabel[0].caption(), "Vout (mV)");
    EXPECT_EQ(m.DisplayLabel[0].tooltip(), "Output voltage on analogique out");
    EXPECT_EQ(m.DisplayLabel[8].caption(), "V Heat (V)");
    EXPECT_EQ(m.Alarme_DiagRouge[5].tooltip(), "Virtual ground must be closed to 2500mV");
    EXPECT_FALSE(m.Display[17].visible());
}

// For each pair, "met" is configured for before and then after, while "fresh" is configured only
// for after. Both start from the same channel 5 and ratio, so any difference in the captions of
// slots 0 to 12 comes from what the first device left behind.
TEST_F(PanelTest, EachDeviceTypeStartsFromTheDesignCaptions) {
    // One run of the program meets several devices; each panel must be the one a fresh run shows.
    const std::pair<const char*, const char*> runs[] = {{"GRV", "QX3"}, {"KMV", "QX3"}, {"GRV", "KMV"},
                                                        {"KMV", "GRV"}, {"QX3", "GRV"}, {"GRV", "GRV"}};
    for (auto [before, after] : runs) {
        TestProgram fresh, met;
        for (TestProgram* t : {&fresh, &met}) {
            ParseChannelLine(t->program, 5, "Vin;0x105;1;2;0;0;0;1;0;0;5000;mV;255;NO;0");
            t->program.shared.StoichRatio = 14.7;
            // Both programs write the 14.7 ratio into the A/F caption before any device is chosen,
            // so that slot starts out equal in both.
            t->program.main.UpdateAfLabel();
        }
        met.program.link.device.ChooseType(before);
        met.program.main.ConfigurePanelForDevice();
        for (TestProgram* t : {&fresh, &met}) {
            t->program.link.device.ChooseType(after);
            t->program.main.ConfigurePanelForDevice();
        }
        // The thirteen slots, 0 to 12, are all compared by caption; only slot 0 is compared by
        // tooltip.
        for (size_t k = 0; k < 13; ++k)
            EXPECT_EQ(met.program.main.DisplayLabel[k].caption(),
                      fresh.program.main.DisplayLabel[k].caption())
                << before << " then " << after << ", slot " << k;
        EXPECT_EQ(met.program.main.DisplayLabel[0].tooltip(), fresh.program.main.DisplayLabel[0].tooltip())
            << before << " then " << after;
    }
    // The drain tool's captions, then the lambda controller's own.
    p.link.device.ChooseType("GRV");
    m.ConfigurePanelForDevice();
    p.link.device.ChooseType("QX3");
    m.ConfigurePanelForDevice();
    // Slot 4 expects the bare "A/F" with no ratio in it, since this test never sets a ratio or
    // calls UpdateAfLabel on the fixture's program.
    const char* expected[] = {"Vout (mV)",
                              "Richness",
                              "Lambda",
                              "O2 (%)",
                              "A/F",
                              "Probe T (\xBA"
                              "C)",
                              "I Heat (A)",
                              "V Bat (V)",
                              "V Heat (V)",
                              "PWM (%)",
                              "Vgnd (mV)",
                              "Vs (mV)",
                              "Slew Rate"};
    for (size_t k = 0; k < 13; ++k)
        EXPECT_EQ(m.DisplayLabel[k].caption(), expected[k]) << k;
}

// The captions of slots 0 to 12 as a device's panel shows them once the device has identified, and
// again once it has answered the ratio request that follows: each of the six devices in the programs
// that know it, alone and after a drain tool. The device at the end holds a ratio of 9.8, the ones
// before it 14.7; only a slot that shows the A/F names the ratio.
const char kAf[] = "A/F (St: 9.8 )";
// Third-generation lambda controller; it differs from kLambdaSecond only in slot 6, which reads I
// Heat here and Int T there.
const char* const kLambdaThird[13] = {"Vout (mV)",
                                      "Richness",
                                      "Lambda",
                                      "O2 (%)",
                                      kAf,
                                      "Probe T (\xBA"
                                      "C)",
                                      "I Heat (A)",
                                      "V Bat (V)",
                                      "V Heat (V)",
                                      "PWM (%)",
                                      "Vgnd (mV)",
                                      "Vs (mV)",
                                      "Slew Rate"};
const char* const kLambdaSecond[13] = {"Vout (mV)",
                                       "Richness",
                                       "Lambda",
                                       "O2 (%)",
                                       kAf,
                                       "Probe T (\xBA"
                                       "C)",
                                       "Int T (\xBA"
                                       "C)",
                                       "V Bat (V)",
                                       "V Heat (V)",
                                       "PWM (%)",
                                       "Vgnd (mV)",
                                       "Vs (mV)",
                                       "Slew Rate"};
// The display's captions; channel 5's "Vin (mV)" appears twice, in slots 5 and 8.
const char* const kDisplayCaptions[13] = {
    "V Richness (mV)", "Richness", "Lambda",   "O2 (%)",  kAf,         "Vin (mV)",      "Vlux (mV)",
    "V Bat (V)",       "Vin (mV)", "Klux (%)", "Channel", "Fuel Type", "Brightness (%)"};
// The drain tool's captions; the dashes are the expected captions of slots 9 and 12.
const char* const kDrainTool[13] = {"I pump",     "I filtered", "Delta",     "CNT",      "I2T",
                                    "I overload", "Pos SW",     "V Bat (V)", "Vin (mV)", "-",
                                    "Fused",      "Out",        "-"};

// One scenario: the edition that builds the program, the device codes identified in turn, and the
// thirteen captions expected after the last one.
struct SlotCaptionCase {
    const Edition& (*edition)();
    std::vector<const char*> devices; // identified in this order behind COM1
    // Points at one of the 13-entry tables above; the loops read exactly thirteen entries from it.
    const char* const* captions;
};

const SlotCaptionCase kSlotCaptionCases[] = {
    {ThirdGenerationEdition, {"QX3"}, kLambdaThird},
    {ThirdGenerationEdition, {"KMV"}, kDisplayCaptions},
    {ThirdGenerationEdition, {"GRV"}, kDrainTool},
    // The steering wheel keeps the panel it found: the lambda controller's of the start-up.
    {ThirdGenerationEdition, {"KRB"}, kLambdaThird},
    {ThirdGenerationEdition, {"GRV", "KRB"}, kDrainTool},
    {ThirdGenerationEdition, {"GRV", "QX3"}, kLambdaThird},
    {SecondGenerationEdition, {"QX2"}, kLambdaSecond},
    {SecondGenerationEdition, {"QXA"}, kLambdaSecond},
    {SecondGenerationEdition, {"KMV"}, kDisplayCaptions},
    {SecondGenerationEdition, {"GRV"}, kDrainTool},
    {SecondGenerationEdition, {"KRB"}, kLambdaSecond},
    {SecondGenerationEdition, {"GRV", "KRB"}, kDrainTool},
    {SecondGenerationEdition, {"GRV", "QXA"}, kLambdaSecond},
};

// Each scenario builds a program that loads with live data behind a simulated device. Every code
// in turn gets a ratio in its configuration bytes and is identified, and every code but the last
// has its ratio reply awaited. The captions are checked twice: before and after the last device's
// ratio arrives.
TEST_F(PanelTest, EachDevicesSlotCaptionsAfterItIdentifiesAndGivesItsRatio) {
    for (const SlotCaptionCase& c : kSlotCaptionCases) {
        // The trace is the edition's program name followed by each code, so a failure names its
        // scenario.
        std::string story = c.edition().programName;
        for (const char* code : c.devices)
            story += std::string(" ") + code;
        SCOPED_TRACE(story);
        TestProgram t(c.edition());
        Program& q = t.program;
        q.shared.AppPath = folder;
        q.main.Form_Load(); // live data wanted: each identification asks for the ratio
        LinkedSimDevice sim(t);
        MainTimersRun run(t, sim);
        const std::string last = c.devices.back();
        // Each const char* is copied into a std::string, so the comparisons with last and with
        // DeviceType compare text and not pointers.
        for (const std::string code : c.devices) {
            devsim::SimDevice& d = sim.device;
            d.setDeviceCode(code);
            // Only the last device holds the 9.8 bytes, so the final wait for 9.8 is met by that
            // device's reply alone.
            d.setConfigBytes(d.parameterMap().find(Param::StoichRatio)->address,
                             code == last ? std::vector<std::uint8_t>{0x03, 0xD4}   // 9.8
                                          : std::vector<std::uint8_t>{0x05, 0xBE}); // 14.7
            // The first is found by the port search; the next answer "Identify" in its place.
            if (q.link.LinkUp)
                q.main.Identifie_Click();
            // A failed ASSERT here returns from the whole test, so the scenarios after it do not
            // run.
            ASSERT_TRUE(run.Run(5000, [&] { return q.link.LinkUp && q.link.identity().DeviceType == code; }))
                << code << " identified";
            // Waiting for an earlier device's 14.7 before going on keeps that reply from arriving
            // while the last device is being checked.
            if (code != last) {
                ASSERT_TRUE(run.Run(5000, [&] { return q.shared.StoichRatio == 14.7; }))
                    << code << "'s ratio";
            }
        }
        // Until its ratio comes, an A/F slot may name the ratio of the device before.
        for (size_t k = 0; k < 13; ++k) {
            // The skip applies only before the last ratio reply, when an A/F caption may still
            // carry the earlier device's 14.7.
            if (c.captions[k] == kAf)
                continue;
            EXPECT_EQ(q.main.DisplayLabel[k].caption(), c.captions[k]) << "identified, slot " << k;
        }
        // After the 9.8 reply, all thirteen slots must match, including A/F, which then reads "A/F
        // (St: 9.8 )".
        ASSERT_TRUE(run.Run(5000, [&] { return q.shared.StoichRatio == 9.8; })) << "the ratio reply";
        for (size_t k = 0; k < 13; ++k)
            EXPECT_EQ(q.main.DisplayLabel[k].caption(), c.captions[k]) << "ratio given, slot " << k;
    }
}

// In the second edition, QX2 shows Int T in slot 6 where the third edition's QX3 shows I Heat; it
// checks Vexilo_OffLine just as QX3 does.
TEST_F(PanelTest, SecondEditionLambdaControllerShowsTheInternalTemperature) {
    TestProgram second(SecondGenerationEdition());
    second.program.link.device.ChooseType("QX2");
    second.program.main.ConfigurePanelForDevice();
    EXPECT_EQ(second.program.main.DisplayLabel[6].caption(), "Int T (\xBA"
                                                             "C)");
    EXPECT_TRUE(second.program.main.Vexilo_OffLine.checked());
}

} // namespace
} // namespace vx::test
