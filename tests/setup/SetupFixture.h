// Pieces the setup window tests share: the records waiting in the transmit ring, and a setup window
// opened on one device type and user level with the default channel definitions.
#pragma once

#include <string>
#include <vector>

#include "apps/Program.h"
#include "config/ChannelTable.h"
#include "support/Queued.h"

namespace vx::test {

inline void OpenSetupWindow(Program& p, const std::string& deviceType, int level) {
    p.link.device.ChooseType(deviceType);
    p.shared.UserLevel = level;
    for (int k = 1; k <= 13; ++k)
        ParseChannelLine(p, k, DefaultChannelLine(k));
    p.setup.Form_Load();
}

// The same, opened while a device of that type is linked: the window's values are that device's, so a
// write may go to it. The load's read is queued and never answered.
inline void OpenSetupWindowOnLinkedDevice(Program& p, const std::string& deviceType, int level) {
    p.link.LinkUp = true;
    p.link.LinkSeen = true;
    OpenSetupWindow(p, deviceType, level);
}

// The device the window was opened for has identified, so its replies reach the decoders. Set after the
// window's load, which keeps the layout it made for a device whose firmware it does not know. The
// window's values stay no device's: a reply fills only a window opened on a linked device, or read.
inline void DeviceIdentified(Program& p) {
    p.link.LinkUp = true;
}

} // namespace vx::test
