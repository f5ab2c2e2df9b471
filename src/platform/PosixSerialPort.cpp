// termios serial port with a receive queue.
#include "platform/PosixSerialPort.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/PortTable.h"

namespace vx {

namespace {

// How long a write may wait for room in the output buffer before the port is taken for dead; a
// record is a few dozen bytes, so only a stuck adapter ever comes near it.
constexpr int kWriteStallMs = 2000;

OpenResult ResultOfErrno(int e) {
    switch (e) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return OpenResult::NoSuchPort;
    case EACCES:
    case EPERM:
        return OpenResult::AccessDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenResult::Busy;
    default:
        return OpenResult::Failed;
    }
}

bool MakeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    // The device paces the program with XON and XOFF bytes that the receiver must see, so the
    // terminal must neither act on them nor translate anything.
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK |
                                        PARMRK | IGNBRK | BRKINT);
    t.c_iflag |= IGNPAR;
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, B57600) != 0 || ::cfsetospeed(&t, B57600) != 0)
        return false;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

// Closes a terminal the program made exclusive. The flag belongs to the terminal, not to the
// descriptor: one that outlives the close (a pseudo-terminal, a virtual or network serial port) would
// refuse every later open by a user who is not root, the program's own included.
void CloseExclusive(int fd) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

} // namespace

PosixSerialPort::~PosixSerialPort() {
    if (fd_ >= 0)
        CloseExclusive(fd_);
}

std::string PosixSerialPort::describe(int portNumber) const {
    return DescribePort(portNumber);
}

OpenResult PosixSerialPort::open(int portNumber) {
    close();
    port_ = portNumber;
    std::string path = PortPath(portNumber);
    if (path.empty())
        return OpenResult::NoSuchPort;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    OpenResult result = OpenResult::Ok;
    int err = 0;
    bool exclusive = false;
    if (fd < 0) {
        err = errno;
        result = ResultOfErrno(err);
    } else if (!::isatty(fd)) {
        result = OpenResult::NoSuchPort;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // The exclusive mode below does not hold root back; the lock holds every program that locks
        // its port, root or not. It is taken first, so that the program never touches the exclusive
        // mode of a port another program holds.
        err = errno;
        result = OpenResult::Busy;
    } else if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        err = errno;
        result = ResultOfErrno(err);
    } else {
        exclusive = true;
        if (!MakeRaw(fd)) {
            err = errno;
            result = OpenResult::Failed;
        }
    }
    if (result != OpenResult::Ok) {
        if (exclusive)
            CloseExclusive(fd);
        else if (fd >= 0)
            ::close(fd);
        if ((result == OpenResult::AccessDenied || result == OpenResult::Busy) &&
            told_.insert({portNumber, result}).second && onOpenProblem)
            onOpenProblem(portNumber, result,
                          OpenAdvice(portNumber, result == OpenResult::AccessDenied ? EACCES : EBUSY));
        return result;
    }
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    inbound_.clear();
    if (onWatch)
        onWatch(fd_);
    return OpenResult::Ok;
}

void PosixSerialPort::release() {
    // Closing on purpose drops what a hang-up left waiting, and the hang-up with it.
    hangUp_.reset();
    if (fd_ < 0) {
        inbound_.clear();
        return;
    }
    if (onUnwatch)
        onUnwatch();
    CloseExclusive(fd_);
    fd_ = -1;
    inbound_.clear();
}

void PosixSerialPort::close() {
    release();
}

void PosixSerialPort::fail(const std::string& reason) {
    if (fd_ < 0)
        return;
    release();
    if (onFailure)
        onFailure(reason);
}

bool PosixSerialPort::write(const std::string& bytes) {
    if (fd_ < 0)
        return false;
    size_t done = 0;
    int waited = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waited < kWriteStallMs) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 50) < 0 && errno != EINTR)
                break;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                break;
            waited += 50;
            continue;
        }
        break;
    }
    if (done < bytes.size()) {
        fail(std::string("could not write to ") + DescribePort(port_));
        return false;
    }
    return true;
}

void PosixSerialPort::clearOutput() {
    if (fd_ >= 0)
        ::tcflush(fd_, TCOFLUSH);
}

void PosixSerialPort::readAvailable() {
    unsigned char buf[4096];
    while (fd_ >= 0) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            inbound_.insert(inbound_.end(), buf, buf + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // End of file is a hang-up; EIO is what a pulled adapter or a closed pseudo-terminal gives.
        std::string reason =
            DescribePort(port_) + (n == 0 ? " was disconnected" : std::string(": ") + std::strerror(errno));
        if (inbound_.empty()) {
            fail(reason);
            return;
        }
        // Bytes read before the hang-up still reach the receiver, in order: the port closes now and
        // tells its failure once drain() has handed them on.
        hangUp_ = reason;
        if (onUnwatch)
            onUnwatch();
        CloseExclusive(fd_);
        fd_ = -1;
        break;
    }
    if (!inbound_.empty() && onPending)
        onPending();
}

void PosixSerialPort::receivePending() {
    if (fd_ < 0)
        return;
    readAvailable();
    drain();
}

void PosixSerialPort::drain() {
    while ((fd_ >= 0 || hangUp_) && !inbound_.empty()) {
        unsigned char c = inbound_.front();
        inbound_.pop_front();
        // Bytes still waiting are asked for again first: if this byte's handler opens a box, its
        // loop hands them on in order instead of waiting for the box to close.
        if (!inbound_.empty() && onPending)
            onPending();
        if (onByte)
            onByte(c);
    }
    if (hangUp_ && inbound_.empty()) {
        std::string reason = std::move(*hangUp_);
        hangUp_.reset();
        if (onFailure)
            onFailure(reason);
    }
}

} // namespace vx
