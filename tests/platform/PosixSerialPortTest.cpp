// The Linux serial port against a real pseudo-terminal, driven without an event loop: bytes both ways
// untouched, a closed far end told once, and the open failures a user can fix.
#include "platform/PosixSerialPort.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "support/Pty.h"
#include "support/TempDir.h"

namespace vx {
namespace {

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s;
}

// Reads from the port until `count` bytes wait in its queue, the port closes, or time runs out.
void ReadUntil(PosixSerialPort& port, size_t count) {
    for (int i = 0; i < 200 && port.isOpen() && port.pending() < count; ++i) {
        pollfd p{port.fd(), POLLIN, 0};
        if (::poll(&p, 1, 10) > 0)
            port.readAvailable();
    }
}

struct SerialPortTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        port.onByte = [this](unsigned char c) { received += static_cast<char>(c); };
        port.onFailure = [this](const std::string& why) { failures.push_back(why); };
        port.onOpenProblem = [this](int, OpenResult why, const std::string& advice) {
            problems.emplace_back(why, advice);
        };
    }
    test::Pty pty;
    test::ScopedPortTable env{pty.path().c_str()};
    PosixSerialPort port;
    std::string received;
    std::vector<std::string> failures;
    std::vector<std::pair<OpenResult, std::string>> problems;
};

TEST_F(SerialPortTest, EveryByteValueCrossesBothWaysUntouched) {
    ASSERT_EQ(port.open(1), OpenResult::Ok);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.describe(1), "COM1 (" + pty.path() + ")");
    pty.closeHolder();

    // XON, XOFF, CR, LF, Ctrl-C and the bytes above 0x7F must all pass as they are.
    EXPECT_TRUE(port.write(AllBytes()));
    EXPECT_EQ(pty.receive(256), AllBytes());

    ASSERT_TRUE(pty.send(AllBytes()));
    ReadUntil(port, 256);
    EXPECT_EQ(received, "") << "bytes are handed on by drain(), never while reading";
    port.drain();
    EXPECT_EQ(received, AllBytes());
    EXPECT_TRUE(failures.empty());
}

TEST_F(SerialPortTest, FarEndClosedIsToldOnceAndWritesFail) {
    ASSERT_EQ(port.open(1), OpenResult::Ok);
    pty.closeHolder();
    pty.closeMaster();
    ReadUntil(port, 1);
    EXPECT_FALSE(port.isOpen());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("COM1"), std::string::npos);
    EXPECT_FALSE(port.write("\x02"));
    port.readAvailable();
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(SerialPortTest, BytesReadBeforeAHangUpReachTheReceiverBeforeTheFailure) {
    ASSERT_EQ(port.open(1), OpenResult::Ok);
    pty.closeHolder();
    std::string order;
    port.onByte = [&](unsigned char c) { order += static_cast<char>(c); };
    port.onFailure = [&](const std::string&) { order += "|failed"; };
    const std::string record = ":0100000A01F4\r\n\x11"; // a complete record and its XON
    ASSERT_TRUE(pty.send(record));
    ReadUntil(port, record.size());
    ASSERT_EQ(port.pending(), record.size());
    pty.closeMaster();
    port.readAvailable();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write("x"));
    EXPECT_EQ(order, "") << "nothing is handed on while reading";
    port.drain();
    EXPECT_EQ(order, record + "|failed");
    port.drain();
    port.readAvailable();
    EXPECT_EQ(order, record + "|failed") << "the failure is told once";

    // Closing on purpose before the drain drops the bytes and the failure with them.
    test::Pty again;
    ASSERT_TRUE(again.ok());
    test::ScopedPortTable table(again.path().c_str());
    ASSERT_EQ(port.open(1), OpenResult::Ok);
    again.closeHolder();
    order.clear();
    ASSERT_TRUE(again.send("abc"));
    ReadUntil(port, 3);
    again.closeMaster();
    port.readAvailable();
    port.close();
    port.drain();
    EXPECT_EQ(order, "");
}

TEST_F(SerialPortTest, NestedDrainKeepsTheOrder) {
    ASSERT_EQ(port.open(1), OpenResult::Ok);
    int asked = 0;
    port.onPending = [&] { ++asked; };
    port.onByte = [&](unsigned char c) {
        received += static_cast<char>(c);
        if (c == 'b')
            port.drain(); // a message box's loop
    };
    ASSERT_TRUE(pty.send("abcdef"));
    ReadUntil(port, 6);
    EXPECT_GE(asked, 1); // the event loop was asked for a drain
    port.drain();
    EXPECT_EQ(received, "abcdef");
}

TEST_F(SerialPortTest, ClosedPortDropsWhatWasWaiting) {
    ASSERT_EQ(port.open(1), OpenResult::Ok);
    ASSERT_TRUE(pty.send("xyz"));
    ReadUntil(port, 3);
    port.close();
    port.drain();
    EXPECT_EQ(received, "");
    EXPECT_FALSE(port.write("x"));
    EXPECT_TRUE(failures.empty()); // closing on purpose is no failure
}

TEST_F(SerialPortTest, PortsThatDoNotExist) {
    test::TempDir dir;
    std::string plain = dir.file("not-a-terminal");
    ::close(::open(plain.c_str(), O_CREAT | O_WRONLY, 0644));
    test::ScopedPortTable table((dir.file("missing") + "," + plain).c_str());
    EXPECT_EQ(port.open(1), OpenResult::NoSuchPort);
    EXPECT_EQ(port.open(2), OpenResult::NoSuchPort);
    EXPECT_EQ(port.open(3), OpenResult::NoSuchPort); // past the list
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(problems.empty());
}

TEST_F(SerialPortTest, PortHeldByAnotherProgramIsToldOnce) {
    PosixSerialPort holder;
    ASSERT_EQ(holder.open(1), OpenResult::Ok);
    EXPECT_EQ(port.open(1), OpenResult::Busy);
    EXPECT_EQ(port.open(1), OpenResult::Busy);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].first, OpenResult::Busy);
    EXPECT_NE(problems[0].second.find("another program"), std::string::npos);
    holder.close();
    EXPECT_EQ(port.open(1), OpenResult::Ok);
}

} // namespace
} // namespace vx
