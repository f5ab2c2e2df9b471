// The serial port as the core sees it. The Linux implementation lives in PosixSerialPort (skin
// side, it needs the event loop); tests use InProcessPort.
#pragma once

#include <functional>
#include <string>

namespace vx {

enum class OpenResult { Ok, NoSuchPort, AccessDenied, Busy, Failed };

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens COM<number> (1..32) at 57600 8N1, raw, no flow control.
    virtual OpenResult open(int portNumber) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // False when the bytes could not all be written or the port is closed or dead.
    virtual bool write(const std::string& bytes) = 0;
    virtual void clearOutput() = 0;
    // The port number currently set (0 none).
    virtual int portNumber() const = 0;
    // "COM1 (/dev/ttyUSB0)": how a port is shown to the user.
    virtual std::string describe(int portNumber) const = 0;

    // Hands over, through onByte, the bytes that have arrived but wait for their turn in the event
    // loop: a timer tick that decides on what the device said calls it first.
    virtual void receivePending() {}
    // Each received byte, in arrival order, handed over one at a time from the event loop.
    std::function<void(unsigned char)> onByte;
    // The port died (hang-up, I/O error, short write) and was closed; reported once.
    std::function<void(const std::string& reason)> onFailure;
    // A port could not be opened for a reason the user can fix (permission, held by another program);
    // said once per port and reason.
    std::function<void(int portNumber, OpenResult why, const std::string& advice)> onOpenProblem;
};

} // namespace vx
