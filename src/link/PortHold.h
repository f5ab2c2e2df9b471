// What the program holds on its COM port: the one state of the port it means to use, each entered by
// its own step, and how long the port has been in it.
#pragma once

#include <map>

namespace vx {

class PortHold {
public:
    // The program opened COM<port>: nobody this program knows is linked on it yet.
    void opened(int port) {
        enter(State::Opening);
        ++opens_[port];
    }
    // A device this program knows identified on the port (or its boot loader announced itself there).
    void identified() {
        if (state_ == State::Identified)
            return;
        enter(State::Identified);
        ++holds_;
    }
    // The link watchdog dropped the link: the device that held the port fell silent. From here on the
    // port is what it was right after its open, a port where nothing known answers yet.
    void silenced() {
        if (state_ == State::Identified)
            enter(State::Opening);
    }
    // The port died under the program (an adapter pulled out): a failure the user is told of.
    void died() { enter(State::Lost); }
    // The program closed a port where no device it knows answered in time: its own doing, never told
    // as a disconnection.
    void letGo() { enter(State::LetGo); }
    // The program closed the port itself and means no more to open it again (exit, a search, another
    // port chosen).
    void reset() { enter(State::Closed); }

    bool lost() const { return state_ == State::Lost; }
    // Closed for a while only: the watchdog opens the same port again.
    bool wantsReopen() const { return state_ == State::Lost || state_ == State::LetGo; }

    // How often a known device has taken the port: what was said of the port before is past once one
    // has taken it since.
    unsigned timesHeld() const { return holds_; }
    // How often the program has opened COM<port>: what was said of a port it could not open is past
    // once it has had that port since.
    unsigned timesOpened(int port) const {
        const auto it = opens_.find(port);
        return it == opens_.end() ? 0 : it->second;
    }

    // One watchdog tick on the open port: true once `limit` ticks have passed with no known device
    // holding it, counted from its open or from the link's loss, whichever came last.
    bool letGoDue(int limit) {
        if (state_ == State::Identified)
            return false;
        return ++ticks_ >= limit;
    }
    // One watchdog tick while the port waits to be opened again: true once `ticksPerTry` ticks have
    // passed since it was closed or since the last try.
    bool reopenDue(int ticksPerTry) {
        if (!wantsReopen() || ++ticks_ < ticksPerTry)
            return false;
        ticks_ = 0;
        return true;
    }

private:
    enum class State {
        Closed,     // no port the program means to keep
        Opening,    // open, no known device linked on it
        Identified, // a known device holds it
        Lost,       // died under the program
        LetGo,      // closed by the program because nothing known answered
    };

    void enter(State s) {
        state_ = s;
        ticks_ = 0;
    }

    State state_ = State::Closed;
    int ticks_ = 0; // watchdog ticks counted in this state
    unsigned holds_ = 0;
    std::map<int, unsigned> opens_;
};

} // namespace vx
