// The parameter decoder: a device value at an address, from a given window state, gives the texts,
// colours, channel fields and program-wide values the user then sees.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "config/ChannelTable.h"
#include "config/Config.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "link/Codec.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// Fixture for the decoder tests: SetUp opens the setup window on a linked QX3 device, and Apply
// sends a value to ApplyParameterValue with the byte width the parameter map gives that address.
// Each TEST_F gets a new fixture, but cases looped inside one test share its window state.
class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override { test::OpenSetupWindowOnLinkedDevice(p, "QX3", 3); }
    // A reply as long as the parameter it answers.
    void Apply(int address, double value) { ApplyParameterValue(p, address, value, WidthAt(address)); }
    // Looks up the reply row for the address and falls back to one byte when the map has none, so
    // addresses the map lacks are still applied, as one-byte replies.
    int WidthAt(int address) const {
        const ParameterInfo* row = p.edition.parameterMap().replyRow(address);
        return row ? row->width : 1;
    }

    // Members are initialised in declaration order, so tp must stay above p and s, which are
    // references into the program it owns.
    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

struct TextCase {
    const char* name;
    int address;
    double value;
    // A function rather than a reference: the box is looked up on the fixture's window each time a
    // case runs, since the table is built before any window exists.
    std::function<const TextBox&(VexiSetup&)> field;
    const char* text;
};

// Expected texts are compared exactly. Most numbers carry a leading space, but clamped values do
// not: 5001 gives "5000" and 1751 gives "1.750". Richness 500 shows as " .5", and 255 for the
// three element fields gives "1", "2" and "0".
TEST_F(DecoderTest, SetupTextFieldsShowTheValueRepairedAndPaintedReadBack) {
    const TextCase cases[] = {
        {"output voltage", 0x30, 2500, [](VexiSetup& v) -> const TextBox& { return v.Vout_NOT; }, " 2500"},
        {"output voltage too high", 0x30, 5001, [](VexiSetup& v) -> const TextBox& { return v.Vout_NOT; },
         "5000"},
        {"out-of-order voltage", 0x32, 100, [](VexiSetup& v) -> const TextBox& { return v.Vout_HS; }, " 100"},
        {"richness", 0x3A, 500, [](VexiSetup& v) -> const TextBox& { return v.Rich_NOT; }, " .5"},
        {"richness too high", 0x3C, 1751, [](VexiSetup& v) -> const TextBox& { return v.Rich_HS; }, "1.750"},
        {"heater timeout", 0x7A, 30, [](VexiSetup& v) -> const TextBox& { return v.Heater_Timeout; }, " 30"},
        {"heater delay", 0x7C, 4, [](VexiSetup& v) -> const TextBox& { return v.Heater_Delai; }, " 4"},
        {"carbon", 0x48, 19, [](VexiSetup& v) -> const TextBox& { return v.Text_HC[0]; }, " 1.9"},
        {"erased carbon", 0x48, 255, [](VexiSetup& v) -> const TextBox& { return v.Text_HC[0]; }, "1"},
        {"erased hydrogen", 0x49, 255, [](VexiSetup& v) -> const TextBox& { return v.Text_HC[1]; }, "2"},
        {"erased oxygen", 0x4A, 255, [](VexiSetup& v) -> const TextBox& { return v.Text_HC[2]; }, "0"},
        {"rpm threshold through channel 1", 0x78, 3000,
         [](VexiSetup& v) -> const TextBox& { return v.RPM_threshold; }, " 3000"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.address, c.value);
        EXPECT_EQ(c.field(s).text(), c.text);
        EXPECT_EQ(c.field(s).backColour(), ReadBackColour);
    }
}

// A hidden box keeps the text and white colour it had before the reply.
TEST_F(DecoderTest, HiddenOutOfOrderVoltageIsLeftAlone) {
    s.Vout_HS.setVisible(false);
    Apply(0x32, 1234);
    EXPECT_EQ(s.Vout_HS.text(), "100");
    EXPECT_EQ(s.Vout_HS.backColour(), colours::White);
}

