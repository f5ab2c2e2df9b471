// The COM-port search, the link buttons, the streaming switch and the usage-time poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LinkFixture.h"
#include "LinkedOnCom1.h"
#include "support/LinkedSimDevice.h"

namespace vx::test {

namespace {

class PortSearchTest : public ::testing::Test {
protected:
    Program& p() { return t.program; }
    Main& m() { return t.program.main; }
    void StartUp(int savedPort) {
        p().link.SavedPort = savedPort;
        p().link.CurrentPort = savedPort;
        p().link.hold.remember(savedPort);
        p().link.FirstSearch = true;
        m().Timer_SearchPort.setEnabled(true);
    }
    // Ticks the search until it stops, noting the ports it opened and the interval after each tick.
    std::vector<int> RunSearch(std::vector<int>* intervals = nullptr) {
        std::vector<int> opened;
        for (int guard = 0; guard < 100 && m().Timer_SearchPort.isEnabled(); ++guard) {
            int before = t.port.openCount;
            m().Timer_SearchPort.fire();
            if (t.port.openCount != before)
                opened.push_back(t.port.portNumber());
            if (intervals)
                intervals->push_back(m().Timer_SearchPort.interval());
        }
        return opened;
    }
    TestProgram t;
    QuietPeer peer; // on every port attached: opens, answers nothing
};

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST_F(PortSearchTest, SavedPortFirstThenOnwardThenNoDevice) {
    for (int n = 1; n <= 32; ++n)
        t.port.attach(n, peer); // every port opens, nobody answers
    StartUp(5);
    std::vector<int> intervals;
    std::vector<int> expected = Range(5, 32);
    expected.push_back(5); // opened again, and watched behind the box
    EXPECT_EQ(RunSearch(&intervals), expected);
    EXPECT_EQ(intervals.front(), 100);
    EXPECT_TRUE(t.prompter.asked.empty()) << "no box inside the search's tick";
    t.deferred.runAll();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, "No device found");
    EXPECT_EQ(t.prompter.asked[0].title, "Error");
    EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(m().Timer_SearchPort.isEnabled());
    // The saved port is opened again quietly.
    EXPECT_TRUE(t.port.isOpen());
    EXPECT_EQ(t.port.portNumber(), 5);
    EXPECT_EQ(m().Panel(1).text(), "COM: 5");
    EXPECT_EQ(m().Panel(1).tooltip(), "COM5");
    // Each opened port was asked to identify itself.
    EXPECT_NE(t.port.written.find(":00000012EE\x11"), std::string::npos);
}

TEST_F(PortSearchTest, NoSavedPortTriesAllAndLeavesNoneOpen) {
    for (int saved : {0, 40, -3}) {
        TestProgram fresh;
        Main& mm = fresh.program.main;
        fresh.program.link.SavedPort = saved;
        fresh.program.link.CurrentPort = saved;
        mm.Timer_SearchPort.setEnabled(true);
        std::vector<int> intervals;
        const std::string shownBefore = mm.Panel(1).text();
        std::vector<std::string> panels;
        for (int guard = 0; guard < 100 && mm.Timer_SearchPort.isEnabled(); ++guard) {
            mm.Timer_SearchPort.fire();
            intervals.push_back(mm.Timer_SearchPort.interval());
            panels.push_back(mm.Panel(1).text());
        }
        // A port that did not open is never named, not even while it is being tried.
        for (const std::string& shown : panels)
            EXPECT_EQ(shown, shownBefore) << saved;
        EXPECT_EQ(intervals.size(), 33u) << saved; // COM1..COM32, then the end of the search
        EXPECT_EQ(intervals.front(), 50) << saved; // nothing opens: the next port comes soon
        EXPECT_FALSE(fresh.port.isOpen());
        EXPECT_EQ(mm.Panel(1).text(), "COM:??");
        fresh.deferred.runAll();
        EXPECT_EQ(fresh.prompter.asked.size(), 1u);
    }
}

TEST_F(PortSearchTest, FruitlessSearchNamesNoPortAndKeepsTheLastWholeRecord) {
    for (int n = 1; n <= 32; ++n)
        t.port.attach(n, peer); // every port opens, nobody answers
    p().link.RxPrevFrameText = ":00000015EB";
    p().link.LineBuf = ":0004"; // a fragment some port left behind
    StartUp(0);
    EXPECT_EQ(RunSearch(), Range(1, 32));
    EXPECT_FALSE(t.port.isOpen());
    EXPECT_EQ(m().Panel(1).text(), "COM:??");
    EXPECT_EQ(m().Panel(1).tooltip(), "");
    EXPECT_EQ(p().link.LineBuf, ":00000015EB");
}

TEST_F(PortSearchTest, NoTickRunsBehindTheNoDeviceBox) {
    StartUp(0);
    bool enabledBehindBox = true;
    t.prompter.whileOpen = [&] { enabledBehindBox = m().Timer_SearchPort.isEnabled(); };
    RunSearch();
    t.deferred.runAll();
    EXPECT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_FALSE(enabledBehindBox);
}

TEST_F(PortSearchTest, DeviceAnsweringOnCom7EndsTheSearch) {
    t.port.attach(7, peer);
    StartUp(0);
    for (int i = 0; i < 7; ++i)
        m().Timer_SearchPort.fire();
    ASSERT_TRUE(t.port.isOpen());
    EXPECT_EQ(m().Panel(1).text(), "COM: 7");
    EXPECT_EQ(m().Timer_SearchPort.interval(), 100);
    // The device's first byte gives it time; its identification links the program.
    t.port.toProgram(":");
    t.port.pump();
    EXPECT_EQ(m().Timer_SearchPort.interval(), 500);
    t.port.toProgram(MakeRecord(0x12, 1, {'Q', 'X', '3', 1, 0, 3, 5}).substr(1));
    t.port.pump();
    ASSERT_TRUE(p().link.LinkUp);
    EmptyRing(p());
    m().Panel(1).setText("");
    m().Timer_SearchPort.fire();
    EXPECT_EQ(m().Panel(1).text(), "COM: 7");
    EXPECT_FALSE(m().Timer_SearchPort.isEnabled());
    EXPECT_EQ(QueueCount(p()), 1);
    EXPECT_EQ(p().link.ring.slot(p().link.ring.readIndex()), ":00000113EC");
}

TEST_F(PortSearchTest, LinkedTickAsksForLiveDataOnlyWhenItIsWanted) {
    for (bool running : {true, false}) {
        TestProgram fresh;
        QuietPeer quiet;
        fresh.port.attach(4, quiet);
        fresh.port.open(4);
        LinkState& l = fresh.program.link;
        l.LinkUp = true;
        l.CurrentPort = 4;
        l.Running = running;
        fresh.program.main.Timer_SearchPort.setEnabled(true);
        fresh.program.main.Timer_SearchPort.fire();
        EXPECT_EQ(fresh.program.main.Panel(1).text(), "COM: 4") << running;
        EXPECT_FALSE(fresh.program.main.Timer_SearchPort.isEnabled()) << running;
        EXPECT_EQ(QueueCount(fresh.program), running ? 1 : 0) << running;
    }
}

TEST_F(PortSearchTest, ChattyPortDoesNotRestartTheSearchTimer) {
    m().Timer_SearchPort.setEnabled(true);
    m().Timer_SearchPort.setInterval(500);
    unsigned generation = m().Timer_SearchPort.generation();
    int notifications = 0;
    m().Timer_SearchPort.observer = [&] { ++notifications; };
    for (int i = 0; i < 1000; ++i)
        ReceiveByte(p(), 'x');
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(m().Timer_SearchPort.generation(), generation);
}

TEST_F(PortSearchTest, BootModeStopsSteppingAndShowsThePort) {
    t.port.attach(3, peer);
    StartUp(0);
    p().link.CurrentPort = 3;
    p().link.FirstSearch = false;
    m().Panel(3).setText("BOOT Mode");
    m().Timer_SearchPort.fire();
    EXPECT_TRUE(t.port.isOpen());
    EXPECT_EQ(m().Panel(1).text(), "COM: 3");
    EXPECT_FALSE(m().Timer_SearchPort.isEnabled());
}

TEST_F(PortSearchTest, PanelNamesAPortOnlyWhenItOpened) {
    StartUp(0);
    p().link.LinkUp = true;
    p().link.CurrentPort = 9; // linked, but the port cannot be opened any more
    m().Panel(1).setText("COM:??");
    m().Timer_SearchPort.fire();
    EXPECT_EQ(m().Panel(1).text(), "COM:??");
}

TEST_F(PortSearchTest, SearchButtonStartsOverFromCom1) {
    p().link.LinkUp = true;
    p().link.CurrentPort = 7;
    p().link.FrameIdle = false;
    p().link.LastSentRecord = "x";
    p().link.TxOn = false;
    for (int k = 0; k < 9; ++k)
        SendCommand(p(), 3);
    m().Timer1.setEnabled(true);
    m().Timer2.setEnabled(true);
    m().SearchPort_Click();
    EXPECT_FALSE(m().Timer1.isEnabled());
    EXPECT_FALSE(m().Timer2.isEnabled());
    EXPECT_TRUE(m().Timer_SearchPort.isEnabled());
    EXPECT_FALSE(p().link.LinkUp);
    EXPECT_TRUE(p().link.FrameIdle);
    EXPECT_EQ(p().link.CurrentPort, 0);
    EXPECT_EQ(p().link.ring.readIndex(), 0);
    EXPECT_EQ(p().link.ring.writeIndex(), 0);
    EXPECT_EQ(p().link.LastSentRecord, "");
}

TEST_F(PortSearchTest, StreamingSwitchTogglesAndQueues) {
    m().Boutton_Frame_Click();
    EXPECT_FALSE(p().link.Running);
    EXPECT_EQ(m().Boutton_Frame.caption(), "Run");
    m().Boutton_Frame_Click();
    EXPECT_TRUE(p().link.Running);
    EXPECT_EQ(m().Boutton_Frame.caption(), "Stop");
    ASSERT_EQ(QueueCount(p()), 2);
    EXPECT_EQ(p().link.ring.slot(0), ":00000013ED");
    EXPECT_EQ(p().link.ring.slot(1), ":00000113EC");
}

TEST_F(PortSearchTest, UsageTimePollWaitsOutItsHoldOff) {
    t.port.attach(1, peer);
    t.port.open(1);
    p().link.Timer2HoldOff = 3;
    p().link.TxOn = true;
    std::vector<std::string> sent;
    for (int i = 0; i < 5; ++i) {
        m().Timer2_Timer();
        sent.push_back(t.port.written);
        t.port.written.clear();
    }
    // Three ticks held off; the fourth asks; the fifth finds the device not yet ready again.
    EXPECT_EQ(sent, (std::vector<std::string>{"", "", "", ":00000015EB", ""}));
    EXPECT_EQ(p().link.Timer2HoldOff, 0);
}

TEST_F(PortSearchTest, IdentifyButtonSendsTheRequest) {
    t.port.attach(2, peer);
    t.port.open(2);
    m().Identifie_Click();
    EXPECT_EQ(t.port.written, ":00000012EE\x11");
}

} // namespace vx::test

