// Record builders and the transmit ring: record texts, pacing by XON, limits and write failures.
#include <gtest/gtest.h>

#include <functional>

#include "LinkFixture.h"

namespace vx::test {

using RingTest = LinkFixture;

// Each builder runs against an emptied ring and must leave exactly one record. The texts follow a
// length, address, type, data, checksum layout, and the checksum makes the byte sum zero: in
// ":00000113EC", 00+00+01+13 = 0x14 and 0x100 - 0x14 = 0xEC.
TEST_F(RingTest, BuildersMakeTheDeviceRecords) {
    struct Case {
        const char* name;
        std::function<void(Program&)> build;
        const char* record;
    } cases[] = {
        {"start", SendStartStream, ":00000113EC"},
        {"stop", SendStopStream, ":00000013ED"},
        {"usage", RequestUsageTime, ":00000015EB"},
        {"param", [](Program& q) { RequestParameter(q, 0x2E, 1); }, ":00012E10C1"},
        {"write", [](Program& q) { WriteParameter(q, 0x2E, std::string(1, '\x10')); }, ":01002E0010C1"},
        {"write empty", [](Program& q) { WriteParameter(q, 0x2E, ""); }, ":00002E00D2"},
        {"memory", [](Program& q) { RequestMemoryBlock(q, 0x0050, 2); }, ":01005011029C"},
        {"memory 1", [](Program& q) { RequestMemoryBlock(q, 0x0050, 1); }, ":01005011019D"},
        {"command 3", [](Program& q) { SendCommand(q, 3); }, ":00000314E9"},
        {"command 4", [](Program& q) { SendCommand(q, 4); }, ":00000414E8"},
        {"parameter area", QueueParameterArea, ":0200000400F00A"},
        {"program area", QueueProgramArea, ":020000040000FA"},
        {"byte above 0x7F", [](Program& q) { WriteParameter(q, 0x10, std::string(1, '\xFF')); },
         ":01001000FFF0"},
    };
    for (const auto& c : cases) {
        EmptyRing(p());
        c.build(p());
        ASSERT_EQ(QueueCount(p()), 1) << c.name;
        const TransmitRing& r = p().link.ring;
        // Adding kSlots before the modulo keeps the index non-negative when writeIndex() is 0;
        // that case picks the final slot.
        int last = (r.writeIndex() + TransmitRing::kSlots - 1) % TransmitRing::kSlots;
        EXPECT_EQ(r.slot(last), c.record) << c.name;
    }
}

// 32 data bytes give length 0x20 and 64 hex digits, so the record is 9 header characters, 64 data
// digits and 2 checksum digits: 75 in all.
TEST_F(RingTest, MemoryBlockWriteCarriesAddressAndDataAndRefusesOverlongData) {
    WriteMemoryBlock(p(), 0x3E00, std::string(32, '\x01'));
    std::string rec = p().link.ring.slot(0);
    EXPECT_EQ(rec.substr(0, 9), ":203E0000");
    EXPECT_EQ(rec.size(), 9u + 64 + 2);
    EXPECT_TRUE(RecordIntact(rec));

    // 122 bytes (0x7A) is the most a record holds and is still queued. The refused 123-byte block
    // and parameter write leave the count at 2.
    WriteMemoryBlock(p(), 0x3E00, std::string(122, 'A'));
    EXPECT_EQ(QueueCount(p()), 2);
    EXPECT_EQ(p().link.ring.slot(1).substr(0, 3), ":7A");
    // One byte more than a record can hold is refused outright instead of going out malformed.
    WriteMemoryBlock(p(), 0x3E00, std::string(123, 'A'));
    WriteParameter(p(), 0x10, std::string(123, 'A'));
    EXPECT_EQ(QueueCount(p()), 2);
}

// TxOn is taken by each record that leaves. One XON releases one record, an XOFF between them does
// not stop the next XON, and an XON on an empty ring only sets TxOn again.
TEST_F(RingTest, OneRecordLeavesPerXon) {
    p().link.TxOn = true;
    Linked();
    SendCommand(p(), 3); // empty ring and device ready: leaves at once
    EXPECT_EQ(Sent(), ":00000314E9");
    EXPECT_FALSE(p().link.TxOn);
    SendCommand(p(), 4);
    SendCommand(p(), 5);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(QueueCount(p()), 2);
    Receive("\x11");
    EXPECT_EQ(Sent(), ":00000414E8");
    EXPECT_EQ(p().link.LastSentRecord, ":00000414E8");
    Receive("\x13\x11");
    EXPECT_EQ(Sent(), ":00000514E7");
    EXPECT_TRUE(QueueIsEmpty(p()));
    Receive("\x11");
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(p().link.TxOn);
}

// The XOFF clears TxOn before anything is queued, so the command waits in the ring.
TEST_F(RingTest, XoffHoldsTheFirstRecordAndNoLinkHoldsTheRest) {
    Receive("\x13");
    SendCommand(p(), 3);
    EXPECT_EQ(Sent(), "");
    // Not linked: an XON does not release the ring unless the firmware window asks for it.
    Receive("\x11");
    EXPECT_EQ(Sent(), "");
    p().link.TransmitWithoutLink = true;
    Receive("\x11");
    EXPECT_EQ(Sent(), ":00000314E9");
}

// After 198 pushes, each marked sent, both indices stand at 198. Eight more pushes wrap the write
// index to 5, which the asserts bear out only if the ring has 201 slots. The count is then (5 -
// 198 + 201) = 8.
TEST_F(RingTest, CountAcrossTheWrapAndAlmostFull) {
    TransmitRing r;
    for (int k = 0; k < 198; ++k) {
        r.push("x");
        r.markSent();
    }
    for (int k = 0; k < 8; ++k)
        r.push("y");
    ASSERT_EQ(r.readIndex(), 198);
    ASSERT_EQ(r.writeIndex(), 5);
    EXPECT_EQ(r.count(), 8);
    // QueueAlmostFull reads the program's own ring, not the local r. It turns true at 196 waiting
    // records, leaving 200 - 196 = 4 of room.
    EXPECT_FALSE(QueueAlmostFull(p()));
    for (int i = 0; i < 195; ++i)
        SendCommand(p(), 3);
    EXPECT_FALSE(QueueAlmostFull(p()));
    SendCommand(p(), 3);
    EXPECT_TRUE(QueueAlmostFull(p()));
    EXPECT_EQ(p().link.ring.SendCount, 196);
    EXPECT_EQ(QueueRoom(p()), 4);
}

// A refused record is logged by its text and leaves the 200 waiting ones untouched.
TEST_F(RingTest, FullRingRefusesTheNextRecordAndKeepsTheWaitingOnes) {
    ShowService();
    for (int i = 0; i < kRingCapacity; ++i)
        ASSERT_TRUE(QueueRecord(p(), ":00000314E9"));
    EXPECT_EQ(QueueRoom(p()), 0);
    p().hyper.W_Log.setText("");
    EXPECT_FALSE(QueueRecord(p(), ":00000414E8"));
    EXPECT_EQ(QueueCount(p()), kRingCapacity);
    EXPECT_EQ(Log(), "Transmit buffer full, record dropped : :00000414E8\r\n");

    // Draining the ring sends all 200 in order.
    Linked();
    std::string expected;
    // Each XON releases one record, so 200 XONs drain the ring in push order.
    for (int i = 0; i < kRingCapacity; ++i) {
        Receive("\x11");
        expected += ":00000314E9";
    }
    EXPECT_EQ(Sent(), expected);
    EXPECT_TRUE(QueueIsEmpty(p()));
}

TEST_F(RingTest, GaugeAndLogFollowTheRingWhileTheServiceWindowShows) {
    ShowService();
    struct Case {
        int waiting;
        int gauge;
    } cases[] = {{1, 0}, {3, 2}, {200, 100}};
    // The cases fit the waiting count as a percentage of 200, with halves rounded to even: 1 gives
    // 0.5 and reads 0, 3 gives 1.5 and reads 2.
    for (const auto& c : cases) {
        EmptyRing(p());
        for (int i = 0; i < c.waiting; ++i)
            QueueRecord(p(), ":00000314E9");
        EXPECT_EQ(p().hyper.BufferLevel.value(), c.gauge) << c.waiting;
    }
    EmptyRing(p());
    p().hyper.W_Log.setText("");
    Linked();
    p().link.TxOn = true;
    SendCommand(p(), 3);
    // A record that leaves at once is still logged twice, once on entering the ring and once on
    // going to the port.
    EXPECT_EQ(Log(), "Put in buffer VB6 :00000314E9\r\nPut in buffer PC :00000314E9\r\n");
    EXPECT_EQ(p().hyper.DEBUG_TX.text(), ":00000314E9");
}

// The write fails, but the record stays queued and TxOn is cleared. Only the next XON retries it.
TEST_F(RingTest, FailedWriteKeepsTheRecordForTheNextXon) {
    Linked();
    p().link.TxOn = true;
    t.port.failWrites = true;
    SendCommand(p(), 3);
    // The box waits until the call that found the loss is over.
    EXPECT_TRUE(t.prompter.asked.empty());
    t.deferred.runAll();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, "COM port disconnected");
    EXPECT_EQ(t.prompter.asked[0].title, "USB ERROR");
    EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Critical);
    EXPECT_EQ(QueueCount(p()), 1);
    EXPECT_FALSE(p().link.TxOn);

    t.port.failWrites = false;
    Receive("\x11");
    EXPECT_EQ(Sent(), ":00000314E9");
    EXPECT_TRUE(QueueIsEmpty(p()));
}

