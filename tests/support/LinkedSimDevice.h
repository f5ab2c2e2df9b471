// A simulated device on COM1 of a headless program, found through the program's own port search, and
// the test clock stepped until every queued record has been taken and every reply handled.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "devsim/SimDevice.h"
#include "link/Link.h"
#include "support/Queued.h"
#include "support/TestProgram.h"

namespace vx::test {

class LinkedSimDevice {
public:
    // `afterStep` runs after each step of the clock (a skin test lets the event loop run there).
    explicit LinkedSimDevice(TestProgram& t, std::function<void()> afterStep = {})
        : device(t.port, 1), t_(t), afterStep_(std::move(afterStep)) {}

    // Lets `ms` pass on the device and the program's clock, then hands what the device sent to the
    // program.
    void Step(int ms) {
        device.advance(ms);
        t_.clock.advance(ms);
        t_.port.pump();
        if (afterStep_)
            afterStep_();
    }

    // Starts the port search from nothing and ticks it until it stops; on a link, settles. Returns
    // whether the program linked.
    bool Link() {
        Program& p = t_.program;
        p.link.Running = false;
        p.link.SavedPort = 0;
        p.link.CurrentPort = 0;
        Main& m = p.main;
        m.Timer_SearchPort.setEnabled(true);
        for (int guard = 0; guard < 100 && m.Timer_SearchPort.isEnabled(); ++guard) {
            m.Timer_SearchPort.fire();
            Step(m.Timer_SearchPort.interval());
        }
        if (!p.link.LinkUp)
            return false;
        Settle();
        return true;
    }

    // Until the ring is empty and the port holds nothing for the program, three steps in a row.
    void Settle() {
        int quiet = 0;
        for (int guard = 0; guard < 3000 && quiet < 3; ++guard) {
            Step(5);
            quiet = QueueIsEmpty(t_.program) && t_.port.pending() == 0 ? quiet + 1 : 0;
        }
    }

    // What `act` queues, held in the ring while it runs and then let go to the device; the replies to
    // what was queued before are handled first, and those to what it queued afterwards.
    std::vector<std::string> QueuedWhileHeld(const std::function<void()>& act) {
        Program& p = t_.program;
        Settle();
        p.link.TxOn = false;
        act();
        const std::vector<std::string> queued = Queued(p);
        p.link.TxOn = true;
        SendNextRecord(p);
        Settle();
        return queued;
    }

    // The device falls silent, and the monitor ticks until its watchdog drops the link (ten ticks at
    // the most).
    void FallSilent() {
        device.silent = true;
        Main& m = t_.program.main;
        for (int tick = 0; tick < 10 && t_.program.link.LinkUp; ++tick) {
            Step(330);
            m.Timer1.fire();
        }
    }

    // The device answers again, and the monitor ticks until its watchdog has linked it (ten ticks at
    // the most).
    void AnswerAgain() {
        device.silent = false;
        Main& m = t_.program.main;
        for (int tick = 0; tick < 10 && !t_.program.link.LinkUp; ++tick) {
            m.Timer1.fire();
            Step(330);
        }
    }

    devsim::SimDevice device;

private:
    TestProgram& t_;
    std::function<void()> afterStep_;
};

} // namespace vx::test