namespace vx::test {

TEST(PortOpenProblem, IsSaidWithItsAdviceOnceTheTickIsOverAndTheSearchGoesOn) {
    TestProgram t;
    Main& m = t.program.main;
    t.port.refuse(1, OpenResult::AccessDenied);
    t.program.link.FirstSearch = false;
    m.Timer_SearchPort.setEnabled(true);
    m.Timer_SearchPort.fire();
    EXPECT_TRUE(t.prompter.asked.empty()) << "no box inside the search's tick";
    t.deferred.runAll();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, "No permission to open COM1.");
    EXPECT_EQ(m.Timer_SearchPort.interval(), 50);
    m.Timer_SearchPort.fire();
    EXPECT_EQ(t.program.link.CurrentPort, 2);
}

TEST(PortOpenProblem, TwoPortsProblemsAreSaidOneAfterTheOtherNeverStacked) {
    TestProgram t;
    Main& m = t.program.main;
    t.port.refuse(1, OpenResult::Busy);
    t.port.refuse(2, OpenResult::AccessDenied);
    t.program.link.FirstSearch = false;
    m.Timer_SearchPort.setEnabled(true);
    m.Timer_SearchPort.fire();
    m.Timer_SearchPort.fire();
    ASSERT_EQ(t.program.link.CurrentPort, 2);
    // An open box's own loop runs what waits in the event loop, as the real one does.
    int open = 0;
    int mostOpen = 0;
    t.prompter.whileOpen = [&] {
        mostOpen = std::max(mostOpen, ++open);
        t.deferred.runAll();
        --open;
    };
    t.deferred.runAll();
    EXPECT_EQ(mostOpen, 1);
    ASSERT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_EQ(t.prompter.asked[0].text, "COM1 is in use by another program.");
    EXPECT_EQ(t.prompter.asked[1].text, "No permission to open COM2.");
}

} // namespace vx::test

