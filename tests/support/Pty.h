// A pseudo-terminal pair for tests that cross the real serial code: the test holds the far end
// (the master) and the program opens the terminal's path. Both ends are raw.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace vx::test {

class Pty {
public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        if (const char* name = ::ptsname(master_))
            path_ = name;
        termios t{};
        if (::tcgetattr(master_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(master_, TCSANOW, &t);
        }
        // Keeps the terminal side from hanging up before the program opens it, and puts it in raw
        // mode before the program does, so nothing written early is translated.
        holder_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
        if (holder_ >= 0 && ::tcgetattr(holder_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(holder_, TCSANOW, &t);
        }
    }
    ~Pty() {
        closeHolder();
        closeMaster();
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return master_ >= 0 && !path_.empty() && holder_ >= 0; }
    const std::string& path() const { return path_; }

    // The test's own handle on the terminal side; once the program has the terminal open it may go.
    void closeHolder() {
        if (holder_ >= 0)
            ::close(holder_);
        holder_ = -1;
    }
    void closeMaster() {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    bool send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Reads until `count` bytes have come or `timeoutMs` has passed without all of them.
    std::string receive(size_t count, int timeoutMs = 2000) {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[256];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        return got;
    }

private:
    int master_ = -1;
    int holder_ = -1;
    std::string path_;
};

// Sets VEXILO_SERIAL_PORTS for one test and restores the previous value.
class ScopedPortTable {
public:
    explicit ScopedPortTable(const char* value) {
        if (const char* old = std::getenv("VEXILO_SERIAL_PORTS")) {
            had_ = true;
            old_ = old;
        }
        if (value)
            ::setenv("VEXILO_SERIAL_PORTS", value, 1);
        else
            ::unsetenv("VEXILO_SERIAL_PORTS");
    }
    ~ScopedPortTable() {
        if (had_)
            ::setenv("VEXILO_SERIAL_PORTS", old_.c_str(), 1);
        else
            ::unsetenv("VEXILO_SERIAL_PORTS");
    }
    ScopedPortTable(const ScopedPortTable&) = delete;
    ScopedPortTable& operator=(const ScopedPortTable&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

} // namespace vx::test
