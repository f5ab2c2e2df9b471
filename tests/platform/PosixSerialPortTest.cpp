// The Linux serial port against a real pseudo-terminal, driven without an event loop: bytes both ways
// untouched, a closed far end told once, the open failures a user can fix, and a closed port left open
// to the next program.
#include "platform/PosixSerialPort.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "support/OrdinaryUser.h"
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

// Whether the terminal at `path` is in exclusive mode, asked through a descriptor of the test's own: root
// opens it whatever the mode, anyone else is refused while it is exclusive.
bool Exclusive(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return asked && exclusive != 0;
}

TEST_F(SerialPortTest, AClosedPortLeavesNoExclusiveModeBehind) {
    test::Pty second;
    ASSERT_TRUE(second.ok());
    test::ScopedPortTable table((pty.path() + "," + second.path()).c_str());
    struct Way {
        const char* name;
        std::function<void(std::unique_ptr<PosixSerialPort>&)> close;
    };
    const Way ways[] = {
        {"closed", [](std::unique_ptr<PosixSerialPort>& port) { port->close(); }},
        {"another port opened",
         [](std::unique_ptr<PosixSerialPort>& port) { ASSERT_EQ(port->open(2), OpenResult::Ok); }},
        {"the port's owner gone", [](std::unique_ptr<PosixSerialPort>& port) { port.reset(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto port = std::make_unique<PosixSerialPort>();
        ASSERT_EQ(port->open(1), OpenResult::Ok);
        ASSERT_TRUE(Exclusive(pty.path())) << "no other program may have the port while it is open";
        way.close(port);
        EXPECT_FALSE(Exclusive(pty.path()));
    }
}

// What a user who is not root meets: the port the program let go opens again, for the program itself
// as for any other.
TEST_F(SerialPortTest, AnOrdinaryUserOpensAgainThePortThatWasClosed) {
    ASSERT_EQ(::chmod(pty.path().c_str(), 0666), 0);
    test::TempDir dir;
    const std::string opens = test::RunAsOrdinaryUser(dir.path(), [] {
        std::string out;
        PosixSerialPort port;
        for (int attempt = 0; attempt < 2; ++attempt) {
            out += port.open(1) == OpenResult::Ok ? "opened;" : "refused;";
            port.close();
        }
        return out;
    });
    EXPECT_EQ(opens, "opened;opened;");
}

} // namespace
} // namespace vx
