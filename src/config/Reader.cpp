// The configuration reader: one parameter read request per marked setup item (or every item), in the
// order the decoder relies on, and the window caption with the device's serial number.
#include <string>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "link/Link.h"

namespace vx {

namespace {

bool Marked(const Control& c, bool all) {
    return all || c.backColour() == ChangedColour;
}

bool CellMarked(const Grid& g, int r, int c, bool all) {
    return all || g.cellColour(r, c) == ChangedColour;
}

} // namespace

std::vector<ParameterRequest> ConfigurationReadRequests(const Program& p, bool all,
                                                        const std::set<int>& leaveOut) {
    const VexiSetup& s = p.setup;
    const bool display = p.link.identity.DeviceType == "KMV";
    std::vector<ParameterRequest> out;
    auto ask = [&](bool when, int address, int count) {
        if (when && !leaveOut.count(address))
            out.emplace_back(address, count);
    };
    ask(Marked(s.BaudRateList, all), 0x11, 1);
    ask(Marked(s.ID[0], all), 0x14, 4);
    ask(Marked(s.ID[1], all), 0x18, 4);
    ask(Marked(s.ID[2], all), 0x1C, 4);
    ask(Marked(s.ListSensorOvrena, all), 0x20, 4);
    ask(Marked(s.ID[4], all), 0x24, 4);
    ask(Marked(s.Option_Ovrena, all) || Marked(s.Option_User, all) || Marked(s.SelMsg[0], all) ||
            Marked(s.SelMsg[1], all) || Marked(s.SelMsg[2], all) || Marked(s.Format_Intel, all) ||
            Marked(s.TypeDataMSG1, all),
        0x13, 1);
    ask(Marked(s.ListeProtocoles, all), 0x2F, 1);
    if (!display) {
        ask(Marked(s.Vout_NOT, all), 0x30, 2);
        ask(Marked(s.Vout_HS, all), 0x32, 2);
        ask(Marked(s.Rich_NOT, all), 0x3A, 2);
        ask(Marked(s.RPM_threshold, all), 0x78, 2);
        ask(Marked(s.Heater_Delai, all), 0x7C, 1);
        ask(Marked(s.Heater_Timeout, all), 0x7A, 1);
        ask(Marked(s.Check_Heater, all) || Marked(s.Check_WarmInit, all), 0x7B, 1);
    }
    ask(Marked(s.Rich_HS, all), 0x3C, 2);
    ask(Marked(s.Combo_Filtre, all), 0x2E, 1);
    ask(Marked(s.W_Stoichio, all), 0x2C, 2);
    for (int k = 0; k < 3; ++k)
        ask(Marked(s.Text_HC[static_cast<size_t>(k)], all), 0x48 + k, 1);
    const Grid& grid = s.GrilleCan;
    for (int r = 1; r <= 4; ++r)
        ask(CellMarked(grid, r, 2, all), ChannelIdAddress(r), 4);
    for (int r = 1; r <= 4; ++r)
        ask(CellMarked(grid, r, 3, all), ChannelMsbAddress(r), 1);
    for (int r = 1; r <= 4; ++r)
        ask(CellMarked(grid, r, 4, all), ChannelLsbAddress(r), 1);
    ask(Marked(s.Check_FastMode, all), 0x3F, 1);
    if (display) {
        // Column by column, so that every channel's decimals arrive before its limits.
        struct BlockColumn {
            int col, offset, count;
        };
        static const BlockColumn columns[] = {
            {5, BlockOffset::Map, 1},  {6, BlockOffset::A, 2},    {7, BlockOffset::B, 2},
            {8, BlockOffset::C, 2},    {9, BlockOffset::D, 2},    {10, BlockOffset::Dec, 1},
            {11, BlockOffset::Min, 2}, {12, BlockOffset::Max, 2},
        };
        for (const BlockColumn& bc : columns)
            for (int r = 1; r <= 5; ++r)
                ask(CellMarked(grid, r, bc.col, all), ChannelBlockAddress(r) + bc.offset, bc.count);
    }
    return out;
}

void SetSetupCaption(Program& p) {
    const bool display = p.link.identity.DeviceType == "KMV";
    p.setup.window.setCaption(std::string("SETUP") + (display ? " ( Display CAN S/N " : " ( Vexilo S/N ") +
                              NumberText(p.link.identity.DeviceSerial) + " )");
}

bool QueueRequestsWhole(Program& p, const std::vector<ParameterRequest>& requests, int alsoQueued) {
    if (QueueRoom(p) < static_cast<int>(requests.size()) + alsoQueued)
        return false;
    for (const ParameterRequest& r : requests)
        RequestParameter(p, r.first, r.second);
    return true;
}

void ReadConfiguration(Program& p, bool readAll) {
    p.setup.HideCellEditors();
    if (!p.link.LinkUp) {
        p.setup.ShowNoDeviceMessage();
        return;
    }
    if (!QueueRequestsWhole(p, ConfigurationReadRequests(p, readAll), 0))
        ShowRingFullMessage(p);
    SetSetupCaption(p);
}

void ShowRingFullMessage(Program& p) {
    p.MsgBox("The transmit buffer is full: nothing was sent to the device. Wait a moment and try again.",
             MsgButtons::Ok, MsgIcon::Exclamation, "Error");
}

} // namespace vx
