// Across the real serial path: the simulated device runs as its own process on a pseudo-terminal,
// and the program's own port search, Linux serial port and receiver find it and show who it is.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/Program.h"
#include "platform/SerialPortView.h"
#include "platform/TimerBindingView.h"
#include "support/ScriptedPrompter.h"

namespace vx::test {
namespace {

// The whole run, the simulator's start included, must finish within this.
constexpr int kDeadlineMs = 5000;

// The simulator as a child process; its first output line is the terminal's path.
class DevsimProcess {
public:
    DevsimProcess(std::vector<std::string> args, const QDeadlineTimer& deadline) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // A test binary that dies must not leave the simulator running.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            std::string self = VEXILO_DEVSIM_PATH;
            argv.push_back(self.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(self.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        readPath(out[0], deadline);
        close(out[0]);
    }
    // Waits for the simulator to end by itself (a refused option).
    int exitCode() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~DevsimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;

    const std::string& path() const { return path_; }

private:
    void readPath(int fd, const QDeadlineTimer& deadline) {
        char c = 0;
        while (!deadline.hasExpired()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            if (read(fd, &c, 1) != 1 || c == '\n')
                return;
            path_ += c;
        }
    }

    pid_t pid_ = -1;
    std::string path_;
};

// Runs the event loop until the condition holds or the deadline passes.
bool RunUntil(const QDeadlineTimer& deadline, const std::function<bool()>& done) {
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A third-generation program on the real serial port, its port search started with no saved port,
// so the search begins at COM1 (the simulator's terminal).
struct SearchingProgram {
    SearchingProgram()
        : program(ThirdGenerationEdition(), Services{portView.port(), prompter, files, colours, clock}),
          main(program.main), searchTimer(main.Timer_SearchPort) {
        program.link.SavedPort = 0;
        program.link.CurrentPort = 0;
        program.link.FirstSearch = true;
        main.Timer_SearchPort.setInterval(50);
        main.Timer_SearchPort.start();
    }
    ~SearchingProgram() { program.svc.port.close(); }
    SerialPortView portView;
    ScriptedPrompter prompter;
    ScriptedFiles files;
    ScriptedColours colours;
    FixedClock clock;
    Program program;
    Main& main;
    TimerBindingView searchTimer;
};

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
    setenv("VEXILO_SERIAL_PORTS", sim.path().c_str(), 1);

    SearchingProgram run;
    Program& program = run.program;
    Main& main = run.main;
    ScriptedPrompter& prompter = run.prompter;

    const bool identified =
        RunUntil(deadline, [&] { return program.link.LinkUp && main.Panel(3).text() == c.identityPanel; });
    EXPECT_TRUE(identified) << "panel 3: \"" << main.Panel(3).text() << "\", panel 1: \""
                            << main.Panel(1).text() << "\"";
    EXPECT_EQ(program.link.identity.DeviceType, c.code);
    EXPECT_EQ(program.link.identity.DeviceSerial, static_cast<std::uint32_t>(std::stoul(c.serial)));

    // The search's next tick names the port, stops itself and switches live data on.
    EXPECT_TRUE(RunUntil(deadline, [&] { return !main.Timer_SearchPort.isEnabled(); }));
    EXPECT_EQ(main.Panel(1).text(), "COM: 1");
    EXPECT_TRUE(RunUntil(deadline, [&] { return program.link.live.LiveVout == c.liveVout; }))
        << "no live data reached the receiver; LiveVout " << program.link.live.LiveVout;
    EXPECT_TRUE(prompter.asked.empty()) << "no message box was expected";

    unsetenv("VEXILO_SERIAL_PORTS");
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
    setenv("VEXILO_SERIAL_PORTS", sim.path().c_str(), 1);

    SearchingProgram run;
    Program& program = run.program;
    Main& main = run.main;
    ScriptedPrompter& prompter = run.prompter;

    // COM2 to COM32 have no path here, so the search runs out quickly once COM1 is passed over.
    EXPECT_TRUE(RunUntil(deadline, [&] { return !prompter.asked.empty(); }));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "No device found");
    EXPECT_EQ(program.link.identity.DeviceType, "QX2");
    EXPECT_FALSE(program.link.LinkUp);
    EXPECT_EQ(main.Panel(1).text(), "COM:??");

    unsetenv("VEXILO_SERIAL_PORTS");
}

TEST(DevsimOptions, RefusesWhatItCannotServe) {
    const std::vector<std::vector<std::string>> refused = {
        {"--code", "XYZ"}, {"--serial", "70000"}, {"--serial", "12x"}, {"--serial", "-1"},
        {"--code"},        {"--baud", "9600"},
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
