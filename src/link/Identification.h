// The steps every edition's identification shares: the table row of each device code it knows, the
// first steps taken for a known device, and its version bytes and their panel text.
#pragma once

#include <span>
#include <string>

#include "link/ReceivedRecord.h"

namespace vx {

class Main;
class MenuItem;
struct DeviceIdentity;

struct DeviceRow {
    const char* code;
    bool startsUsagePoll;
    MenuItem Main::*offlineItem;
    const char* captionPrefix;
    const char* panelPrefix;
    int firstVersionByte; // data byte of the hardware major number
    // The first-generation controller sends only its hardware and firmware version, each × 10 in one
    // byte, at firstVersionByte and the byte after; the others send hardware major and minor, then
    // firmware major and minor.
    bool versionsInTenths = false;
};

// Below Master, the setup window holds values read from one device, and another device must not take
// its place under it: nothing is taken then and the result is empty. A code outside `devices` is no
// device of this program's: nothing of its record is taken, and a device linked until then is no
// longer there, so the link ends. For a code of `devices` the record's identity is taken whole, the
// offline choices are disabled, the device's own is checked, the usage poll starts where the row says
// so and the caption names the device, and the row is returned.
const DeviceRow* BeginIdentification(Program& p, const ReceivedRecord& r, std::span<const DeviceRow> devices);
// "   HW: 1. 0   FW: 3. 5 ", which follows the serial in status panel 3.
std::string VersionsPanelText(const DeviceIdentity& id);

} // namespace vx