// 1457 becomes 14.57 in both the shared value and the field. 6000 leaves 14.57 in place. With
// SetupOpen false, 1000 still sets the shared ratio to 10.0, but the field keeps "9" and white.
TEST_F(DecoderTest, StoichiometricRatioFillsTheFieldOnlyWhileTheWindowIsOpen) {
    Apply(0x2C, 1457);
    EXPECT_DOUBLE_EQ(p.shared.StoichRatio, 14.57);
    EXPECT_EQ(s.W_Stoichio.text(), " 14.57");
    EXPECT_EQ(s.W_Stoichio.backColour(), ReadBackColour);

    Apply(0x2C, 6000);
    EXPECT_DOUBLE_EQ(p.shared.StoichRatio, 14.57);

    s.W_Stoichio.setText("9");
    s.W_Stoichio.setBackColour(colours::White);
    p.shared.SetupOpen = false;
    Apply(0x2C, 1000);
    EXPECT_DOUBLE_EQ(p.shared.StoichRatio, 10.0);
    EXPECT_EQ(s.W_Stoichio.text(), "9");
    EXPECT_EQ(s.W_Stoichio.backColour(), colours::White);
}

TEST_F(DecoderTest, BitRateChoosesTheListEntryOrShowsUnknown) {
    p.shared.SetupModified = true;
    Apply(0x11, 2);
    EXPECT_EQ(s.BaudRateList.text(), "250k");
    EXPECT_EQ(s.BaudRateList.backColour(), ReadBackColour);
    EXPECT_EQ(s.ID[3].backColour(), ChangedColour); // the list's own rule marks the sensor identifier
    EXPECT_FALSE(p.shared.SetupModified);

    Apply(0x11, 7);
    EXPECT_EQ(s.BaudRateList.text(), "???");
    EXPECT_EQ(s.BaudRateList.listIndex(), -1);
    EXPECT_EQ(s.BaudRateList.backColour(), ReadBackColour);
}

// Traced from the cases: bits 0-1 give the quantity and bit 4 alone gives 4. Bit 2 selects Ovrena,
// bit 3 Intel order, and bits 5 to 7 the three messages. So 0xE5 gives quantity 1, Ovrena and all
// messages, and 0x2B gives quantity 3, Intel and message 1.
TEST_F(DecoderTest, CanOptionsSetQuantityConfigurationByteOrderAndMessages) {
    struct Case {
        double value;
        int quantity;
        bool ovrena;
        bool intel;
        std::array<int, 3> messages;
    };
    const Case cases[] = {
        {0x10, 4, false, false, {0, 0, 0}},
        {0xE5, 1, true, false, {1, 1, 1}},
        {0x2B, 3, false, true, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Set before each reply so that the final check proves the reply itself cleared the
        // modified flag.
        p.shared.SetupModified = true;
        Apply(0x13, c.value);
        EXPECT_EQ(s.TypeDataMSG1.listIndex(), c.quantity);
        EXPECT_EQ(s.TypeDataMSG1.backColour(), ReadBackColour);
        EXPECT_EQ(s.Option_Ovrena.value(), c.ovrena);
        EXPECT_EQ(s.Option_User.value(), !c.ovrena);
        EXPECT_EQ((c.ovrena ? s.Option_Ovrena : s.Option_User).backColour(), ReadBackColour);
        EXPECT_EQ(s.Format_Intel.checked(), c.intel);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(s.SelMsg[static_cast<size_t>(k)].value(), c.messages[static_cast<size_t>(k)]);
            EXPECT_EQ(s.SelMsg[static_cast<size_t>(k)].backColour(), ReadBackColour);
        }
        EXPECT_FALSE(p.shared.SetupModified);
    }
}

