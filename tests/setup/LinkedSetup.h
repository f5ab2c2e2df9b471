// A setup window's program as the device tests find it: the default channels, linked to a simulated
// device, the window's load begun.
#pragma once

#include <functional>

#include "config/ChannelTable.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "support/LinkedSimDevice.h"

namespace vx::test {

// Links the program, holding the default channels, to the simulated device of `type` (hardware 1.0,
// firmware 3.7) after `prepare` has set the device up further. False when the program did not link.
[[nodiscard]] inline bool
LinkWithDefaultChannels(Program& p, LinkedSimDevice& linked, const char* type,
                        const std::function<void(devsim::SimDevice&)>& prepare = {}) {
    linked.device.setDeviceCode(type);
    linked.device.setVersions(1, 0, 3, 7);
    if (prepare)
        prepare(linked.device);
    for (int k = 1; k <= 13; ++k)
        ParseChannelLine(p, k, DefaultChannelLine(k));
    return linked.Link();
}

// LinkWithDefaultChannels, then the setup window loaded; the load's read is still on its way. False
// when the program did not link.
[[nodiscard]] inline bool LinkAndLoadSetup(Program& p, LinkedSimDevice& linked, const char* type,
                                           const std::function<void(devsim::SimDevice&)>& prepare = {}) {
    if (!LinkWithDefaultChannels(p, linked, type, prepare))
        return false;
    p.setup.Form_Load();
    return true;
}

// A device at level Master, so that the setup window stays open while another device identifies.
inline void AtMaster(devsim::SimDevice& device) {
    device.setConfigBytes(device.parameterMap().find(Param::UserLevel)->address, {4});
}

} // namespace vx::test
