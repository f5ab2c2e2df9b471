// Who the device on the link is: the identity a device gives when it identifies, the one holder of the
// device linked now, and the mark that values held elsewhere carry of the device they came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vx {

struct DeviceIdentity {
    std::string DeviceType;
    std::uint32_t DeviceSerial = 0;
    int HwMajor = 0, HwMinor = 0, FwMajor = 0, FwMinor = 0;

    bool operator==(const DeviceIdentity&) const = default;
};

// A re-plug can bring another type, firmware or unit behind the same port: that is another device,
// and nothing the program holds of the one before belongs to it.
inline bool SameDevice(const DeviceIdentity& a, const DeviceIdentity& b) {
    return a.DeviceType == b.DeviceType && a.DeviceSerial == b.DeviceSerial && a.FwMajor == b.FwMajor &&
           a.FwMinor == b.FwMinor;
}

// The device linked now, as it said when it identified, whole. Nothing typed anywhere changes it; only
// the device type is also chosen without a device (start-up, the settings file, the offline menu), so
// that the program can be laid out for one.
class LinkedDevice {
public:
    const DeviceIdentity& identity() const { return identity_; }

    // A device this program knows identified as `device`. When that is exactly what "Send HW SW S/N"
    // wrote to the device linked before, it is that device under its new name, and the result is the
    // identity it had: whatever held its values holds them under the new one.
    std::optional<DeviceIdentity> Identified(const DeviceIdentity& device) {
        std::optional<DeviceIdentity> renamedFrom;
        if (renaming_) {
            if (device == renaming_->to)
                renamedFrom = renaming_->from;
            // An identification asked before the Send may still answer with the old identity first.
            if (device == renaming_->to || !SameDevice(device, renaming_->from))
                renaming_.reset();
        }
        identity_ = device;
        return renamedFrom;
    }

    // "Send HW SW S/N" wrote `sent` into the device linked now; it answers with it when it identifies
    // next.
    void Renaming(const DeviceIdentity& sent) { renaming_ = Rename{identity_, sent}; }

    // The device type the program is laid out for while no device tells it.
    void ChooseType(std::string type) { identity_.DeviceType = std::move(type); }

private:
    struct Rename {
        DeviceIdentity from, to;
    };
    DeviceIdentity identity_;
    std::optional<Rename> renaming_;
};

// The device that some held values (the setup window's, the live values, the recorded samples) came
// from, or none. Whether they are the linked device's is asked here, and only here.
class ValuesOwner {
public:
    // The values now come from the device linked at this moment.
    void TakeFrom(const DeviceIdentity& device) { device_ = device; }
    // The values come from no device.
    void Reset() { device_.reset(); }
    bool Is(const DeviceIdentity& device) const { return device_ && SameDevice(*device_, device); }
    const std::optional<DeviceIdentity>& device() const { return device_; }
    // Whether the values are some device's at all: values that are none's (a window's design values, or
    // a file's opened with no device linked) must not pass for a device's.
    bool HoldsADevice() const { return device_.has_value(); }
    // The device the values came from was given a new serial number or version and identified so: the
    // values are still its own.
    void Renamed(const DeviceIdentity& from, const DeviceIdentity& to) {
        if (Is(from))
            device_ = to;
    }

private:
    std::optional<DeviceIdentity> device_;
};

} // namespace vx