// The port's hang-up report opens one box. The failed write on the next XON counts as the same
// loss.
TEST_F(RingTest, OneDisconnectedBoxAtATimeAndWritesFailAfterTheHangUp) {
    Linked();
    SendCommand(p(), 3);
    SendCommand(p(), 4);
    t.port.hangUp(); // reported once by the port
    t.deferred.runAll();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    // The write that follows the report is the same failure.
    Receive("\x11");
    t.deferred.runAll();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    // XONs that arrive while the box is open retry the write, but open no second box, now or after.
    t.prompter.whileOpen = [&] {
        for (int i = 0; i < 3; ++i)
            Receive("\x11");
    };
    Receive("\x11");
    t.deferred.runAll();
    EXPECT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_EQ(QueueCount(p()), 2);
    EXPECT_FALSE(p().BoxOfKindOpen(kPortDisconnectedBox));
}

// Before the link, the identify record goes straight to the port with a trailing XON, even under
// XOFF, while the user-level request is queued. Once linked, both are queued. With the service
// window shown, six calibration requests are added. With the port closed, nothing is queued.
TEST_F(RingTest, SendIdentifyBeforeAndAfterTheLink) {
    Receive("\x13"); // the device's XOFF does not hold the identify request
    SendIdentify(p());
    EXPECT_EQ(Sent(), ":00000012EE\x11");
    EXPECT_EQ(QueueCount(p()), 1); // the user-level request waits
    EXPECT_EQ(p().link.ring.slot(0), ":00011010DF");

    EmptyRing(p());
    Linked();
    SendIdentify(p());
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(QueueCount(p()), 2);
    EXPECT_EQ(p().link.ring.slot(1), std::string(":00000012EE\x11"));

    EmptyRing(p());
    ShowService();
    SendIdentify(p());
    EXPECT_EQ(QueueCount(p()), 8); // identify, user level and six calibration values

    EmptyRing(p());
    t.port.close();
    SendIdentify(p());
    EXPECT_TRUE(QueueIsEmpty(p()));
}

