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

TEST_F(IdentificationTest, ServiceWindowGetsVersionsAndSerial) {
    ShowService();
    Receive(Ident("QX3", 0xFFFF, {1, 0, 3, 5}));
    EXPECT_EQ(p().hyper.W_HW.text(), " 1");
    EXPECT_EQ(p().hyper.W_RHW.text(), " 0");
    EXPECT_EQ(p().hyper.W_SW.text(), " 3");
    EXPECT_EQ(p().hyper.W_RSW.text(), " 5");
    EXPECT_EQ(p().hyper.W_SN.text(), " 65535");

    p().hyper.W_HW.setText("x");
    Receive(Ident("GRV", 7, {0, 1, 2, 3, 4}));
    EXPECT_EQ(p().hyper.W_HW.text(), "x"); // the drain tool fills the serial only
    EXPECT_EQ(p().hyper.W_SN.text(), " 7");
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
