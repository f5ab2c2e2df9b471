// What the program holds on its COM port: the one state of the port it means to use, each entered by
// its own step at a moment of the program's clock, and which port it means to open again.
#pragma once

#include <map>

#include "platform/PortTable.h"

namespace vx {

class PortHold {
public:
    // The port the program means to open again whenever no device it knows holds one: the saved port
    // from start-up on, then the port a known device last identified on. Nothing else changes it: a
    // failed open, a search's step and a let-go leave it as it is, so that the port is watched and
    // kept in the settings whatever they did. 0: none.
    void remember(int port) {
        if (port >= kFirstPort && port <= kLastPort)
            meant_ = port;
    }
    int port() const { return meant_; }

    // The program opened COM<port>: nobody this program knows is linked on it yet, and it has just
    // been asked who is there.
    void opened(int port, long long nowMs) {
        enter(State::Opening, nowMs);
        askedMs_ = nowMs;
        ++opens_[port];
    }
    // A device this program knows identified on COM<port> (or its boot loader announced itself there):
    // that is the port to open again from now on.
    void identified(int port) {
        remember(port);
        if (state_ == State::Identified)
            return;
        state_ = State::Identified;
        otherFamily_ = false;
        ++holds_;
    }
    // The link watchdog dropped the link: the device that held the port fell silent. From here on the
    // port is what it was right after its open, a port where nothing known answers yet.
    void silenced(long long nowMs) {
        if (state_ == State::Identified)
            enter(State::Opening, nowMs);
    }
    // A device identified with a code this program does not know: nothing it says is for this program,
    // and it is no device still starting, so the port is let go at once for another program.
    void answeredByAnother(long long nowMs) {
        silenced(nowMs);
        otherFamily_ = true;
    }
    // The port died under the program (an adapter pulled out): a failure the user is told of.
    void died(long long nowMs) { enter(State::Lost, nowMs); }
    // The program closed a port where no device it knows answered in time: its own doing, never told
    // as a disconnection.
    void letGo(long long nowMs) { enter(State::LetGo, nowMs); }
    // The program closed the port itself (a search's step, another port chosen, the exit).
    void closed(long long nowMs) { enter(State::Closed, nowMs); }

    bool lost() const { return state_ == State::Lost; }

    // How often a known device has taken the port: what was said of the port before is past once one
    // has taken it since.
    unsigned timesHeld() const { return holds_; }
    // How often the program has opened COM<port>: what was said of a port it could not open is past
    // once it has had that port since.
    unsigned timesOpened(int port) const {
        const auto it = opens_.find(port);
        return it == opens_.end() ? 0 : it->second;
    }

    // On the open port: whether to let it go now. A device of another family is let go at once; where
    // nothing has answered, once `holdMs` have passed since the port opened or its device fell silent.
    bool letGoDue(long long nowMs, int holdMs) const {
        if (state_ == State::Identified)
            return false;
        return otherFamily_ || nowMs - sinceMs_ >= holdMs;
    }
    // On the open port where no known device answers: whether to ask again who is there, once every
    // `everyMs` since the open or the last time it was asked.
    bool askDue(long long nowMs, int everyMs) {
        if (state_ == State::Identified || nowMs - askedMs_ < everyMs)
            return false;
        askedMs_ = nowMs;
        return true;
    }
    // While the port is closed: whether to try the port to open again now, `gapMs` after it closed
    // at the soonest, and then at most once every `gapMs`, however each try ends.
    bool reopenDue(long long nowMs, int gapMs) {
        if (meant_ == 0 || nowMs - sinceMs_ < gapMs)
            return false;
        sinceMs_ = nowMs;
        return true;
    }

private:
    enum class State {
        Closed,     // closed by the program itself
        Opening,    // open, no known device linked on it
        Identified, // a known device holds it
        Lost,       // died under the program
        LetGo,      // closed by the program because nothing known answered
    };

    void enter(State s, long long nowMs) {
        state_ = s;
        sinceMs_ = nowMs;
        otherFamily_ = false;
    }

    State state_ = State::Closed;
    long long sinceMs_ = 0; // when the state was entered, or the closed port last tried
    long long askedMs_ = 0; // when the open port was last asked who is there
    bool otherFamily_ = false;
    int meant_ = 0;
    unsigned holds_ = 0;
    std::map<int, unsigned> opens_;
};

} // namespace vx
