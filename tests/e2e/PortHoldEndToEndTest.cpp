// Across the real serial path, behind a port path that moves from one simulator's terminal to the
// next one's as a re-plugged adapter does: a device of the other edition plugged in is let go, so that
// another program may have the port, and tried again until a device of this edition links; and the
// box that says the port is in use opens after the monitor tick, which goes on behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/DevsimRun.h"
#include "platform/PortTable.h"
#include "platform/PosixSerialPort.h"
#include "support/KnownAndForeign.h"
#include "support/Pty.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

// Each phase waits for the link watchdog's time-out, the port's hold while a device may be starting and
// the second before each new try.
constexpr int kDeadlineMs = 30000;
bool WasTold(const ScriptedPrompter& prompter, const std::string& text) {
    return std::any_of(prompter.asked.begin(), prompter.asked.end(),
                       [&](const MessageRequest& r) { return r.text == text; });
}

// The program linked through its search to a controller of its edition behind the test's own port
// path, which no other test is handed; its monitor tick is driven by the event loop once `watch()`
// has been called. Live data is off while the first controller is linked: at Expert its level reply
// starts a recording, and a sample of it would have the next controller's recording ask about it,
// or not, as the two processes happen to run.
class PortHoldEndToEnd : public ::testing::TestWithParam<KnownAndForeign> {
protected:
    PortHoldEndToEnd()
        : deadline(kDeadlineMs), port(dir.file("ttyVexilo")),
          first({"--code", GetParam().known, "--serial", "11"}, deadline), ports(LinkPath()),
          run(GetParam().edition()) {
        run.program.link.Running = false;
    }
    void SetUp() override {
        ASSERT_EQ(first.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
        ASSERT_TRUE(run.Search(deadline) && run.Settle(deadline))
            << "panel 3: \"" << run.main.Panel(3).text() << "\"";
        ASSERT_EQ(run.main.Panel(4).text(), "User level : Expert");
    }
    void watch() {
        watchdog = std::make_unique<TimerBindingView>(run.main.Timer1);
        portWatch = std::make_unique<TimerBindingView>(run.main.Timer_WatchPort);
    }
    // The device is unplugged: the port fails under the program, and its path leads nowhere until a
    // device is plugged in again, never to a terminal number that another test may have been handed.
    // Returns once the loss has been said, so that no box a test waits for comes behind that one.
    void unplug() {
        ASSERT_TRUE(PointPortAt(port, dir.file("unplugged")));
        first.stop();
        ASSERT_TRUE(RunUntil(deadline, [&] {
            return !run.program.svc.port.isOpen() && WasTold(run.prompter, "COM port disconnected");
        }));
    }
    // A controller of this edition is plugged in behind the same path: it links with no click, on the
    // port the program was watching.
    void plugInKnown() {
        known.emplace(std::vector<std::string>{"--code", GetParam().known, "--serial", "33"}, deadline);
        ASSERT_TRUE(PointPortAt(port, known->path()));
        EXPECT_TRUE(RunUntil(
            deadline,
            [&] { return run.program.link.LinkUp && run.program.link.identity().DeviceSerial == 33; }))
            << "panel 3: \"" << run.main.Panel(3).text() << "\"";
        EXPECT_EQ(run.main.Panel(1).text(), "COM: 1");
    }
    const char* LinkPath() {
        PointPortAt(port, first.path());
        return port.c_str();
    }

    QDeadlineTimer deadline;
    TempDir dir;
    std::string port;
    DevsimProcess first;
    ScopedPortTable ports;
    SearchingProgram run;
    std::unique_ptr<TimerBindingView> watchdog, portWatch;
    std::optional<DevsimProcess> known;
};

TEST_P(PortHoldEndToEnd, AForeignDeviceIsLetGoForAnotherProgramAndAKnownOneLinksLater) {
    Program& program = run.program;
    watch();
    unplug();
    DevsimProcess foreign({"--code", GetParam().foreign, "--serial", "22"}, deadline);
    ASSERT_TRUE(PointPortAt(port, foreign.path()));

    // The watchdog opens the port again and the device there answers with a code this edition does not
    // know; within the wait the search gives such a port, the port is let go: another program opens it.
    ASSERT_TRUE(RunUntil(deadline, [&] { return HeardIdentifying(program, GetParam().foreign); }));
    PosixSerialPort other;
    EXPECT_TRUE(RunUntil(deadline, [&] { return other.open(1) == OpenResult::Ok; }))
        << "the program kept the port";

    // The program tries the port again and is told once that it is in use.
    const std::string busy = OpenAdvice(1, EBUSY);
    EXPECT_TRUE(RunUntil(deadline, [&] { return WasTold(run.prompter, busy); }));
    // Nothing the foreign device answered took effect.
    EXPECT_EQ(program.link.identity().DeviceType, GetParam().known);
    EXPECT_EQ(run.main.Panel(4).text(), "User level : Expert");
    EXPECT_EQ(program.shared.UserLevel, 3);
    EXPECT_FALSE(program.link.LinkUp);

    // The other program lets go and a controller of this edition is plugged in behind the same path.
    other.close();
    plugInKnown();
    EXPECT_EQ(run.main.Panel(4).text(), "User level : Expert");
    EXPECT_EQ(AskedTexts(run.prompter), (std::vector<std::string>{"COM port disconnected", busy}));
}

// The user's Search finds only a device of the other edition behind the path: "No device found", and
// from then on, with the monitor tick stopped by the search, the port is still let go for another
// program, and a controller of this edition plugged in later links with no click.
TEST_P(PortHoldEndToEnd, AfterASearchThatFoundNothingThePortIsStillWatched) {
    Program& program = run.program;
    DevsimProcess foreign({"--code", GetParam().foreign, "--serial", "22"}, deadline);
    ASSERT_TRUE(PointPortAt(port, foreign.path()));
    run.main.SearchPort.click();
    ASSERT_TRUE(run.Search(deadline));
    ASSERT_TRUE(RunUntil(deadline, [&] { return !run.prompter.asked.empty(); }));
    ASSERT_EQ(AskedTexts(run.prompter), std::vector<std::string>{"No device found"});
    ASSERT_FALSE(run.main.Timer1.isEnabled());
    first.stop();
    watch();

    PosixSerialPort other;
    EXPECT_TRUE(RunUntil(deadline, [&] { return other.open(1) == OpenResult::Ok; }))
        << "the program kept the port";
    EXPECT_TRUE(HeardIdentifying(program, GetParam().foreign));
    other.close();

    plugInKnown();
    EXPECT_EQ(AskedTexts(run.prompter).front(), "No device found");
}

TEST_P(PortHoldEndToEnd, TheMonitorTickGoesOnWhileTheInUseBoxIsOpen) {
    Program& program = run.program;
    Main& main = run.main;
    unplug();
    DevsimProcess second({"--code", GetParam().known, "--serial", "22"}, deadline);
    ASSERT_TRUE(PointPortAt(port, second.path()));
    // Plugged in again, but another program has the port before the watchdog tries it. Live data is
    // wanted from this controller on.
    PosixSerialPort other;
    ASSERT_EQ(other.open(1), OpenResult::Ok);
    program.link.Running = true;

    // Counts the ticks that ran: one that comes while a tick is running is dropped.
    int ticks = 0;
    main.Timer1.onTick = [&ticks, tick = main.Timer1.onTick]() mutable {
        ++ticks;
        tick();
    };
    const int ticksPerTry = 1000 / main.Timer1.interval() + 1;
    const std::string busy = OpenAdvice(1, EBUSY);
    int ticksBehindTheBox = 0;
    bool linkedBehindTheBox = false;
    run.prompter.whileOpen = [&] {
        const int atOpen = ticks;
        // Behind the box the watchdog tries the port again, and is refused again...
        RunUntil(deadline, [&] { return ticks >= atOpen + 2 * ticksPerTry; });
        // ...until the other program lets go: the device links and the displays show its live data.
        other.close();
        linkedBehindTheBox = RunUntil(deadline, [&] {
            return program.link.LinkUp && program.link.identity().DeviceSerial == 22 &&
                   main.Display[0].textColour() == kFresh;
        });
        ticksBehindTheBox = ticks - atOpen;
    };
    watch();
    EXPECT_TRUE(RunUntil(deadline, [&] { return ticksBehindTheBox > 0; })) << "no tick ran behind the box";
    EXPECT_TRUE(linkedBehindTheBox) << "panel 2: \"" << main.Panel(2).text() << "\"";
    EXPECT_EQ(AskedTexts(run.prompter), (std::vector<std::string>{"COM port disconnected", busy}));
}

INSTANTIATE_TEST_SUITE_P(Editions, PortHoldEndToEnd, ::testing::ValuesIn(kKnownAndForeign), CaseName);

} // namespace
} // namespace vx::test
