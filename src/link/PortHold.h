// What the program holds on its COM port: whether a device it knows has identified on the open port,
// and, for a port that is closed although the program means to use it, why and when it is tried again.
#pragma once

namespace vx {

class PortHold {
public:
    // The program opened the port: nobody has identified on it yet.
    void opened() {
        why_ = Why::Held;
        identified_ = false;
        unidentifiedTicks_ = 0;
    }
    // A device this program knows identified on the port (or its boot loader announced itself there).
    void identified() { identified_ = true; }
    // The port died under the program (an adapter pulled out): a failure the user is told of.
    void died() { close(Why::Lost); }
    // The program closed a port where no device it knows identified in time: its own doing, never told
    // as a disconnection.
    void letGo() { close(Why::LetGo); }
    // The program closed the port itself and means no more to open it again (exit, a search, another
    // port chosen): everything starts again from here.
    void reset() { *this = PortHold{}; }

    bool lost() const { return why_ == Why::Lost; }
    bool wantsReopen() const { return why_ == Why::Lost || why_ == Why::LetGo; }

    // One watchdog tick on the open port: true once `limit` ticks have passed without a known device
    // identifying since it opened.
    bool identificationOverdue(int limit) {
        if (identified_)
            return false;
        ++unidentifiedTicks_;
        return unidentifiedTicks_ >= limit;
    }
    // One watchdog tick while the port waits to be opened again: true when a try is due, then the next
    // one comes `ticksPerTry` ticks later at the soonest.
    bool reopenDue(int ticksPerTry) {
        if (waitTicks_ > 0) {
            --waitTicks_;
            return false;
        }
        waitTicks_ = ticksPerTry - 1;
        return true;
    }

private:
    enum class Why { Free, Held, Lost, LetGo };

    void close(Why why) {
        why_ = why;
        identified_ = false;
        unidentifiedTicks_ = 0;
    }

    Why why_ = Why::Free;
    bool identified_ = false;
    int unidentifiedTicks_ = 0;
    int waitTicks_ = 0; // ticks the next reopen still waits, counted only while the port is closed
};

} // namespace vx