// Bit 4 (A/F) beside a quantity in bits 0-1 names a fourth word the list does not have: the list shows
// no choice, as read, and the rest of the byte is applied.
TEST_F(DecoderTest, CanOptionsNamingAWordTheListLacksShowNoChoiceAndApplyTheOtherBits) {
    for (int quantity : {1, 2, 3}) {
        SCOPED_TRACE(quantity);
        s.TypeDataMSG1.setListIndex(quantity);
        Apply(0x13, 0x10 | quantity | 0x08 | 0x20);
        EXPECT_EQ(s.TypeDataMSG1.listIndex(), -1);
        EXPECT_EQ(s.TypeDataMSG1.text(), "???");
        EXPECT_EQ(s.TypeDataMSG1.backColour(), ReadBackColour);
        EXPECT_TRUE(s.Format_Intel.checked());
        EXPECT_EQ(s.Format_Intel.backColour(), ReadBackColour);
        EXPECT_EQ(s.SelMsg[0].value(), 1);
        EXPECT_EQ(s.SelMsg[1].value(), 0);
        EXPECT_TRUE(s.Option_User.value());
    }
}

// 0x0100 does not fit the parameter's width. The list keeps the index 1 and changed colour that
// SetUp left, and the Intel box stays ButtonFace.
TEST_F(DecoderTest, OverlongCanOptionsReplyChangesNothing) {
    Apply(0x13, 0x0100);
    EXPECT_EQ(s.TypeDataMSG1.listIndex(), 1);
    EXPECT_EQ(s.TypeDataMSG1.backColour(), ChangedColour);
    EXPECT_EQ(s.Format_Intel.backColour(), colours::ButtonFace);
}

// The 2^31 bit must be set for the last hex digit to choose the sensor: 0x...07 selects position
// 7. A digit the list lacks (0x0C), or a value without that bit, selects position 0 and shows the
// identifier ending in 00. Each case starts the list at 15 so the change is visible.
TEST_F(DecoderTest, SensorIdentifierChoosesTheSensorFromItsLastDigit) {
    struct Case {
        double value;
        int position;
        const char* text;
    };
    const Case cases[] = {
        {2147483648.0 + 0x005AFF07, 7, "0x005AFF07"},
        {2147483648.0 + 0x005AFF03, 3, "0x005AFF03"},
        {2147483648.0 + 0x005AFF0C, 0, "0x005AFF00"},
        {0x005AFF07, 0, "0x005AFF00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.ListSensorOvrena.setListIndex(15);
        p.shared.SetupModified = true;
        Apply(0x20, c.value);
        EXPECT_EQ(s.ListSensorOvrena.listIndex(), c.position);
        EXPECT_EQ(s.ID[3].text(), c.text);
        EXPECT_EQ(s.ListSensorOvrena.backColour(), ReadBackColour);
        // The identifier box stays white and disabled, not read-back coloured.
        EXPECT_EQ(s.ID[3].backColour(), colours::White);
        EXPECT_FALSE(s.ID[3].enabled());
        EXPECT_FALSE(p.shared.SetupModified);
    }
}

// ApplyParameterValue takes the address and value by reference, so plain variables are passed
// here. 32 is not one of the four filter values: the combo falls back to "Medium", is marked
// changed, and the value is rewritten to 16.
TEST_F(DecoderTest, FilterOutsideTheFourValuesShowsMediumMarkedChanged) {
    Apply(0x2E, 64);
    EXPECT_EQ(s.Combo_Filtre.text(), "High");
    EXPECT_EQ(s.Combo_Filtre.backColour(), ReadBackColour);
    int address = 0x2E;
    double value = 32;
    ApplyParameterValue(p, address, value, 1);
    EXPECT_EQ(s.Combo_Filtre.text(), "Medium");
    EXPECT_EQ(s.Combo_Filtre.backColour(), ChangedColour);
    EXPECT_EQ(value, 16);
}

// With the ECU-maker option (0x04) applied first, 255 shows "Ovrena", shows the sensor identifier
// and sets SetupModified. Without it, 255 shows "No special protocol". 2 shows "Tarsel" and
// reveals identifier 4.
TEST_F(DecoderTest, ProtocolReplyRunsTheProtocolRules) {
    Apply(0x13, 0x04); // ECU-maker configuration first, as the reader asks
    Apply(0x2F, 255);
    EXPECT_EQ(s.ListeProtocoles.text(), "Ovrena");
    EXPECT_EQ(s.ListeProtocoles.backColour(), ReadBackColour);
    EXPECT_TRUE(s.ID[3].visible());
    EXPECT_TRUE(p.shared.SetupModified);

    Apply(0x13, 0x00);
    Apply(0x2F, 255);
    EXPECT_EQ(s.ListeProtocoles.text(), "No special protocol");

    Apply(0x2F, 2);
    EXPECT_EQ(s.ListeProtocoles.text(), "Tarsel");
    EXPECT_TRUE(s.ID[4].visible());

    s.ListeProtocoles.setBackColour(colours::White);
    p.shared.SetupModified = false;
    // Before the loop, the colour is whitened and the flag cleared, so read-back colour and an
    // unchanged flag show that the reply was taken but no protocol rule ran.
    for (double lacked : {3, 5, 254}) {
        SCOPED_TRACE(lacked);
        // No such protocol: the list shows no choice, as read, and no protocol's rules run.
        Apply(0x2F, lacked);
        EXPECT_EQ(s.ListeProtocoles.listIndex(), -1);
        EXPECT_EQ(s.ListeProtocoles.text(), "???");
        EXPECT_EQ(s.ListeProtocoles.backColour(), ReadBackColour);
        EXPECT_TRUE(s.ID[4].visible());
        EXPECT_FALSE(p.shared.SetupModified);
    }
}

// The ECU-maker option is the device's bit 2 of its CAN options, read before the protocol. A protocol
// that goes with the other option still lays the window out as its rules say, but leaves the option as
// the device holds it, so that writing back what was read changes neither.
TEST_F(DecoderTest, AProtocolReplyLeavesTheEcuMakerOptionAsTheDeviceHoldsIt) {
    struct Case {
        double options;
        double protocol;
        const char* shown;
        bool ecuMaker;
        bool sensorShown;
    };
    // Each row applies the options byte and then the protocol, as the reader does. The expected
    // option always follows bit 2 of the options, whatever protocol the list ends up showing.
    const Case cases[] = {
        {0x04, 0, "No special protocol", true, false},
        {0x04, 2, "Tarsel", true, false},
        {0x00, 1, "Ovrena", false, true},
        {0x04, 1, "Ovrena", true, true},
        {0x00, 255, "No special protocol", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.options)) + " " + c.shown);
        Apply(0x13, c.options);
        Apply(0x2F, c.protocol);
        EXPECT_EQ(s.ListeProtocoles.text(), c.shown);
        EXPECT_EQ(s.Option_Ovrena.value(), c.ecuMaker);
        EXPECT_EQ(s.Option_User.value(), !c.ecuMaker);
        EXPECT_EQ(s.ListSensorOvrena.visible(), c.sensorShown);
    }
}

