// Live data over time, and another device plugged in behind the port the program is linked on: the
// device there falls silent until the link watchdog drops the link, then the next one answers the
// watchdog's identification request on the same port.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "devsim/SimDevice.h"
#include "support/TestProgram.h"

namespace vx::test {

// What a simulated device is and what its live records carry.
struct DeviceSetup {
    const char* code;
    std::uint16_t serial;
    devsim::LiveWords live;
    void ApplyTo(devsim::SimDevice& device) const {
        device.setDeviceCode(code);
        device.setSerial(serial);
        device.live() = live;
    }
};

// Device time passing in 5 ms steps, the program's monitor tick running every 330 ms of it and the
// port's watch at its own pace, as their timers would.
class MonitorRun {
public:
    explicit MonitorRun(TestProgram& t) : t_(t) {}

    // Lets up to `ms` pass on `device`, handing what it sends to the program; stops after the step in
    // which `until` first holds. Returns whether it held (true when there is no condition).
    bool Run(devsim::SimDevice& device, int ms, const std::function<bool()>& until = {}) {
        for (int elapsed = 0; elapsed < ms; elapsed += kStepMs) {
            device.advance(kStepMs);
            t_.clock.advance(kStepMs);
            t_.port.pump();
            sinceTick_ += kStepMs;
            if (sinceTick_ >= kTickMs) {
                sinceTick_ = 0;
                t_.program.main.Timer1_Timer();
            }
            sinceWatch_ += kStepMs;
            if (sinceWatch_ >= t_.program.main.Timer_WatchPort.interval()) {
                sinceWatch_ = 0;
                t_.program.main.Timer_WatchPort.fire();
            }
            if (until && until())
                return true;
        }
        return !until;
    }

    // The linked device falls silent until the watchdog drops the link.
    bool Unplug(devsim::SimDevice& linked) {
        linked.silent = true;
        return Run(linked, kGiveUpMs, [this] { return !t_.program.link.LinkUp; });
    }

    // `next`, attached to the port in the old device's place, answers the watchdog; returns right after
    // the program identified it, before any live record of it.
    bool PlugIn(devsim::SimDevice& next) {
        const Program& p = t_.program;
        return Run(next, kGiveUpMs, [&] {
            return p.link.LinkUp && p.link.identity().DeviceType == next.identity().code &&
                   p.link.identity().DeviceSerial == next.identity().serial;
        });
    }

    static constexpr int kStepMs = 5;
    static constexpr int kTickMs = 330;

private:
    static constexpr int kGiveUpMs = 10000;
    TestProgram& t_;
    int sinceTick_ = 0, sinceWatch_ = 0;
};

} // namespace vx::test
