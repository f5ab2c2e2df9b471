// A program whose own port search found a simulated device on COM1, for the tests of what becomes of
// the port when the device is unplugged and another comes back behind it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/LinkedSimDevice.h"
#include "support/TestProgram.h"

namespace vx::test {

struct LinkedOnCom1 {
    explicit LinkedOnCom1(const Edition& edition = ThirdGenerationEdition()) : t(edition) {}

    // One monitor tick on both sides of the link, and the port's watch.
    void Tick() {
        m.Timer1.fire();
        m.Timer_WatchPort.fire();
        sim.Step(m.Timer1.interval());
    }
    void TickUntil(const std::function<bool()>& done) {
        for (int guard = 0; guard < 100 && !done(); ++guard)
            Tick();
    }

    TestProgram t;
    LinkedSimDevice sim{t};
    Program& p = t.program;
    Main& m = t.program.main;
    InProcessPort& port = t.port;
    std::string identity; // panel 3 once the device was found
};

} // namespace vx::test
