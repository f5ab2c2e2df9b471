// The identification record: identity texts per device type, what links the program, and the
// records that follow it.
#include <gtest/gtest.h>

#include "LinkFixture.h"

namespace vx::test {

namespace {
std::string Ident(const std::string& code, int serial, std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> data(code.begin(), code.end());
    data.insert(data.end(), tail.begin(), tail.end());
    return MakeRecord(0x12, serial, data);
}
} // namespace

using IdentificationTest = LinkFixture;

TEST_F(IdentificationTest, EachKnownDeviceShowsItsIdentity) {
    struct Case {
        const char* code;
        std::vector<std::uint8_t> tail;
        const char* caption;
        const char* panel;
        MenuItem Main::*checked;
        bool usagePoll;
    } cases[] = {
        {"QX3",
         {1, 0, 3, 5},
         "Vexilo_Monitor 3.05",
         "Vexilo V3  S/N: 1234   HW: 1. 0   FW: 3. 5 ",
         &Main::Vexilo_OffLine,
         true},
        {"KMV",
         {2, 12, 10, 0},
         "Kalto_Monitor 3.05",
         "Display CAN  S/N: 1234   HW: 2. 12   FW: 10. 0 ",
         &Main::Kalto_OffLine,
         true},
        {"KRB",
         {1, 1, 1, 1},
         "KRB_Monitor 3.05",
         "Steering Wheel  S/N: 1234   HW: 1. 1   FW: 1. 1 ",
         &Main::Kalto_OffLine,
         false},
        {"GRV",
         {99, 4, 3, 2, 1},
         "GRV_Monitor 3.05",
         "Siphora  S/N: 1234   HW: 4. 3   FW: 2. 1 ",
         &Main::GRV_OffLine,
         false},
    };
    for (const auto& c : cases)
        for (bool pollingBefore : {false, true}) {
            TestProgram fresh;
            Program& q = fresh.program;
            q.main.GRV_OffLine.setChecked(true);
            q.main.Timer1.stop();
            q.main.Timer2.setEnabled(pollingBefore);
            for (char ch : Ident(c.code, 1234, c.tail))
                ReceiveByte(q, static_cast<std::uint8_t>(ch));
            EXPECT_EQ(q.link.identity().DeviceType, c.code);
            EXPECT_EQ(q.link.identity().DeviceSerial, 1234u);
            EXPECT_EQ(q.main.window.caption(), c.caption) << c.code;
            EXPECT_EQ(q.main.Panel(3).text(), c.panel) << c.code;
            EXPECT_EQ(q.main.Panel(2).text(), "Link ON");
            EXPECT_TRUE(q.link.LinkUp);
            EXPECT_TRUE(q.main.Timer1.isEnabled());
            // Only the devices that report a usage time start the poll; the others leave it as it was.
            EXPECT_EQ(q.main.Timer2.isEnabled(), c.usagePoll || pollingBefore) << c.code;
            for (MenuItem Main::*item : {&Main::Vexilo_OffLine, &Main::Kalto_OffLine, &Main::GRV_OffLine})
                EXPECT_EQ((q.main.*item).checked(), item == c.checked) << c.code;
            EXPECT_FALSE(q.main.Vexilo_OffLine.enabled());
            EXPECT_FALSE(q.main.Kalto_OffLine.enabled());
            EXPECT_FALSE(q.main.GRV_OffLine.enabled());
        }
}

// One device after another behind the port: whenever one identifies, the service window's identity
// fields show its own numbers and nothing of the device before, also while the window is hidden, to be
// shown later.
TEST_F(IdentificationTest, ServiceWindowShowsEachIdentifiedDevice) {
    struct Step {
        const char* code;
        int serial;
        std::vector<std::uint8_t> tail;
        bool shown;
        const char *hw, *rhw, *sw, *rsw, *sn;
    };
    const Step steps[] = {
        {"QX3", 0xFFFF, {1, 0, 3, 5}, true, " 1", " 0", " 3", " 5", " 65535"},
        // The drain tool's versions follow a byte that is not read.
        {"GRV", 7, {9, 2, 1, 4, 0}, true, " 2", " 1", " 4", " 0", " 7"},
        {"KMV", 8, {2, 12, 10, 9}, false, " 2", " 12", " 10", " 9", " 8"},
        {"KRB", 9, {4, 5, 6, 7}, true, " 4", " 5", " 6", " 7", " 9"},
    };
    ShowService();
    HyperUser& h = p().hyper;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        if (s.shown)
            h.Show();
        else
            h.Hide();
        Receive(Ident(s.code, s.serial, s.tail));
        ASSERT_EQ(p().link.identity().DeviceType, s.code);
        EXPECT_EQ(h.W_HW.text(), s.hw);
        EXPECT_EQ(h.W_RHW.text(), s.rhw);
        EXPECT_EQ(h.W_SW.text(), s.sw);
        EXPECT_EQ(h.W_RSW.text(), s.rsw);
        EXPECT_EQ(h.W_SN.text(), s.sn);
    }
}

