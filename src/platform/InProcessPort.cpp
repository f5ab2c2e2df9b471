// In-process serial port for headless runs.
#include "platform/InProcessPort.h"

namespace vx {

OpenResult InProcessPort::open(int portNumber) {
    // Opening another port lets go of the current one first, as a real port does: a refused open
    // must not leave the previous port looking open under the new number.
    if (open_)
        close();
    port_ = portNumber;
    ++openTries;
    if (auto r = refused_.find(portNumber); r != refused_.end()) {
        const OpenResult why = r->second;
        const bool fixable = why == OpenResult::AccessDenied || why == OpenResult::Busy;
        if (fixable && told_.insert({portNumber, why}).second && onOpenProblem)
            onOpenProblem(portNumber, why,
                          why == OpenResult::Busy ? describe(portNumber) + " is in use by another program."
                                                  : "No permission to open " + describe(portNumber) + ".");
        return why;
    }
    if (peers_.find(portNumber) == peers_.end())
        return OpenResult::NoSuchPort;
    open_ = true;
    dead_ = false;
    ++openCount;
    return OpenResult::Ok;
}

void InProcessPort::close() {
    open_ = false;
    inbound_.clear();
}

bool InProcessPort::write(const std::string& bytes) {
    if (!open_ || dead_ || failWrites)
        return false;
    written += bytes;
    if (auto p = peers_.find(port_); p != peers_.end())
        p->second->fromProgram(bytes);
    return true;
}

void InProcessPort::toProgram(const std::string& bytes) {
    if (!open_)
        return;
    for (char c : bytes)
        inbound_.push_back(static_cast<unsigned char>(c));
}

size_t InProcessPort::pump() {
    // A handler that pumps again (a message box's loop) continues from the same queue.
    size_t n = 0;
    while (!inbound_.empty()) {
        unsigned char c = inbound_.front();
        inbound_.pop_front();
        ++n;
        if (onByte)
            onByte(c);
    }
    return n;
}

void InProcessPort::hangUp() {
    if (!open_)
        return;
    open_ = false;
    dead_ = true;
    inbound_.clear();
    if (onFailure)
        onFailure("the device was disconnected");
}

} // namespace vx
