// The main window's port search, monitor tick and port watch firing as their intervals come round while the
// simulated device's clock runs in small steps, as the event loop would fire them; the boxes a tick
// raised are shown once it is over.
#pragma once

#include <functional>
#include <utility>

#include "support/LinkedSimDevice.h"
#include "support/TestProgram.h"

namespace vx::test {

class MainTimersRun {
public:
    // `beforeStep` runs before each step of the device's clock; the monitor tick first fires once
    // `tickPhaseMs` short of its interval have passed, so that a test may try it at every phase of
    // what the other timers do.
    MainTimersRun(TestProgram& t, LinkedSimDevice& sim, std::function<void()> beforeStep = {},
                  int tickPhaseMs = 0)
        : t_(t), sim_(sim), beforeStep_(std::move(beforeStep)), sinceTick_(tickPhaseMs) {}

    // Runs until `done` holds or `ms` have passed; returns whether it held.
    bool Run(int ms, const std::function<bool()>& done) {
        for (int elapsed = 0; elapsed < ms && !done(); elapsed += kStepMs)
            Step();
        return done();
    }

    static constexpr int kStepMs = 5;

private:
    void Step() {
        if (beforeStep_)
            beforeStep_();
        sim_.Step(kStepMs);
        Main& m = t_.program.main;
        for (auto [timer, since] : {std::pair{&m.Timer_SearchPort, &sinceSearch_},
                                    {&m.Timer1, &sinceTick_},
                                    {&m.Timer_WatchPort, &sinceWatch_}}) {
            *since += kStepMs;
            if (timer->isEnabled() && *since >= timer->interval()) {
                *since = 0;
                timer->fire();
            }
        }
        t_.deferred.runAll();
    }

    TestProgram& t_;
    LinkedSimDevice& sim_;
    std::function<void()> beforeStep_;
    int sinceSearch_ = 0, sinceTick_, sinceWatch_ = 0;
};

} // namespace vx::test
