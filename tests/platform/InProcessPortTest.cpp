// The in-process port: replies wait for pump(), bytes keep their order, a hang-up is told once.
#include "platform/InProcessPort.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Tests InProcessPort, which links the program to a PortPeer attached to a port number. Written
// bytes reach the peer at once. Bytes the peer sends through toProgram are queued until pump()
// hands them, one at a time, to onByte. A hang-up reaches onFailure once. Peer only gathers what
// is written, and the OpenPort fixture attaches one to port 1 and opens it before each test.
struct Peer : PortPeer {
    std::string got;
    void fromProgram(const std::string& bytes) override { got += bytes; }
};

TEST(InProcessPort, OpensOnlyAttachedPorts) {
    InProcessPort port;
    Peer peer;
    port.attach(2, peer);
    // refuse makes that number fail to open with the given result; a number neither attached nor
    // refused gives NoSuchPort.
    port.refuse(3, OpenResult::Busy);
    EXPECT_EQ(port.open(1), OpenResult::NoSuchPort);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.open(3), OpenResult::Busy);
    EXPECT_EQ(port.open(2), OpenResult::Ok);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 2);
}

TEST(InProcessPort, RefusedOpenLeavesNoPortOpen) {
    InProcessPort port;
    Peer peer;
    port.attach(1, peer);
    port.refuse(2, OpenResult::AccessDenied);
    ASSERT_EQ(port.open(1), OpenResult::Ok);
    // A failed open also drops the port that was open before, so the write fails and the old peer
    // receives nothing.
    EXPECT_EQ(port.open(2), OpenResult::AccessDenied);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write("x"));
    EXPECT_EQ(peer.got, "");
}

// A port with a peer on COM1, already open.
class OpenPort : public ::testing::Test {
protected:
    void SetUp() override {
        port.attach(1, peer);
        ASSERT_EQ(port.open(1), OpenResult::Ok);
    }
    InProcessPort port;
    Peer peer;
};

TEST_F(OpenPort, RepliesWaitForThePumpAndKeepTheirOrder) {
    std::string seen;
    port.onByte = [&](unsigned char c) { seen += static_cast<char>(c); };
    EXPECT_TRUE(port.write(std::string("\x02:10\x11", 5)));
    EXPECT_EQ(peer.got, std::string("\x02:10\x11", 5));
    port.toProgram("\x13\x11\xFF\x80");
    // Nothing is delivered before pump(), which returns the count it delivered, here 4.
    EXPECT_EQ(seen, "");
    EXPECT_EQ(port.pump(), 4u);
    EXPECT_EQ(seen, "\x13\x11\xFF\x80");
}

TEST_F(OpenPort, NestedPumpCarriesOnFromTheSameQueue) {
    std::string seen;
    port.onByte = [&](unsigned char c) {
        seen += static_cast<char>(c);
        // The inner pump carries on with c, d and e from the same queue, so the outer pump finds
        // it empty and no byte repeats or comes out of order.
        if (c == 'b')
            port.pump(); // a message box's loop
    };
    port.toProgram("abcde");
    port.pump();
    EXPECT_EQ(seen, "abcde");
}

TEST_F(OpenPort, HangUpIsToldOnceAndLaterWritesFail) {
    int failures = 0;
    port.onFailure = [&](const std::string&) { ++failures; };
    port.toProgram("xyz");
    // The repeated hangUp reports nothing further, and the queued xyz is dropped, so pump later
    // returns 0.
    port.hangUp();
    port.hangUp();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write("x"));
    EXPECT_EQ(port.pump(), 0u);
}

TEST_F(OpenPort, DeadAdapterFailsWrites) {
    // With failWrites set, write fails and no bytes reach the peer.
    port.failWrites = true;
    EXPECT_FALSE(port.write("x"));
    EXPECT_EQ(peer.got, "");
}

} // namespace
} // namespace vx
