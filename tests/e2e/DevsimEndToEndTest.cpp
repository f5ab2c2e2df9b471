// Across the real serial path: the simulated device runs as its own process on a pseudo-terminal,
// and the program's own port search, Linux serial port and receiver find it and show who it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/DevsimRun.h"
#include "support/Pty.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

// The whole run, the simulator's start included, must finish within this.
constexpr int kDeadlineMs = 5000;

struct DeviceCase {
    const char* code;
    const char* serial;
    const char* identityPanel; // status bar panel 3 once identified
    int liveVout;              // first live value as the receiver decodes it
};

class DevsimEndToEnd : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DevsimEndToEnd, ProgramFindsTheDeviceOnAPseudoTerminalAndShowsItsIdentity) {
    const DeviceCase& c = GetParam();
    const QDeadlineTimer deadline(kDeadlineMs);
    DevsimProcess sim({"--code", c.code, "--serial", c.serial}, deadline);
    ASSERT_EQ(sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    // Put back as it was when the test ends, also when an assertion ends it early.
    ScopedPortTable ports(sim.path().c_str());

    SearchingProgram run;
    Program& program = run.program;
    Main& main = run.main;
    ScriptedPrompter& prompter = run.prompter;

    // The tick after the device identified names the port, stops the search and switches live data on.
    ASSERT_TRUE(run.Search(deadline)) << "panel 1: \"" << main.Panel(1).text() << "\"";
    EXPECT_TRUE(program.link.LinkUp);
    EXPECT_EQ(main.Panel(3).text(), c.identityPanel);
    EXPECT_EQ(program.link.identity().DeviceType, c.code);
    EXPECT_EQ(program.link.identity().DeviceSerial, static_cast<std::uint32_t>(std::stoul(c.serial)));
    EXPECT_EQ(main.Panel(1).text(), "COM: 1");
    EXPECT_TRUE(RunUntil(deadline, [&] { return program.link.live.LiveVout == c.liveVout; }))
        << "no live data reached the receiver; LiveVout " << program.link.live.LiveVout;
    EXPECT_TRUE(prompter.asked.empty()) << "no message box was expected";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DevsimEndToEnd,
    ::testing::Values(DeviceCase{"QX3", "4321", "Vexilo V3  S/N: 4321   HW: 1. 0   FW: 3. 5 ", 2500},
                      DeviceCase{"KMV", "77", "Display CAN  S/N: 77   HW: 1. 0   FW: 3. 5 ", 2500},
                      DeviceCase{"KRB", "65535", "Steering Wheel  S/N: 65535   HW: 1. 0   FW: 3. 5 ", 1200},
                      DeviceCase{"GRV", "0", "Siphora  S/N: 0   HW: 1. 0   FW: 3. 5 ", 100}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.code); });

TEST(DevsimEndToEndOtherEdition, SecondGenerationControllerIsNotTakenAndTheSearchGoesOn) {
    const QDeadlineTimer deadline(kDeadlineMs);
    DevsimProcess sim({"--code", "QX2"}, deadline);
    ASSERT_EQ(sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    // Put back as it was when the test ends, also when an assertion ends it early.
    ScopedPortTable ports(sim.path().c_str());

    SearchingProgram run;
    Program& program = run.program;
    Main& main = run.main;
    ScriptedPrompter& prompter = run.prompter;

    // COM2 to COM32 have no path here, so the search runs out once COM1 is passed over.
    ASSERT_TRUE(run.Search(deadline));
    ASSERT_TRUE(RunUntil(deadline, [&] { return !prompter.asked.empty(); }));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "No device found");
    // Nothing of its identification is taken: the program stays set for its own controller.
    EXPECT_EQ(program.link.identity().DeviceType, "QX3");
    EXPECT_FALSE(program.link.LinkUp);
    EXPECT_EQ(main.Panel(1).text(), "COM:??");
}

// The device unplugged and plugged in again on the same port path: the path is a link in the test's own
// folder, taken away with the first simulator and made again to the next one's terminal. The watchdog
// opens the port again and the program links to the device with no click; the loss is said once.
TEST(DevsimReplug, ADeviceBackBehindTheSamePathLinksAgainWithoutSearch) {
    const QDeadlineTimer deadline(3 * kDeadlineMs);
    TempDir dir;
    const std::string port = dir.file("ttyVexilo");
    DevsimProcess first({"--serial", "11"}, deadline);
    ASSERT_EQ(first.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    ASSERT_TRUE(PointPortAt(port, first.path()));
    ScopedPortTable ports(port.c_str());

    SearchingProgram run;
    Program& program = run.program;
    TimerBindingView watchdog(run.main.Timer1);
    TimerBindingView portWatch(run.main.Timer_WatchPort);
    ASSERT_TRUE(run.Search(deadline));
    ASSERT_TRUE(program.link.LinkUp);

    ASSERT_TRUE(UnplugPort(port));
    first.stop();
    ASSERT_TRUE(RunUntil(deadline, [&] { return !program.svc.port.isOpen(); }));
    DevsimProcess second({"--serial", "22"}, deadline);
    ASSERT_EQ(second.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    ASSERT_TRUE(PointPortAt(port, second.path()));

    EXPECT_TRUE(
        RunUntil(deadline, [&] { return program.link.LinkUp && program.link.identity().DeviceSerial == 22; }))
        << "panel 3: \"" << run.main.Panel(3).text() << "\"";
    EXPECT_EQ(run.main.Panel(1).text(), "COM: 1");
    EXPECT_EQ(run.main.Panel(2).text(), "Link ON");
    ASSERT_EQ(run.prompter.asked.size(), 1u);
    EXPECT_EQ(run.prompter.asked[0].text, "COM port disconnected");
}

TEST(DevsimOptions, RefusesWhatItCannotServe) {
    const std::vector<std::vector<std::string>> refused = {
        {"--code", "XYZ"},
        {"--serial", "70000"},
        {"--serial", "12x"},
        {"--serial", "-1"},
        {"--code"},
        {"--baud", "9600"},
        {"--loader-error", "12"},
        {"--bootloader-version", "256"},
        {"--loader-stall-after", "x"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const QDeadlineTimer deadline(kDeadlineMs);
        DevsimProcess sim(args, deadline);
        EXPECT_EQ(sim.path(), "") << "nothing may be served";
        EXPECT_EQ(sim.exitCode(), 2);
    }
}

} // namespace
} // namespace vx::test
