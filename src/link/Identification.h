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
    int firstVersionByte; // data byte of the hardware major number; three more bytes follow it
};

// Below Master, the setup window holds values read from one device, and another device must not take
// its place under it: nothing is taken then and the result is empty. Otherwise the record's serial
// and device code are taken; for a code of `devices` the offline choices are disabled, the device's
// own is checked, the usage poll starts where the row says so and the caption names the device, and
// the row is returned. An unknown code changes nothing more.
const DeviceRow* BeginIdentification(Program& p, const ReceivedRecord& r, std::span<const DeviceRow> devices);
// The four version bytes at the row's place: hardware major and minor, firmware major and minor.
void ReadVersionBytes(DeviceIdentity& id, const ReceivedRecord& r, const DeviceRow& row);
// "   HW: 1. 0   FW: 3. 5 ", which follows the serial in status panel 3.
std::string VersionsPanelText(const DeviceIdentity& id);
// The four version numbers in the service window's identity fields.
void ShowVersionsInService(Program& p);

} // namespace vx
