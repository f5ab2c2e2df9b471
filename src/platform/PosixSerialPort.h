// The Linux serial port: termios in raw mode at 57600 8N1 without flow control. Received bytes wait
// in a queue and are handed to onByte one at a time by drain(), which the event loop calls (see
// SerialPortView); a handler that opens a message box lets a nested drain carry on from the same
// queue, so bytes are always handled in arrival order.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/SerialPort.h"

namespace vx {

class PosixSerialPort : public SerialPort {
public:
    PosixSerialPort() = default;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;
    ~PosixSerialPort() override;

    OpenResult open(int portNumber) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    bool write(const std::string& bytes) override;
    void clearOutput() override;
    void receivePending() override;
    int portNumber() const override { return port_; }
    std::string describe(int portNumber) const override;

    // For the event-loop side: the open descriptor (-1 none), reading what has arrived, and handing
    // the queued bytes on.
    int fd() const { return fd_; }
    // Reads everything the descriptor has; a hang-up or an I/O error closes the port and reports it,
    // after drain() has handed on the bytes read before it when there are any.
    void readAvailable();
    // Hands queued bytes to onByte one at a time until the queue is empty or the port closes; then
    // tells a hang-up that was waiting for them.
    void drain();
    size_t pending() const { return inbound_.size(); }

    // Set by the event-loop side: a descriptor to watch appeared or went away, and bytes wait to be
    // drained (ask for one drain call from the event loop, never a direct one).
    std::function<void(int fd)> onWatch;
    std::function<void()> onUnwatch;
    std::function<void()> onPending;

private:
    void fail(const std::string& reason);
    void release();

    int fd_ = -1;
    int port_ = 0;
    std::deque<unsigned char> inbound_;
    // A hang-up read behind bytes not yet handed on: told once they have been.
    std::optional<std::string> hangUp_;
    // Problems already told to the user, so a repeating search says each only once.
    std::set<std::pair<int, OpenResult>> told_;
};

} // namespace vx
