// What the end-to-end tests share: the simulator as a child process serving a pseudo-terminal, an
// event loop run up to a deadline, and a program of either edition searching the real serial ports.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/Program.h"
#include "link/Link.h"
#include "platform/DeferredCallsView.h"
#include "platform/SerialPortView.h"
#include "platform/TimerBindingView.h"
#include "support/ScriptedPrompter.h"

namespace vx::test {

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
    ~DevsimProcess() { stop(); }
    // Ends the simulator now, as pulling the device's cable does: its terminal goes with it.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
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

// Makes the port path `link` lead to `target` in one step, as the device name of an adapter plugged in
// again comes back: a new link is made beside it and renamed over it.
inline bool PointPortAt(const std::string& link, const std::string& target) {
    const std::string next = link + ".next";
    ::unlink(next.c_str());
    return ::symlink(target.c_str(), next.c_str()) == 0 && ::rename(next.c_str(), link.c_str()) == 0;
}

// Takes the port path `link` away, as an adapter's device name goes when it is pulled out. Done before
// its simulator ends: the system gives a freed terminal's number to the next one opened, maybe another
// test's simulator, which a program opening this path again must never reach.
inline bool UnplugPort(const std::string& link) {
    return ::unlink(link.c_str()) == 0;
}

// Runs the event loop until the condition holds or the deadline passes.
inline bool RunUntil(const QDeadlineTimer& deadline, const std::function<bool()>& done) {
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The tests' date and time, with the machine's steady clock: across the real serial path the program's
// waits run in real time, as the simulator's do.
class RunningClock : public FixedClock {
public:
    long long steadyMs() const override { return steady_.steadyMs(); }

private:
    SystemClock steady_;
};

// A program on the real serial port, its port search started with no saved port, so the search
// begins at COM1 (the simulator's terminal). The test drives the search's ticks (Search).
struct SearchingProgram {
    explicit SearchingProgram(const Edition& edition = ThirdGenerationEdition())
        : program(edition, Services{portView.port(), prompter, files, colours, clock, deferred}),
          main(program.main) {
        program.link.SavedPort = 0;
        program.link.CurrentPort = 0;
        program.link.FirstSearch = true;
        main.Timer_SearchPort.setInterval(50);
        main.Timer_SearchPort.start();
        // The device sends its XON once it has answered a record; counted after the program has taken
        // the byte, so by then the answer before it has been handled.
        SerialPort& port = program.svc.port;
        port.onByte = [this, take = std::move(port.onByte)](unsigned char c) {
            take(c);
            if (c == kXon || c == kLoaderXon)
                ++xons;
        };
    }
    ~SearchingProgram() { program.svc.port.close(); }

    // Ticks the port search until it stops. The program gives a port one tick to answer, but the
    // simulator is another process, which a busy machine may not run within it: after each tick that
    // asked a port who is there, the event loop runs until the answer has been handled.
    bool Search(const QDeadlineTimer& deadline) {
        while (main.Timer_SearchPort.isEnabled()) {
            if (deadline.hasExpired())
                return false;
            const unsigned before = xons;
            main.Timer_SearchPort.fire();
            const bool asked =
                main.Timer_SearchPort.isEnabled() && program.svc.port.isOpen() && !program.link.LinkUp;
            if (asked && !RunUntil(deadline, [&] { return xons != before; }))
                return false;
        }
        return true;
    }

    // Runs the event loop until the program is linked and every record it queued has left and been
    // answered, so that no late reply (the user level read after identification) changes what a test
    // then sets up.
    bool Settle(const QDeadlineTimer& deadline) {
        return RunUntil(deadline,
                        [&] { return program.link.LinkUp && QueueIsEmpty(program) && program.link.TxOn; });
    }

    static constexpr unsigned char kXon = 0x11;
    static constexpr unsigned char kLoaderXon = 0x91;

    SerialPortView portView;
    ScriptedPrompter prompter;
    ScriptedFiles files;
    ScriptedColours colours;
    RunningClock clock;
    DeferredCallsView deferred;
    Program program;
    Main& main;
    unsigned xons = 0;
};

} // namespace vx::test
