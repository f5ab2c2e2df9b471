// The link against the simulated device: finding and identifying it, pacing records by its XONs and
// taking its live data.
#include <gtest/gtest.h>

#include "devsim/SimDevice.h"
#include "link/Link.h"
#include "support/TestProgram.h"

namespace vx::test {

namespace {

class DeviceFlowTest : public ::testing::Test {
protected:
    DeviceFlowTest() : device(t.port, 3) {}
    Program& p() { return t.program; }
    Main& m() { return t.program.main; }
    // Lets the device take what it got and run for ms, then hands its bytes to the receiver.
    void Step(int ms) {
        device.advance(ms);
        t.port.pump();
    }
    // Searches from COM1 the way start-up does without a saved port, until the search stops.
    void Search() {
        p().link.SavedPort = 0;
        p().link.CurrentPort = 0;
        m().Timer_SearchPort.setEnabled(true);
        for (int guard = 0; guard < 100 && m().Timer_SearchPort.isEnabled(); ++guard) {
            m().Timer_SearchPort.fire();
            Step(m().Timer_SearchPort.interval());
        }
    }
    TestProgram t;
    devsim::SimDevice device;
};

} // namespace

TEST_F(DeviceFlowTest, SearchFindsAndIdentifiesTheDeviceThenStartsLiveData) {
    Search();
    ASSERT_TRUE(p().link.LinkUp);
    EXPECT_EQ(p().link.CurrentPort, 3);
    EXPECT_EQ(m().Panel(1).text(), "COM: 3");
    EXPECT_EQ(m().Panel(3).text(), "Vexilo V3  S/N: 1234   HW: 1. 0   FW: 3. 5 ");
    EXPECT_EQ(m().window.caption(), "Vexilo_Monitor 3.05");
    EXPECT_TRUE(t.prompter.asked.empty());
    for (int i = 0; i < 10; ++i)
        Step(20);
    EXPECT_TRUE(device.streaming());
    EXPECT_EQ(p().link.live.LiveVout, 2500);
    EXPECT_EQ(p().link.live.LiveRichness, 1000);
    EXPECT_EQ(p().link.live.LiveLambda, 1000);
    EXPECT_EQ(p().link.live.LiveAfr, 1457);
    EXPECT_TRUE(p().link.DataFresh);
}

TEST_F(DeviceFlowTest, DeviceOnTheSavedPortIsLinkedSoonAfterStartUp) {
    // As start-up leaves it: the saved port is the first one tried, on the timer's first tick.
    p().link.SavedPort = 3;
    p().link.CurrentPort = 3;
    p().link.FirstSearch = true;
    m().Timer_SearchPort.start();
    int elapsed = 0;
    while (!p().link.LinkUp && elapsed < 5000) {
        int wait = m().Timer_SearchPort.interval();
        Step(wait); // the device runs while the program waits for its next tick
        elapsed += wait;
        m().Timer_SearchPort.fire();
    }
    ASSERT_TRUE(p().link.LinkUp);
    EXPECT_EQ(p().link.CurrentPort, 3);
    EXPECT_LE(elapsed, 300) << "ms from start-up to the link";
}

TEST_F(DeviceFlowTest, ReplyWaitingBehindABusyStartUpStillLinks) {
    // The device answered, but the program was busy drawing its window: the reply waits in the port
    // when the next tick comes, and that tick must take it rather than move on to the next port.
    p().link.SavedPort = 3;
    p().link.CurrentPort = 3;
    p().link.FirstSearch = true;
    m().Timer_SearchPort.start();
    m().Timer_SearchPort.fire(); // opens COM3 and asks the device to identify itself
    ASSERT_TRUE(t.port.isOpen());
    device.advance(200); // the reply is on its way, not yet handed to the receiver
    m().Timer_SearchPort.fire();
    EXPECT_TRUE(p().link.LinkUp);
    EXPECT_EQ(p().link.CurrentPort, 3);
    EXPECT_TRUE(t.prompter.asked.empty());
}

TEST_F(DeviceFlowTest, RecordsLeaveOnePerXon) {
    p().link.Running = false;
    Search();
    ASSERT_TRUE(p().link.LinkUp);
    Step(0);
    ASSERT_TRUE(QueueIsEmpty(p()));
    device.holdXon = true;
    for (int code = 1; code <= 5; ++code)
        SendCommand(p(), code);
    Step(10);
    Step(10);
    EXPECT_EQ(device.commands().size(), 1u); // the device has not said it is ready again
    EXPECT_EQ(QueueCount(p()), 4);
    device.holdXon = false;
    device.sendXon();
    for (int i = 0; i < 10; ++i)
        Step(10);
    EXPECT_EQ(device.commands(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(QueueIsEmpty(p()));
    EXPECT_EQ(device.rejectedRecords(), 0);
}

TEST_F(DeviceFlowTest, LostFramesAndBadRecordsShowInTheServiceWindow) {
    // The service window shows at the Master level, which the device reports after identification.
    device.setConfigBytes(0x10, {4});
    p().shared.UserLevel = 4;
    p().hyper.Form_Load();
    Search();
    ASSERT_TRUE(p().hyper.isVisible());
    ASSERT_TRUE(p().link.LinkUp);
    // The calibration requests go first, one per XON, then live data starts.
    for (int i = 0; i < 30; ++i)
        Step(20);
    ASSERT_GT(device.liveRecordsSent(), 5);
    p().hyper.W_Log.setText("");
    device.skipFrames(2);
    Step(20);
    Step(20);
    EXPECT_EQ(p().hyper.Check5.value(), 1);
    EXPECT_NE(p().hyper.W_Log.text().find("Trame perdu :"), std::string::npos);

    device.badChecksumNext = true;
    Step(20);
    EXPECT_NE(p().hyper.W_Log.text().find("Chksum error "), std::string::npos);
    int before = device.liveRecordsSent();
    device.xonInsideNext = true;
    Step(20);
    EXPECT_GT(device.liveRecordsSent(), before);
    EXPECT_NE(p().hyper.W_Log.text().find("Xon pendant trame : "), std::string::npos);
}

} // namespace vx::test
