// Whose values the setup window holds: the device they were read from, or no device's.
#pragma once

#include <optional>

#include "link/LinkState.h"

namespace vx {

// A re-plug can bring another device behind the same port while the window is open; what the window
// holds stays the earlier device's, which only a read from the new one (or a setup file opened while
// it is linked) replaces.
class SetupOwner {
public:
    // The window's values now come from the device linked at this moment.
    void TakeFrom(const DeviceIdentity& device) { device_ = device; }
    // The window's values come from no device: a window opened, or a file opened, with none linked.
    void Reset() { device_.reset(); }
    bool Is(const DeviceIdentity& device) const { return device_ && SameDevice(*device_, device); }
    // Whether the values are some device's at all: a window that holds none has nothing a device gave
    // it, only its design values or a file's, and a write must not pass them off as the device's.
    bool HoldsADevice() const { return device_.has_value(); }

private:
    std::optional<DeviceIdentity> device_;
};

} // namespace vx