// The first 0 flips the box, so its own change rule leaves it marked changed; the same value again
// paints it read back. 2 at 0x7B clears heater and sets warm init.
TEST_F(DecoderTest, FastModeAndHeaterFlags) {
    Apply(0x3F, 0); // state changes: the box's rule leaves it marked
    EXPECT_TRUE(s.Check_FastMode.checked());
    EXPECT_EQ(s.Check_FastMode.backColour(), ChangedColour);
    Apply(0x3F, 0);
    EXPECT_EQ(s.Check_FastMode.backColour(), ReadBackColour);

    Apply(0x7B, 2);
    EXPECT_FALSE(s.Check_Heater.checked());
    EXPECT_TRUE(s.Check_WarmInit.checked());
    EXPECT_EQ(s.Check_Heater.backColour(), ReadBackColour);
    EXPECT_EQ(s.Check_WarmInit.backColour(), ReadBackColour);
}

// 291 is 0x123. The 0x24 value carries the 2^31 bit and shows eight hex digits.
TEST_F(DecoderTest, TransmitIdentifiersAndChannelPositions) {
    Apply(0x14, 291);
    EXPECT_EQ(s.ID[0].text(), "0x123");
    Apply(0x24, 2147483648.0 + 0x400);
    EXPECT_EQ(s.ID[4].text(), "0x00000400");
    EXPECT_EQ(s.ID[4].backColour(), ReadBackColour);

    // A reply fills its cell and leaves the cell the user is on alone.
    s.GrilleCan.setCurrent(1, 1);
    Apply(0x64, 0x101);
    EXPECT_EQ(p.config.ChannelTable[2].ID, "0x101");
    EXPECT_EQ(s.GrilleCan.text(2, 2), "0x101");
    EXPECT_EQ(s.GrilleCan.cellColour(2, 2), ReadBackColour);

    Apply(0x70, 12);
    EXPECT_EQ(p.config.ChannelTable[1].MSB, 8);
    EXPECT_EQ(s.GrilleCan.text(1, 3), " 8");
    Apply(0x77, 3);
    EXPECT_EQ(p.config.ChannelTable[4].LSB, 3);
    EXPECT_EQ(s.GrilleCan.text(4, 4), " 3");
    EXPECT_EQ(s.GrilleCan.row(), 1);
    EXPECT_EQ(s.GrilleCan.col(), 1);
}

