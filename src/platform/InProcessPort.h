// A serial port joined in-process to a peer object (the simulated device in tests). Bytes the program
// writes reach the peer at once; bytes the peer sends wait in a queue until pump() hands them to the
// program, so a reply never arrives inside write().
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/SerialPort.h"

namespace vx {

class PortPeer {
public:
    virtual ~PortPeer() = default;
    virtual void fromProgram(const std::string& bytes) = 0;
};

class InProcessPort : public SerialPort {
public:
    // Makes COM<number> lead to the peer; ports without a peer fail to open with NoSuchPort.
    void attach(int portNumber, PortPeer& peer) { peers_[portNumber] = &peer; }
    // COM<number> is gone (an adapter out of its socket): it fails to open until attached again.
    void detach(int portNumber) { peers_.erase(portNumber); }
    // Makes COM<number> fail to open with the given reason (permission, busy). As a real port does, a
    // reason the user can fix is told through onOpenProblem once per port and reason.
    void refuse(int portNumber, OpenResult why) { refused_[portNumber] = why; }
    // COM<number> opens again (the other program let go of it).
    void admit(int portNumber) { refused_.erase(portNumber); }

    OpenResult open(int portNumber) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool write(const std::string& bytes) override;
    void clearOutput() override { ++clearCount; }
    int portNumber() const override { return port_; }
    std::string describe(int portNumber) const override { return "COM" + std::to_string(portNumber); }

    // The peer's side: queue bytes for the program.
    void toProgram(const std::string& bytes);
    // Hands every queued byte to onByte, one at a time, in order; bytes queued while a byte is handled
    // are handed on in the same pass. Returns how many were handed on.
    size_t pump();
    void receivePending() override { pump(); }
    // The far end went away: the port closes and reports it once.
    void hangUp();
    // Makes every later write fail (a dead adapter).
    bool failWrites = false;

    std::string written; // everything the program wrote, in order
    int openCount = 0;
    int openTries = 0; // opens asked for, also those that failed
    int clearCount = 0;
    size_t pending() const { return inbound_.size(); }

private:
    std::map<int, PortPeer*> peers_;
    std::map<int, OpenResult> refused_;
    std::set<std::pair<int, OpenResult>> told_;
    std::deque<unsigned char> inbound_;
    bool open_ = false;
    bool dead_ = false;
    int port_ = 0;
};

} // namespace vx
