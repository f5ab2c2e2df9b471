// The second-generation program across the real serial path: the simulated first- and
// second-generation controllers run as their own process on a pseudo-terminal; the program's port
// search, Linux serial port and receiver find them, show who they are and take their live data.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "e2e/DevsimRun.h"
#include "link/Codec.h"
#include "support/Pty.h"

namespace vx::test {
namespace {

// The whole run, the simulator's start included, must finish within this.
constexpr int kDeadlineMs = 5000;

struct ControllerCase {
    const char* code;
    const char* identityPanel; // status bar panel 3 once identified
    int liveDataBytes;         // data bytes of one live-data record
};

// The records of one type among the receiver's "Chaine reçue : " log lines.
int LoggedRecords(const std::string& log, int dataBytes, const std::string& type) {
    const std::string prefix = "Chaine re\xE7ue : :" + HexByteOf(dataBytes);
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + 6 &&
            line.substr(prefix.size() + 4, 2) == type)
            ++count;
    }
    return count;
}

void PrintTo(const ControllerCase& c, std::ostream* os) {
    *os << c.code;
}

class SecondGenerationEndToEnd : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(SecondGenerationEndToEnd, ProgramIdentifiesTheControllerAndTakesItsLiveData) {
    const ControllerCase& c = GetParam();
    const QDeadlineTimer deadline(kDeadlineMs);
    DevsimProcess sim({"--code", c.code, "--serial", "1234"}, deadline);
    ASSERT_EQ(sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    // Put back as it was when the test ends, also when an assertion ends it early.
    ScopedPortTable ports(sim.path().c_str());

    SearchingProgram run(SecondGenerationEdition());
    Program& program = run.program;
    Main& main = run.main;

    // The tick after the device identified names the port, stops the search and switches live data on.
    ASSERT_TRUE(run.Search(deadline)) << "panel 1: \"" << main.Panel(1).text() << "\"";
    EXPECT_TRUE(program.link.LinkUp);
    EXPECT_EQ(main.Panel(3).text(), c.identityPanel);
    EXPECT_EQ(program.link.identity().DeviceType, c.code);
    EXPECT_EQ(program.link.identity().DeviceSerial, 1234u);
    EXPECT_EQ(main.window.caption(), "Vexilo_Monitor 2.10");
    EXPECT_TRUE(main.Timer2.isEnabled()) << "the usage-time poll starts with a controller's identification";
    EXPECT_EQ(main.Panel(1).text(), "COM: 1");

    // The user level read after the identification is answered below Master, which hides the service
    // window: its reply is in before the window is shown. From here the receiver logs every record it
    // takes.
    ASSERT_TRUE(run.Settle(deadline));
    program.hyper.Show();
    program.hyper.StartWlog_Click();

    // The simulator's controllers run at 13.8 V with an internal temperature of 35 degrees, a
    // virtual ground read by a 10-bit converter as 511 (2497 mV) and an output of 2500 mV; the
    // slow values take one record each, so every one of them has arrived after eight records.
    const LiveValues& live = program.link.live;
    EXPECT_TRUE(RunUntil(deadline,
                         [&] {
                             return live.LiveVout == 2500 && live.LiveBatteryVoltage == 138 &&
                                    live.LiveHeaterCurrent == 35 && live.LiveVgnd == 2497;
                         }))
        << "LiveVout " << live.LiveVout << ", battery " << live.LiveBatteryVoltage << ", temperature "
        << live.LiveHeaterCurrent << ", Vgnd " << live.LiveVgnd;
    EXPECT_TRUE(program.link.Running);

    // The monitor tick shows them: field 6 is the internal temperature, whole degrees.
    main.Timer1_Timer();
    EXPECT_EQ(main.DisplayText[0], " 2500");
    EXPECT_EQ(main.DisplayText[6], " 35");
    EXPECT_EQ(main.DisplayText[7], " 13.8");
    EXPECT_EQ(main.DisplayText[10], " 2497");

    EXPECT_TRUE(RunUntil(
        deadline, [&] { return LoggedRecords(program.hyper.W_Log.text(), c.liveDataBytes, "13") >= 2; }))
        << "no live-data record was logged; log:\n"
        << program.hyper.W_Log.text();
    EXPECT_TRUE(run.prompter.asked.empty()) << "no message box was expected";
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, SecondGenerationEndToEnd,
    ::testing::Values(ControllerCase{"QXA", "Vexilo  S/N:1234   HW: 1.2   FW: 1.7 ", 10},
                      ControllerCase{"QX2", "Vexilo V2  S/N:1234   HW: 2. 1   FW: 2. 6 ", 18}),
    [](const ::testing::TestParamInfo<ControllerCase>& info) { return std::string(info.param.code); });

} // namespace
} // namespace vx::test