// 0xFFFE read as a signed 16-bit word is -2. Decimals 2 set first make 1234 at 0x99 show as 12.34.
TEST_F(DecoderTest, ChannelBlocksAreSignedWordsScaledByTheChannelsDecimals) {
    p.shared.CanChannelCount = 4;
    s.GrilleCan.setCurrent(1, 1);
    Apply(0x92, 0xFFFE);
    EXPECT_EQ(p.config.ChannelTable[1].B, -2);
    EXPECT_EQ(s.GrilleCan.text(1, 7), "-2");
    EXPECT_EQ(s.GrilleCan.cellColour(1, 7), ReadBackColour);

    Apply(0x98, 2);
    Apply(0x99, 1234);
    EXPECT_DOUBLE_EQ(p.config.ChannelTable[1].Min, 12.34);
    EXPECT_EQ(s.GrilleCan.text(1, 11), " 12.34");
    EXPECT_EQ(s.GrilleCan.row(), 1) << "the current cell stays where the user left it";
    EXPECT_EQ(s.GrilleCan.col(), 1);

    // 7 decimals comes out as 0, inside the limit of 3 that the sweep test checks.
    Apply(0xA8, 7);
    EXPECT_EQ(p.config.ChannelTable[2].Dec, 0);
    EXPECT_EQ(s.GrilleCan.text(2, 10), " 0");

    Apply(0xBD, 3);
    EXPECT_EQ(p.config.ChannelTable[3].Map, 3);

    // While CanChannelCount is 4, a reply at 0xD0 leaves channel 5's A untouched; with 5 channels
    // the same reply sets it to 50.
    double before = p.config.ChannelTable[5].A;
    Apply(0xD0, 50); // the fifth channel belongs to the display
    EXPECT_EQ(p.config.ChannelTable[5].A, before);

    p.shared.CanChannelCount = 5;
    Apply(0xD0, 50);
    EXPECT_EQ(p.config.ChannelTable[5].A, 50);
}

