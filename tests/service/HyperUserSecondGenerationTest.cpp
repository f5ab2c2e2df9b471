// The second-generation service window: the Vs offset, the older map's records for its buttons, the
// identity block and the versions that the QXA keeps as version x 10.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/LinkFixture.h"

namespace vx::test {
namespace {

// Fixture for the second-generation edition: each test gets one program whose service window is
// loaded, whose port 1 is open onto a QuietPeer, and whose link is up with a QX2 chosen. State
// left by one case, such as bar positions and field texts, stays for the next case of the same
// test.
class HyperUserSecondGenerationTest : public ::testing::Test {
protected:
    // The peer is attached before port 1 is opened, and the window is loaded before any field is
    // touched, so every test starts with a port to write to and the design texts in place.
    HyperUserSecondGenerationTest() {
        t.port.attach(1, peer);
        t.port.open(1);
        p().hyper.Form_Load();
        p().link.LinkUp = true;
        p().link.device.ChooseType("QX2");
    }
    Program& p() { return t.program; }
    HyperUser& h() { return t.program.hyper; }
    // Collects the ring's records from the read index up to, but not including, the write index,
    // wrapping modulo kSlots, so the list is oldest first; equal indices give an empty list.
    std::vector<std::string> Queued() {
        std::vector<std::string> out;
        const TransmitRing& r = p().link.ring;
        for (int i = r.readIndex(); i != r.writeIndex(); i = (i + 1) % TransmitRing::kSlots)
            out.push_back(r.slot(i));
        return out;
    }

