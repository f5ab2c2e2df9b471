// The device the sample ring's samples came from, and what a data file of them says about it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "config/ConfigState.h"
#include "link/LinkState.h"

namespace vx {

// The device part of a data file's header line: "Vexilo Nº 1234", "Kalto Nº 17".
std::string DataFileDeviceText(const DeviceIdentity& device);

// A ring holds the samples of one device. Its device is fixed by the first sample recorded into the
// empty ring (so a recording started before any device linked belongs to the first device whose
// samples it takes), or it is the device the header of a data file read into the ring names. Once
// another device has identified, the channel definitions the samples were converted with are kept
// with them, since the new device's own may replace the program's.
class SampleSource {
public:
    // The ring is empty again: no device yet.
    void Clear() { *this = SampleSource{}; }
    // A sample of `linked` goes into the ring: the first one fixes the ring's device.
    void Recorded(const DeviceIdentity& linked) {
        if (!recordedFrom_.HoldsADevice() && !namedInFile_)
            recordedFrom_.TakeFrom(linked);
    }
    // The ring now holds a data file's samples, of the device its header names.
    void ReadFromFile(std::string headerDevice) {
        Clear();
        namedInFile_ = std::move(headerDevice);
    }
    // The ring holds samples of a device other than `device`; never so while it holds none.
    bool OfAnotherDevice(const DeviceIdentity& device) const;
    // A Send gave the device the samples came from a new serial number or version, and it identified
    // so: the samples, and what a file of them is headed with, follow it.
    void Renamed(const DeviceIdentity& from, const DeviceIdentity& to);
    // Another device identified: the samples keep the channel definitions 1 to 5 of theirs, the ones
    // kept first if it happens again.
    void KeepChannels(const std::array<ChannelRecord, 5>& channels) {
        if (!channels_)
            channels_ = channels;
    }

    // What a data file of the ring is headed with; `linked` stands in while the ring has no device.
    std::string HeaderDevice(const DeviceIdentity& linked) const;
    // Channel k (1 to 5) as a data file of the ring defines it.
    const ChannelRecord& Channel(const std::array<ChannelRecord, kChannelCount + 1>& table, int k) const {
        return channels_ ? (*channels_)[static_cast<size_t>(k - 1)] : table[static_cast<size_t>(k)];
    }

private:
    ValuesOwner recordedFrom_;
    std::optional<std::string> namedInFile_;
    std::optional<std::array<ChannelRecord, 5>> channels_;
};

} // namespace vx
