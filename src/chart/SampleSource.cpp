// Whose samples the ring holds.
#include "chart/SampleSource.h"

#include "base/NumberText.h"

namespace vx {

std::string DataFileDeviceText(const DeviceIdentity& device) {
    const char* product = device.DeviceType == "KMV" ? "Kalto" : "Vexilo";
    return std::string(product) + " N\xBA" + NumberText(static_cast<double>(device.DeviceSerial));
}

bool SampleSource::OfAnotherDevice(const DeviceIdentity& device) const {
    if (recordedFrom_)
        return !SameDevice(*recordedFrom_, device);
    // A file tells its device only as its header names it.
    if (namedInFile_)
        return *namedInFile_ != DataFileDeviceText(device);
    return false;
}

std::string SampleSource::HeaderDevice(const DeviceIdentity& linked) const {
    if (namedInFile_)
        return *namedInFile_;
    return DataFileDeviceText(recordedFrom_ ? *recordedFrom_ : linked);
}

} // namespace vx