    // Members are built in declaration order, so t and peer both exist before the constructor's
    // body attaches peer to t's port.
    TestProgram t{SecondGenerationEdition()};
    QuietPeer peer;
};

// Every send in these cases starts with kSelect; kIdentify carries one byte, 0x11, after its
// record.
const char* const kSelect = ":0200000400F00A";
const char* const kIdentify = ":00000012EE\x11";
// The identification request with the window visible: the level at 0x0A, then the calibration.
const std::vector<std::string> kIdentifyReads{":00010A10E5", ":00023410BA", ":00023610B8",
                                              ":00012810C7", ":00012A10C5", ":00023810B6"};

// a is taken by value, so the caller's list is copied and b's records are appended after it in
// order.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each case sets the device type, empties the ring and runs its action; the whole queue must then
// equal its records exactly, so an extra or reordered record fails the case, and an empty list
// means the action must queue nothing at all.
TEST_F(HyperUserSecondGenerationTest, ButtonsQueueTheOlderMapsRecords) {
    struct Case {
        const char* name;
        std::string device;
        std::function<void(Program&)> act;
        std::vector<std::string> records;
    };
    const std::vector<Case> cases{
        {"SendVs with the bar at its top",
         "QX2",
         [](Program& p) {
             // The bar holds the offset negated, so -4095 is its top and stands for an offset of
             // 4095, as the Vs offset test below checks.
             p.hyper.Scroll_Vs.setValue(-4095);
             p.hyper.SendVs.click();
         },
         {kSelect, ":020036000FFFBA", ":00023610B8", ":00000214EA"}},
        {"SendVs with the bar at 1",
         "QX2",
         [](Program& p) {
             p.hyper.Scroll_Vs.setValue(-1);
             p.hyper.SendVs.click();
         },
         {kSelect, ":020036000001C7", ":00023610B8", ":00000214EA"}},
        {"SendVDD queues no command",
         "QX2",
         [](Program& p) {
             // Unlike the two Vs cases, the expected list stops after the read-back, with no
             // fourth record.
             p.hyper.Scroll_VDD.setValue(-5000);
             p.hyper.SendVDD.click();
         },
         {kSelect, ":0200380013882B", ":00023810B6"}},
        {"SendTpropInt sends one byte each",
         "QX2",
         [](Program& p) {
             // Both gain fields go out in one click, each as its own one-byte write, followed by a
             // read of each.
             p.hyper.W_Tprop.setText(" 20");
             p.hyper.W_Tint.setText(" 5");
             p.hyper.SendTpropInt.click();
         },
         {kSelect, ":0100280014C3", ":01002A0005D0", ":00012810C7", ":00012A10C5"}},
        {"Send2 for a QXA: serial, hardware, 0, firmware", "QXA",
         [](Program& p) {
             // With the QXA keeping its versions as version x 10, the typed 1.0 is stored as 10
             // and 2.6 as 26 before the click, and the block goes out after two kSelect records.
             test::IdentifiedAs(p, [&](DeviceIdentity& id) { id.DeviceSerial = 1234; });
             test::ShowIdentityInService(p);
             p.hyper.W_HW.setText("1.0");
             p.hyper.W_HW_Validate();
             p.hyper.W_SW.setText("2.6");
             p.hyper.W_SW_KeyPress(13);
             p.hyper.Send2.click();
         },
         Join({kSelect, kSelect, ":0500040004D20A001AFD", kIdentify}, kIdentifyReads)},
        {"Send2 for a QX2: all four versions", "QX2",
         [](Program& p) {
             // For the QX2 the major and minor of both versions are taken as they stand, with no
             // factor of 10.
             test::IdentifiedAs(p, [](DeviceIdentity& id) {
                 id.DeviceSerial = 1234;
                 id.HwMajor = 2;
                 id.HwMinor = 1;
                 id.FwMajor = 7;
                 id.FwMinor = 3;
             });
             test::ShowIdentityInService(p);
             p.hyper.Send2.click();
         },
         Join({kSelect, kSelect, ":0600040004D20201070313", kIdentify}, kIdentifyReads)},
        {"Send2 with a version beyond its byte sends nothing",
         "QX2",
         [](Program& p) {
             // 256 does not fit the byte it would be sent in, so the click queues not even
             // kSelect.
             test::IdentifiedAs(p, [](DeviceIdentity& id) {
                 id.DeviceSerial = 1234;
                 id.FwMinor = 256;
             });
             test::ShowIdentityInService(p);
             p.hyper.Send2.click();
         },
         {}},
        {"Send2 with a serial beyond two bytes sends nothing",
         "QXA",
         [](Program& p) {
             // 65536 is one past the largest two-byte serial, 65535, so again nothing at all is
             // queued.
             test::IdentifiedAs(p, [&](DeviceIdentity& id) { id.DeviceSerial = 65536; });
             test::ShowIdentityInService(p);
             p.hyper.Send2.click();
         },
         {}},
        {"Read all asks for 0x28 twice and the level only through the identification", "QX2",
         [](Program& p) { p.hyper.Read_All.click(); },
         Join(Join({kIdentify}, kIdentifyReads),
              {":00012810C7", ":00012810C7", ":00012A10C5", ":00012910C6", ":00012A10C5", ":00023410BA",
               ":00023610B8", ":00023810B6", ":00044410A8", ":00013E10B1"})},
        {"SendUser writes the level at 0x0A",
         "QX2",
         [](Program& p) {
             // In this edition the level goes to 0x0A, as the case's name says: one write, then
             // its read-back.
             p.hyper.W_Userlevel.setText("2");
             p.hyper.SendUser.click();
         },
         {kSelect, ":01000A0002F3", ":00010A10E5"}},
    };
    // Identified runs first so the action sees the case's device type, and EmptyRing leaves only
    // this action's records to compare.
    for (const Case& c : cases) {
        p().link.device.Identified(DeviceIdentity{c.device});
        EmptyRing(p());
        c.act(p());
        EXPECT_EQ(Queued(), c.records) << c.name;
    }
}

// A block queued for a closed port would go to whatever device is linked next and rename it.
TEST_F(HyperUserSecondGenerationTest, Send2WithThePortClosedQueuesNothing) {
    // Run for both block layouts; the identity 1234, 10, 0, 26, 0 reads as version 1.0 and 2.6 for
    // the QXA.
    for (const char* device : {"QXA", "QX2"}) {
        SCOPED_TRACE(device);
        p().link.device.Identified(DeviceIdentity{device, 1234, 10, 0, 26, 0});
        test::ShowIdentityInService(p());
        // The port is closed after the identity is shown, so only the click's own check of the
        // port can stop the block.
        t.port.close();
        EmptyRing(p());
        peer.got.clear();
        h().Send2.click();
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(peer.got, "");

        // Opened again, the same click writes the block.
        t.port.open(1);
        h().Send2.click();
        const std::vector<std::string> queued = Queued();
        ASSERT_GE(queued.size(), 3u);
        EXPECT_EQ(queued[0], kSelect);
        EXPECT_EQ(queued[1], kSelect);
        // Only the first seven characters are compared: they differ between the QXA's block and
        // the QX2's, as the full records in the first test show.
        EXPECT_EQ(queued[2].substr(0, 7), std::string(device) == "QXA" ? ":050004" : ":060004");
        // Emptied so the next device's run starts from an empty ring.
        EmptyRing(p());
    }
}

// Each case first puts back a stored offset of 300 with its bar at -300, so a refused entry must
// leave exactly these.
TEST_F(HyperUserSecondGenerationTest, VsOffsetTakesOneTo4095AndTheBarFollows) {
    struct Case {
        const char* entry;
        bool accepted;
    };
    // Accepted entries run from 1 to 4095; 0, 4096, letters and a negative are refused, each on
    // Enter, key code 13.
    for (const Case& c : std::vector<Case>{
             {"1", true}, {"4095", true}, {"0", false}, {"4096", false}, {"abc", false}, {"-5", false}}) {
        p().config.VsOffset = 300;
        h().Scroll_Vs.setValue(-300);
        h().OffsetVs.typeText(c.entry);
        h().OffsetVs_KeyPress(13);
        // stoi is only reached for accepted entries, which are all plain digits.
        const int expected = c.accepted ? std::stoi(c.entry) : 300;
        EXPECT_EQ(p().config.VsOffset, expected) << c.entry;
        EXPECT_EQ(h().Scroll_Vs.value(), -expected) << c.entry;
        // The field shows the value with a leading space, e.g. 4095 as " 4095", once the bar's
        // handler writes it back.
        EXPECT_EQ(h().OffsetVs.text(), " " + std::to_string(expected)) << c.entry;
    }
    // Leaving the field checks it again.
    h().OffsetVs.typeText("4096");
    // The stored offset is still 300 after the last refused case, "-5", so the refused 4096 shows
    // " 300" again.
    h().OffsetVs_Validate();
    EXPECT_EQ(h().OffsetVs.text(), " 300");
    // Moving the bar shows its magnitude but keeps the stored offset.
    h().Scroll_Vs.setValue(-4095);
    EXPECT_EQ(h().OffsetVs.text(), " 4095");
    EXPECT_EQ(p().config.VsOffset, 300);
}

TEST_F(HyperUserSecondGenerationTest, VersionFieldsByDevice) {
    struct Case {
        const char* device;
        bool firmware;
        const char* entry;
        int stored;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"QXA", false, "1.2", 12, " 1.2"}, {"QXA", true, "2.6", 26, " 2.6"},
        {"QXA", false, "0.25", 2, " 0.2"}, {"QXA", false, "25.5", 255, " 25.5"},
        {"QXA", false, "25.6", 7, " 0.7"}, {"QXA", true, "-0.1", 7, " 0.7"},
        {"QX2", false, "3", 3, " 3"},      {"KMV", true, "255", 255, " 255"},
        {"KRB", false, "256", 7, " 7"},    {"GRV", false, "5", 7, "5"}, // ignored: the text stays
    };
    for (const Case& c : cases) {
        const DeviceIdentity linked{c.device, 1234, 7, 0, 7, 0};
        p().link.device.Identified(linked);
        h().TakeIdentity(linked);
        // id refers to the window's identity to send, so reading it after the entry sees what the
        // entry stored.
        const DeviceIdentity& id = h().IdentityToSend();
        TextBox& field = c.firmware ? h().W_SW : h().W_HW;
        field.setText(std::string(c.device) == "QXA" ? " 0.7" : " 7"); // as the identification shows 7
        field.typeText(c.entry);
        if (c.firmware)
            h().W_SW_KeyPress(13);
        else
            h().W_HW_Validate();
        EXPECT_EQ(c.firmware ? id.FwMajor : id.HwMajor, c.stored) << c.device << " " << c.entry;
        EXPECT_EQ(field.text(), c.shown) << c.device << " " << c.entry;
        // The linked identity is compared whole, so an entry that wrote through to the link would
        // fail here.
        EXPECT_EQ(p().link.identity(), linked) << "typing is no identification";
    }
}

// The one-byte replies at the gains' addresses: the display's thresholds, the controllers' gains
// limited to 250 only while the window is shown.
TEST_F(HyperUserSecondGenerationTest, GainAndThresholdRepliesByDevice) {
    // field points at the TextBox member expected to change, and tpropFast and tintFast are the
    // stored gains expected after the reply.
    struct Case {
        const char* device;
        bool visible;
        int address;
        double value;
        TextBox HyperUser::*field;
        const char* shown;
        int tpropFast, tintFast; // 7 when untouched
    };
    const std::vector<Case> cases{
        {"KMV", true, 0x28, 255, &HyperUser::SeuilG, " 255", 7, 7},
        {"KMV", false, 0x28, 255, &HyperUser::SeuilG, " 255", 7, 7},
        {"KMV", true, 0x29, 17, &HyperUser::SeuilD, " 17", 7, 7},
        {"KMV", false, 0x2A, 3, &HyperUser::SIteration, " 3", 7, 7},
        {"QX2", true, 0x28, 255, &HyperUser::W_Tprop, " 250", 250, 7},
        {"QX2", false, 0x28, 255, &HyperUser::W_Tprop, " 255", 255, 7},
        {"QXA", true, 0x2A, 251, &HyperUser::W_Tint, " 250", 7, 250},
        {"QX2", true, 0x2A, 40, &HyperUser::W_Tint, " 40", 7, 40},
        {"QX2", true, 0x28, 255, &HyperUser::SeuilG, "SeuilG", 250, 7},
        {"QX2", true, 0x29, 17, &HyperUser::SeuilD, "SeuilD", 7, 7}, // no row for the controllers
    };
    // Per case the device type is chosen, the window shown and its threshold texts reset to their
    // design words, then hidden again for the hidden cases, and both fast gains reset to 7. E.g. a
    // QX2's 255 at 0x28 becomes 250 in field and gain while shown but stays 255 while hidden; a
    // KMV's thresholds are filled either way and no gain changes.
    for (const Case& c : cases) {
        p().link.device.ChooseType(c.device);
        h().Show();
        h().SeuilG.setText("SeuilG");
        h().SeuilD.setText("SeuilD");
        if (!c.visible)
            h().Hide();
        p().config.TpropFast = p().config.TintFast = 7;
        // Passed as locals rather than as the case's const fields.
        int address = c.address;
        double value = c.value;
        p().edition.procedures().ApplyParameterValue(p(), address, value, 1);
        const std::string what = std::string(c.device) + " " + std::to_string(c.address);
        EXPECT_EQ((h().*c.field).text(), c.shown) << what;
        EXPECT_EQ(p().config.TpropFast, c.tpropFast) << what;
        EXPECT_EQ(p().config.TintFast, c.tintFast) << what;
    }
}

// The bar is set to -12 while shown, which writes " 12" into the field; a hidden window's reply
// must leave both. While shown, 5000 is above the 4095 top, so the stored offset becomes 4095, the
// bar goes to its top and the field reads "Overflow".
TEST_F(HyperUserSecondGenerationTest, VsOffsetReplyFillsTheFieldAndBarWhileShown) {
    struct Case {
        bool visible;
        double value;
        int stored;
        const char* shown;
        int bar;
    };
    const std::vector<Case> cases{
        {true, 300, 300, " 300", -300},
        {true, 4095, 4095, " 4095", -4095},
        {true, 0, 0, " 0", 0},
        {true, 5000, 4095, "Overflow", -4095},
        {false, 300, 300, " 12", -12}, // hidden: only the stored
                                       // offset changes
        {false, 5000, 4095, " 12", -12},
    };
    for (const Case& c : cases) {
        h().Show();
        h().Scroll_Vs.setValue(-12);
        if (!c.visible)
            h().Hide();
        int address = 0x36;
        double value = c.value;
        // 0x36 is the Vs offset's address, here with a last argument of 2 where the gains' replies
        // above pass 1.
        p().edition.procedures().ApplyParameterValue(p(), address, value, 2);
        EXPECT_EQ(p().config.VsOffset, c.stored) << c.value;
        EXPECT_EQ(h().OffsetVs.text(), c.shown) << c.value;
        EXPECT_EQ(h().Scroll_Vs.value(), c.bar) << c.value;
    }
}

// Both programs are built without loading their windows, so only the design captions and tooltips
// of each edition are compared.
TEST(HyperUserEditionTest, DesignDiffersByEdition) {
    TestProgram second{SecondGenerationEdition()};
    TestProgram third{ThirdGenerationEdition()};
    EXPECT_EQ(second.program.hyper.VDD.caption(), "VDD");
    EXPECT_EQ(third.program.hyper.VDD.caption(), "VDD Adj");
    EXPECT_EQ(second.program.hyper.W_Tprop.tooltip(), "");
    EXPECT_EQ(second.program.hyper.W_Tint.tooltip(), "");
    EXPECT_EQ(third.program.hyper.W_Tprop.tooltip(), "Facteur de gain multiplieur (fast)");
    EXPECT_EQ(second.program.hyper.OffsetVs.caption(), "Offset Vs");
    EXPECT_EQ(second.program.hyper.SendVs.caption(), "Send Vs");
}

} // namespace
} // namespace vx::test