namespace vx::test {

namespace {

// A device on COM1 that the search found.
struct ReplugFixture : ::testing::Test, LinkedOnCom1 {
    void SetUp() override {
        ASSERT_TRUE(sim.Link());
        identity = m.Panel(3).text();
    }
    // What the user has been shown once control is back in the event loop.
    std::vector<std::string> Told() {
        t.deferred.runAll();
        return AskedTexts(t.prompter);
    }
};

} // namespace

TEST_F(ReplugFixture, AFailedPortIsOpenedAgainUntilTheDeviceAnswersOnIt) {
    const std::vector<std::string> oneLoss = {"COM port disconnected"};
    port.detach(1); // unplugged
    port.hangUp();
    ASSERT_EQ(Told(), oneLoss);

    // While it is out, the same port is tried again, never sooner than a second after the last try,
    // and nothing more is said.
    std::vector<int> triedAtMs;
    for (int ms = 0; ms < 5000; ms += m.Timer1.interval()) {
        const int before = port.openTries;
        Tick();
        if (port.openTries != before)
            triedAtMs.push_back(ms);
    }
    ASSERT_FALSE(triedAtMs.empty());
    for (size_t i = 1; i < triedAtMs.size(); ++i)
        EXPECT_GE(triedAtMs[i] - triedAtMs[i - 1], 1000) << "try " << i;
    EXPECT_EQ(Told(), oneLoss);

    // Plugged in, it opens; a port that dies again before the device has answered is the same loss.
    port.attach(1, sim.device);
    sim.device.silent = true;
    TickUntil([&] { return port.isOpen(); });
    ASSERT_TRUE(port.isOpen());
    port.hangUp();
    EXPECT_EQ(Told(), oneLoss);

    // Once it stays, the program asks who is there first and links again.
    sim.device.silent = false;
    port.written.clear();
    TickUntil([&] { return p.link.LinkUp; });
    ASSERT_TRUE(p.link.LinkUp);
    EXPECT_EQ(port.written.rfind(":00000012EE\x11", 0), 0u) << port.written;
    EXPECT_EQ(m.Panel(2).text(), "Link ON");
    EXPECT_EQ(m.Panel(3).text(), identity);
    EXPECT_EQ(m.Panel(1).text(), "COM: 1");
    EXPECT_EQ(Told(), oneLoss);

    // A loss after the device came back is a new one, and is said.
    port.hangUp();
    EXPECT_EQ(Told(), (std::vector<std::string>{"COM port disconnected", "COM port disconnected"}));
}

// A firmware update leaves "BOOT Mode" in panel 3; after the device is unplugged and plugged in
// again, Search still searches from COM1 and finds it.
TEST_F(ReplugFixture, SearchAfterAFirmwareUpdateFindsTheDeviceAgain) {
    m.Panel(3).setText("BOOT Mode");
    port.hangUp();
    m.SearchPort.click();
    EXPECT_FALSE(m.Timer1.isEnabled());
    for (int guard = 0; guard < 100 && m.Timer_SearchPort.isEnabled(); ++guard) {
        m.Timer_SearchPort.fire();
        sim.Step(m.Timer_SearchPort.interval());
    }
    EXPECT_FALSE(m.Timer_SearchPort.isEnabled());
    EXPECT_TRUE(p.link.LinkUp);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(m.Panel(1).text(), "COM: 1");
    EXPECT_EQ(m.Panel(3).text(), identity);
    EXPECT_EQ(m.Panel(2).text(), "Link ON");
}

} // namespace vx::test
