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
    // `beforeStep` runs before each step of the device's clock.
    MainTimersRun(TestProgram& t, LinkedSimDevice& sim, std::function<void()> beforeStep = {})
        : t_(t), sim_(sim), beforeStep_(std::move(beforeStep)) {}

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
    int sinceSearch_ = 0, sinceTick_ = 0, sinceWatch_ = 0;
};

} // namespace vx::test
