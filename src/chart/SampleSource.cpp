// Whose samples the ring holds.
#include "chart/SampleSource.h"

#include "base/NumberText.h"

namespace vx {

// The product word depends only on whether DeviceType is "KMV"; the serial number goes through
// NumberText as a double.
std::string DataFileDeviceText(const DeviceIdentity& device) {
    const char* product = device.DeviceType == "KMV" ? "Kalto" : "Vexilo";
    return std::string(product) + " N\xBA" + NumberText(static_cast<double>(device.DeviceSerial));
}

// A device that was recorded from decides first. A file's device is compared as header text, and a
// ring with neither holds no device.
bool SampleSource::OfAnotherDevice(const DeviceIdentity& device) const {
    if (recordedFrom_.HoldsADevice())
        return !recordedFrom_.Is(device);
    // A file tells its device only as its header names it.
    if (namedInFile_)
        return *namedInFile_ != DataFileDeviceText(device);
    return false;
}

std::string SampleSource::HeaderDevice(const DeviceIdentity& linked) const {
    if (namedInFile_)
        return *namedInFile_;
    // The file's own wording is kept verbatim; otherwise the recorded device is used, then the
    // linked one.
    return DataFileDeviceText(recordedFrom_.device() ? *recordedFrom_.device() : linked);
}

void SampleSource::Renamed(const DeviceIdentity& from, const DeviceIdentity& to) {
    recordedFrom_.Renamed(from, to);
    // The file's device follows only when its text matches the old device exactly.
    if (namedInFile_ && *namedInFile_ == DataFileDeviceText(from))
        namedInFile_ = DataFileDeviceText(to);
}

} // namespace vx
