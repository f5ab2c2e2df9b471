// The serial port on the event loop: bytes arrive through the loop in order, a handler's nested loop
// carries on from the same queue, and a far end that goes away is told once.
#include "platform/SerialPortView.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include "TestLoop.h"
#include "support/Pty.h"

namespace vx {
namespace {

struct SerialPortViewTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        view.port().onByte = [this](unsigned char c) { received += static_cast<char>(c); };
        view.port().onFailure = [this](const std::string&) { ++failures; };
        ASSERT_EQ(view.port().open(1), OpenResult::Ok);
        pty.closeHolder();
    }
    test::Pty pty;
    test::ScopedPortTable env{pty.path().c_str()};
    SerialPortView view;
    std::string received;
    int failures = 0;
};

TEST_F(SerialPortViewTest, BytesComeThroughTheLoopInOrderWithXonXoff) {
    std::string sent("\x11:0A\x13\x80\xFF\r\n\x11", 10);
    ASSERT_TRUE(pty.send(sent));
    EXPECT_TRUE(test::RunLoopUntil([&] { return received.size() >= sent.size(); }));
    EXPECT_EQ(received, sent);

    EXPECT_TRUE(view.port().write("\x11\x13\xE7"));
    EXPECT_EQ(pty.receive(3), "\x11\x13\xE7");
}

TEST_F(SerialPortViewTest, NestedLoopHandsOnLaterBytesInOrder) {
    std::string duringBox;
    bool boxOpen = false;
    view.port().onByte = [&](unsigned char c) {
        received += static_cast<char>(c);
        if (boxOpen)
            duringBox += static_cast<char>(c);
        if (c == '1') {
            // A message box: its own loop runs until the later bytes have been handled.
            boxOpen = true;
            ASSERT_TRUE(pty.send("789"));
            test::RunLoopUntil([&] { return received.size() >= 9; });
            boxOpen = false;
        }
    };
    ASSERT_TRUE(pty.send("123456"));
    EXPECT_TRUE(test::RunLoopUntil([&] { return received.size() >= 9; }));
    // A byte sent last comes after anything more the loop would hand on.
    ASSERT_TRUE(pty.send("."));
    EXPECT_TRUE(test::RunLoopUntil([&] { return received.find('.') != std::string::npos; }));
    EXPECT_EQ(received, "123456789.");
    EXPECT_EQ(duringBox, "23456789");
}

TEST_F(SerialPortViewTest, FarEndGoneIsToldOnceAndLaterWritesFail) {
    pty.closeMaster();
    EXPECT_TRUE(test::RunLoopUntil([&] { return failures > 0; }));
    // The port is closed, so nothing more can come from its descriptor; what the failure left queued
    // runs before a call queued after it.
    bool flushed = false;
    QMetaObject::invokeMethod(
        &view, [&] { flushed = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(test::RunLoopUntil([&] { return flushed; }));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(view.port().isOpen());
    EXPECT_FALSE(view.port().write("\x02"));
}

TEST_F(SerialPortViewTest, ReopensAfterAClose) {
    view.port().close();
    ASSERT_EQ(view.port().open(1), OpenResult::Ok);
    ASSERT_TRUE(pty.send("ok"));
    EXPECT_TRUE(test::RunLoopUntil([&] { return received == "ok"; }));
}

} // namespace
} // namespace vx