// Form_Load shows the service window so that its fields fill. 5000 at 0x34 clamps to 4095 with the
// scroll bar at -4095. 200 at 0x36 gives -56 (200-256) and 300 gives 0. 6000 at 0x38 clamps to
// 4099.
TEST_F(DecoderTest, ServiceCalibrationValuesWhileTheWindowIsShown) {
    p.hyper.Form_Load();
    HyperUser& h = p.hyper;
    Apply(0x34, 5000);
    EXPECT_EQ(p.config.VgndOffset, 4095);
    EXPECT_EQ(h.Scroll_Vgnd.value(), -4095);
    // The scroll bar moved and wrote its magnitude, as a number text, over "Overflow".
    EXPECT_EQ(h.OffsetVgnd.text(), " 4095");

    Apply(0x36, 200);
    EXPECT_EQ(p.config.VoutOffset, -56);
    EXPECT_EQ(h.OffsetVout.text(), "-56");
    Apply(0x36, 300);
    EXPECT_EQ(p.config.VoutOffset, 0);
    EXPECT_EQ(h.Scroll_OffVout.value(), 0);
    EXPECT_EQ(h.OffsetVout.text(), " 0");
    // 300 at 0x37 leaves "Overflow" showing because the bar did not move, so its change did not
    // rewrite the text.
    Apply(0x37, 300); // the bar already stood at 0: the overflow stays visible
    EXPECT_EQ(h.GainVout.text(), "Overflow");

    Apply(0x38, 5000);
    EXPECT_EQ(p.config.VddAdjust, 5000);
    EXPECT_EQ(h.VDD.text(), " 5000");
    Apply(0x38, 6000);
    EXPECT_EQ(p.config.VddAdjust, 4099);
    EXPECT_EQ(h.Scroll_VDD.value(), -4099);
    EXPECT_EQ(h.VDD.text(), " 4099");
    Apply(0x34, 0);
    EXPECT_EQ(h.OffsetVgnd.text(), " 0");

    Apply(0x28, 5); // the two bytes 0x00 0x05: fast 0, slow 5
    EXPECT_EQ(p.config.TpropFast, 0);
    EXPECT_EQ(p.config.TpropSlow, 5);
    EXPECT_EQ(h.W_Tprop.text(), " 0");
    EXPECT_EQ(h.W_Tprop_Sl.text(), " 5");
    // 0x0A14 splits into high byte 10 (fast) and low byte 20 (slow).
    Apply(0x2A, 0x0A14);
    EXPECT_EQ(p.config.TintFast, 10);
    EXPECT_EQ(p.config.TintSlow, 20);

    Apply(0x3E, 9);
    EXPECT_EQ(h.WDT_CNT.text(), " 9");
}

// The high byte of each gain pair is its fast gain: a one-byte reply is that byte alone.
TEST_F(DecoderTest, GainRepliesOfOneByteSetOnlyTheFastGain) {
    struct Case {
        int address;
        int bytes;
        double value;
        std::array<int, 4> gains; // Tprop fast, slow, Tint fast, slow
        std::array<const char*, 4> texts;
    };
    const Case cases[] = {
        {0x28, 1, 37, {37, 30, 20, 10}, {" 37", " 30", " 20", " 10"}},
        {0x28, 1, 0, {0, 30, 20, 10}, {" 0", " 30", " 20", " 10"}},
        {0x28, 2, 37, {0, 37, 20, 10}, {" 0", " 37", " 20", " 10"}},
        {0x28, 2, 0x0A14, {10, 20, 20, 10}, {" 10", " 20", " 20", " 10"}},
        {0x2A, 1, 200, {40, 30, 200, 10}, {" 40", " 30", " 200", " 10"}},
        {0x2A, 2, 0xFA01, {40, 30, 250, 1}, {" 40", " 30", " 250", " 1"}},
    };
    HyperUser& h = p.hyper;
    // Each case first resets the pairs to 0x281E (fast 40, slow 30) and 0x140A (fast 20, slow 10),
    // so a one-byte reply visibly changes only the fast gain of its pair, and a two-byte 37 sets
    // fast 0 and slow 37.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " " << c.bytes << " " << c.value);
        int address = 0x28;
        double value = 0x281E;
        ApplyParameterValue(p, address, value, 2);
        address = 0x2A;
        value = 0x140A;
        ApplyParameterValue(p, address, value, 2);

        address = c.address;
        value = c.value;
        ApplyParameterValue(p, address, value, c.bytes);
        const ConfigState& g = p.config;
        EXPECT_EQ((std::array<int, 4>{g.TpropFast, g.TpropSlow, g.TintFast, g.TintSlow}), c.gains);
        EXPECT_EQ((std::array<std::string, 4>{h.W_Tprop.text(), h.W_Tprop_Sl.text(), h.W_Tint.text(),
                                              h.W_Tint_Sl.text()}),
                  (std::array<std::string, 4>{c.texts[0], c.texts[1], c.texts[2], c.texts[3]}));
    }
}

