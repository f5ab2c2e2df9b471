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

TEST(DevsimEndToEnd, ProgramFindsTheDeviceOnAPseudoTerminalAndShowsItsIdentity) {
    const QDeadlineTimer deadline(kDeadlineMs);
    DevsimProcess sim({"--code", "QX3", "--serial", "4321"}, deadline);
    ASSERT_EQ(sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    setenv("VEXILO_SERIAL_PORTS", sim.path().c_str(), 1);

    SerialPortView portView;
    ScriptedPrompter prompter;
    ScriptedFiles files;
    ScriptedColours colours;
    FixedClock clock;
    Program program(ThirdGenerationEdition(), Services{portView.port(), prompter, files, colours, clock});
    Main& main = program.main;

    // Start-up's part of the search: no saved port, so the search starts at COM1.
    program.link.SavedPort = 0;
    program.link.CurrentPort = 0;
    program.link.FirstSearch = true;
    program.link.Running = true;
    TimerBindingView searchTimer(main.Timer_SearchPort);
    main.Timer_SearchPort.setInterval(50);
    main.Timer_SearchPort.start();

    const bool identified = RunUntil(deadline, [&] {
        return program.link.LinkUp && main.Panel(3).text().rfind("Vexilo V3  S/N: 4321", 0) == 0;
    });
    EXPECT_TRUE(identified) << "panel 3: \"" << main.Panel(3).text() << "\", panel 1: \""
                            << main.Panel(1).text() << "\"";
    EXPECT_EQ(program.link.identity.DeviceType, "QX3");
    EXPECT_EQ(program.link.identity.DeviceSerial, 4321u);
    EXPECT_EQ(main.Panel(3).text(), "Vexilo V3  S/N: 4321   HW: 1. 0   FW: 3. 5 ");

    // The search's next tick names the port, stops itself and switches live data on.
    EXPECT_TRUE(RunUntil(deadline, [&] { return !main.Timer_SearchPort.isEnabled(); }));
    EXPECT_EQ(main.Panel(1).text(), "COM: 1");
    EXPECT_TRUE(RunUntil(deadline, [&] {
        return program.link.live.LiveVout == 2500 && program.link.live.LiveRichness == 1000;
    })) << "no live data reached the receiver";
    EXPECT_TRUE(prompter.asked.empty()) << "no message box was expected";

    program.svc.port.close();
    unsetenv("VEXILO_SERIAL_PORTS");
}

} // namespace
} // namespace vx::test
