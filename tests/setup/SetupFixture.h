// Pieces the setup window tests share: the records waiting in the transmit ring, and a setup window
// opened on one device type and user level with the default channel definitions.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "apps/Program.h"
#include "config/ChannelTable.h"
#include "config/Config.h"
#include "config/MemoryBlocks.h"
#include "config/Tables.h"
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

// The device answered the whole read of the window opened on it with what the window shows: every field
// and channel cell painted read back and taken as the device's, as the decoder takes what a reply fills,
// and every table block taken back with the words the window holds. A write may then send all of it.
inline void ReadAnswered(Program& p) {
    VexiSetup& s = p.setup;
    for (const ParameterInfo& row : p.edition.parameterMap().rows())
        s.ParameterRead(row.key);
    for (Control* c :
         std::initializer_list<Control*>{&s.BaudRateList,    &s.TypeDataMSG1,   &s.ListSensorOvrena,
                                         &s.ListeProtocoles, &s.Option_User,    &s.Option_Ovrena,
                                         &s.Format_Intel,    &s.SelMsg[0],      &s.SelMsg[1],
                                         &s.SelMsg[2],       &s.ID[0],          &s.ID[1],
                                         &s.ID[2],           &s.ID[3],          &s.ID[4],
                                         &s.Vout_NOT,        &s.Vout_HS,        &s.Rich_NOT,
                                         &s.Rich_HS,         &s.Combo_Filtre,   &s.Check_FastMode,
                                         &s.Check_Heater,    &s.Check_WarmInit, &s.RPM_threshold,
                                         &s.Heater_Timeout,  &s.Heater_Delai,   &s.Text_HC[0],
                                         &s.Text_HC[1],      &s.Text_HC[2],     &s.W_Stoichio})
        c->setBackColour(ReadBackColour);
    for (int r = 1; r < s.GrilleCan.rows(); ++r)
        for (int c = 1; c < 14; ++c)
            s.GrilleCan.setCellColour(r, c, ReadBackColour);
    const std::string& type = p.link.identity().DeviceType;
    std::array<bool, 6> everyTable;
    everyTable.fill(true);
    for (int address : TableBlockAddresses(type, p.edition.programMemory, everyTable)) {
        const std::string bytes = EncodeTableBlock(
            TableBlockWords(p.config, *TableBlockAt(address, type, p.edition.programMemory)));
        ApplyMemoryBlock(p, address, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}

// The device the window was opened for has identified, so its replies reach the decoders. Set after the
// window's load, which keeps the layout it made for a device whose firmware it does not know. The
// window's values stay no device's: a reply fills only a window opened on a linked device, or read.
inline void DeviceIdentified(Program& p) {
    p.link.LinkUp = true;
}

} // namespace vx::test