// The service window is not loaded, so its field stays empty while the config value is still set.
TEST_F(DecoderTest, ServiceGlobalsAreSetEvenWhileTheWindowIsHidden) {
    Apply(0x34, 100);
    EXPECT_EQ(p.config.VgndOffset, 100);
    EXPECT_EQ(p.hyper.OffsetVgnd.text(), "");
}

TEST_F(DecoderTest, UserLevelFromTheDevice) {
    struct Case {
        int before;
        double value;
        int after;
    };
    // From the cases: 255, 9 and 0 give level 1; 3 from level 1 gives 3; 4 gives 4; 2 from level 4
    // keeps 4.
    const Case cases[] = {{3, 255, 1}, {4, 2, 4}, {4, 9, 1}, {1, 3, 3}, {4, 0, 1}, {2, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        p.shared.UserLevel = c.before;
        Apply(0x10, c.value);
        EXPECT_EQ(p.shared.UserLevel, c.after);
    }
    // The level stays 4, yet the service field shows the device's " 2".
    p.shared.UserLevel = 4;
    Apply(0x10, 2);
    EXPECT_EQ(p.hyper.W_Userlevel.text(), " 2");
}

TEST_F(DecoderTest, FailedConversionLeavesTheFieldAsItWas) {
    s.RPM_threshold.setText("1500");
    s.RPM_threshold.setBackColour(ChangedColour);
    // 1e12 does not fit in 32 bits, so no raw value exists and the box keeps its text and changed
    // colour.
    Apply(0x78, 1e12); // longer than the parameter: no 32-bit raw value
    EXPECT_EQ(s.RPM_threshold.text(), "1500");
    EXPECT_EQ(s.RPM_threshold.backColour(), ChangedColour);
}

// Every address 0-255 is sent every listed value, as 1 and as 4 bytes, including values past 32
// bits and huge doubles. The test then checks the transmit ring, the shared bounds and the channel
// fields.
TEST_F(DecoderTest, AnyAddressAndValueIsSafe) {
    const double values[] = {
        0,     1,     3,     8,     127,          128,          255,          256,          4095, 5101,
        32767, 32768, 65535, 65536, 2147483647.0, 2147483648.0, 4294967295.0, 4294967296.0, 1e20, 1e300};
    p.hyper.Form_Load();
    p.shared.CanChannelCount = 5;
    // A 0x0 grid means channel replies must update the table without writing any cells.
    s.GrilleCan.resize(0, 0); // a grid without cells
    for (int address = 0; address < 256; ++address)
        for (double v : values)
            for (int bytes : {1, 4}) {
                int a = address;
                double value = v;
                ApplyParameterValue(p, a, value, bytes);
            }
    // Whatever came in, every record queued on the way is whole, and the state stays in its bounds.
    const TransmitRing& ring = p.link.ring;
    // Walks only the slots still queued, from read index to write index, wrapping at kSlots. Each
    // record must start with ':', pass RecordIntact and be no longer than kMaxRecordText plus two.
    for (int i = ring.readIndex(); i != ring.writeIndex(); i = (i + 1) % TransmitRing::kSlots) {
        const std::string& record = ring.slot(i);
        EXPECT_TRUE(!record.empty() && record.front() == ':' && RecordIntact(record)) << record;
        EXPECT_LE(record.size(), kMaxRecordText + 2) << record;
    }
    EXPECT_GE(p.shared.UserLevel, 1);
    EXPECT_LE(p.shared.UserLevel, 4);
    EXPECT_GE(p.shared.StoichRatio, 0);
    EXPECT_LE(p.shared.StoichRatio, 50);
    for (int ch = 1; ch <= 5; ++ch) {
        const ChannelRecord& c = p.config.ChannelTable[static_cast<size_t>(ch)];
        EXPECT_LE(c.Dec, 3) << ch;
        for (double v : {c.A, c.B, c.C, c.D, c.Min, c.Max})
            EXPECT_TRUE(std::isfinite(v)) << ch;
    }
    // The grid without cells got none.
    EXPECT_EQ(s.GrilleCan.rows(), 0);
    EXPECT_EQ(s.GrilleCan.cols(), 0);
}

} // namespace
} // namespace vx