// Builders clear only the visible loader check boxes. The hidden Check4 keeps its 1.
TEST_F(RingTest, BuildersClearTheLoaderChecksOfAVisibleServiceWindow) {
    ShowService();
    for (CheckBox* c : {&p().hyper.Check1, &p().hyper.Check2, &p().hyper.Check3, &p().hyper.Check4})
        c->setValue(1);
    p().hyper.Check4.setVisible(false);
    RequestUsageTime(p());
    EXPECT_EQ(p().hyper.Check1.value(), 0);
    EXPECT_EQ(p().hyper.Check3.value(), 0);
    EXPECT_EQ(p().hyper.Check4.value(), 1);
}

} // namespace vx::test

namespace vx::test {

namespace {
// A port whose failing write also reports the port's death, as the real port does.
struct DyingPort : InProcessPort {
    // The hang-up is reported inside the failing write itself, before false is returned.
    bool write(const std::string& bytes) override {
        if (dieOnWrite) {
            hangUp();
            return false;
        }
        return InProcessPort::write(bytes);
    }
    bool dieOnWrite = false;
};
} // namespace

// The Program is built by hand with DyingPort, since the fixture's port never dies while writing.
TEST(RingPortDeath, AWriteThatKillsThePortIsSaidOnce) {
    DyingPort port;
    QuietPeer peer;
    ScriptedPrompter prompter;
    ScriptedFiles files;
    ScriptedColours colours;
    FixedClock clock;
    HeldCalls deferred;
    Program p(ThirdGenerationEdition(), Services{port, prompter, files, colours, clock, deferred});
    port.attach(1, peer);
    port.open(1);
    // Setting LinkUp and TxOn directly lets the command go to the port at once rather than wait in
    // the ring.
    p.link.LinkUp = true;
    p.link.TxOn = true;
    port.dieOnWrite = true;
    SendCommand(p, 3);
    deferred.runAll();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(QueueCount(p), 1);
    // Later attempts on the dead port are said again, one box each.
    ReceiveByte(p, 0x11);
    deferred.runAll();
    EXPECT_EQ(prompter.asked.size(), 2u);
}

} // namespace vx::test