TEST_F(IdentificationTest, RunningAsksForTheRatioAndLiveData) {
    Receive(Ident("QX3", 1, {1, 0, 3, 5}));
    ASSERT_EQ(QueueCount(p()), 2);
    EXPECT_EQ(p().link.ring.slot(0), ":00022C10C2");
    EXPECT_EQ(p().link.ring.slot(1), ":00000113EC");

    EmptyRing(p());
    p().link.Running = false;
    Receive(Ident("QX3", 1, {1, 0, 3, 5}));
    EXPECT_TRUE(QueueIsEmpty(p()));
}

TEST_F(IdentificationTest, IgnoredUnderTheSetupWindowBelowMaster) {
    p().shared.SetupOpen = true;
    p().shared.UserLevel = 3;
    p().main.window.setCaption("before");
    const DeviceIdentity before = p().link.identity();
    Receive(Ident("KMV", 5, {1, 0, 3, 5}));
    EXPECT_EQ(p().link.identity(), before);
    EXPECT_FALSE(p().link.LinkUp);
    EXPECT_EQ(p().main.window.caption(), "before");
    EXPECT_TRUE(p().link.FrameIdle);

    p().shared.UserLevel = 4;
    Receive(Ident("KMV", 5, {1, 0, 3, 5}));
    EXPECT_EQ(p().link.identity().DeviceType, "KMV");
    EXPECT_TRUE(p().link.LinkUp);
}

// A code this program does not know is no identity: nothing of its record is taken, neither before the
// first device links nor after one did, however short the record.
TEST_F(IdentificationTest, AnUnknownCodeTakesNothingOfItsRecord) {
    p().main.window.setCaption("before");
    p().main.Timer1.stop();
    const DeviceIdentity atStart = p().link.identity();
    for (const std::string& record :
         {Ident("ABC", 42, {1, 0, 3, 5}), MakeRecord(0x12, 9, {'Q'}), Ident("QX2", 42, {2, 1, 2, 7})}) {
        Receive(record);
        EXPECT_EQ(p().link.identity(), atStart) << record;
    }
    EXPECT_EQ(p().main.window.caption(), "before");
    EXPECT_FALSE(p().link.LinkUp);
    EXPECT_FALSE(p().main.Timer1.isEnabled());
    EXPECT_TRUE(QueueIsEmpty(p()));

    Receive(Ident("QX3", 1234, {1, 0, 3, 5}));
    ASSERT_TRUE(p().link.LinkUp);
    const DeviceIdentity linked{"QX3", 1234, 1, 0, 3, 5};
    ASSERT_EQ(p().link.identity(), linked);
    Receive(Ident("ABC", 42, {9, 9, 9, 9}));
    EXPECT_EQ(p().link.identity(), linked);
}

// Behind the linked device's port a device this program does not know answered: the linked one is not
// there any more, and nothing queued for it goes to the one that answered.
TEST_F(IdentificationTest, AnUnknownCodeEndsTheLinkToTheDeviceBefore) {
    Receive(Ident("QX3", 1234, {1, 0, 3, 5}));
    ASSERT_TRUE(p().link.LinkUp);
    p().link.TxOn = false;
    QueueParameterArea(p());
    ASSERT_FALSE(QueueIsEmpty(p()));
    Receive(Ident("ABC", 42, {1, 0, 3, 5}));
    EXPECT_FALSE(p().link.LinkUp);
    EXPECT_EQ(p().main.Panel(2).text(), "Link OFF");
    EXPECT_TRUE(QueueIsEmpty(p()));
    EXPECT_TRUE(p().main.Vexilo_OffLine.enabled());
    EXPECT_TRUE(p().main.Kalto_OffLine.enabled());
    EXPECT_TRUE(p().main.GRV_OffLine.enabled());
}

TEST_F(IdentificationTest, ShortRecordReadsMissingBytesAsZero) {
    Receive(MakeRecord(0x12, 9, {'Q', 'X', '3'}));
    EXPECT_TRUE(p().link.LinkUp);
    EXPECT_EQ(p().main.Panel(3).text(), "Vexilo V3  S/N: 9   HW: 0. 0   FW: 0. 0 ");
}

} // namespace vx::test
