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

// A control counts when everything is asked for, or when its background shows ChangedColour.
bool Marked(const Control& c, bool all) {
    return all || c.backColour() == ChangedColour;
}

bool CellMarked(const Grid& g, int r, int c, bool all) {
    return all || g.cellColour(r, c) == ChangedColour;
}

} // namespace

// The order of the ask calls below is the order of the requests. The leaveOut set is keyed by
// address, so leaving out one address drops every item that lives at it.
std::vector<ParameterRequest> ConfigurationReadRequests(const Program& p, bool all,
                                                        const std::set<int>& leaveOut) {
    const VexiSetup& s = p.setup;
    const ParameterTable& map = p.edition.parameterMap();
    // A device code outside this generation reads the columns as the drain tool, through the
    // fallback in deviceBit.
    const unsigned device = map.deviceBit(p.link.identity().DeviceType);
    std::vector<ParameterRequest> out;
    // An item is asked for when it is selected, this generation has it and the device holds it.
    auto ask = [&](bool when, Param key, int channel = 0) {
        const ParameterInfo* row = map.find(key, channel);
        if (when && row && (row->readFrom & device) && !leaveOut.count(row->address))
            out.emplace_back(row->address, row->width);
    };
    ask(Marked(s.BaudRateList, all), Param::CanBitRate);
    ask(Marked(s.ID[0], all), Param::TransmitId1);
    ask(Marked(s.ID[1], all), Param::TransmitId2);
    ask(Marked(s.ID[2], all), Param::TransmitId3);
    ask(Marked(s.ListSensorOvrena, all), Param::SensorId);
    ask(Marked(s.ID[4], all), Param::EcuId);
    // Several controls share the one CAN-options byte, so any one of them being marked produces a
    // single request for it.
    ask(Marked(s.Option_Ovrena, all) || Marked(s.Option_User, all) || Marked(s.SelMsg[0], all) ||
            Marked(s.SelMsg[1], all) || Marked(s.SelMsg[2], all) || Marked(s.Format_Intel, all) ||
            Marked(s.TypeDataMSG1, all),
        Param::CanOptions);
    ask(Marked(s.ListeProtocoles, all), Param::EcuProtocol);
    ask(Marked(s.Vout_NOT, all), Param::VoutInvalid);
    ask(Marked(s.Vout_HS, all), Param::VoutProbeOut);
    ask(Marked(s.Rich_NOT, all), Param::RichInvalid);
    ask(Marked(s.RPM_threshold, all), Param::HeaterRpm);
    ask(Marked(s.Heater_Delai, all), Param::HeaterDelay);
    ask(Marked(s.Heater_Timeout, all), Param::HeaterTimeout);
    // Both heater check boxes live in the one heater-flags byte.
    ask(Marked(s.Check_Heater, all) || Marked(s.Check_WarmInit, all), Param::HeaterFlags);
    ask(Marked(s.Rich_HS, all), Param::RichProbeOut);
    ask(Marked(s.Combo_Filtre, all), Param::Filter);
    ask(Marked(s.W_Stoichio, all), Param::StoichRatio);
    ask(Marked(s.Text_HC[0], all), Param::FuelCarbon);
    ask(Marked(s.Text_HC[1], all), Param::FuelHydrogen);
    ask(Marked(s.Text_HC[2], all), Param::FuelOxygen);
    // Grid columns 2 to 4 of rows 1 to 4 hold each channel's identifier, MSB and LSB.
    const Grid& grid = s.GrilleCan;
    for (int r = 1; r <= 4; ++r)
        ask(CellMarked(grid, r, 2, all), Param::ChannelId, r);
    for (int r = 1; r <= 4; ++r)
        ask(CellMarked(grid, r, 3, all), Param::ChannelMsb, r);
    for (int r = 1; r <= 4; ++r)
        ask(CellMarked(grid, r, 4, all), Param::ChannelLsb, r);
    ask(Marked(s.Check_FastMode, all), Param::FastMode);
    // Column by column, so that every channel's decimals arrive before its limits.
    struct BlockColumn {
        int col;
        Param key;
    };
    static const BlockColumn columns[] = {
        {5, Param::BlockMap}, {6, Param::BlockA},    {7, Param::BlockB},    {8, Param::BlockC},
        {9, Param::BlockD},   {10, Param::BlockDec}, {11, Param::BlockMin}, {12, Param::BlockMax},
    };
    // The outer loop runs over columns, so all five Map cells come first, then all five A cells,
    // and so on. Block rows are read from the display only, so other devices ask for none of them.
    for (const BlockColumn& bc : columns)
        for (int r = 1; r <= 5; ++r)
            ask(CellMarked(grid, r, bc.col, all), bc.key, r);
    return out;
}

void SetSetupCaption(Program& p) {
    const bool display = p.link.identity().DeviceType == "KMV";
    p.setup.window.setCaption(std::string("SETUP") + (display ? " ( Display CAN S/N " : " ( Vexilo S/N ") +
                              NumberText(p.link.identity().DeviceSerial) + " )");
}

// All or nothing: the queue must have room for these requests plus alsoQueued further records the
// caller will add. For example, with room 10, 8 requests and alsoQueued 3, nothing is queued and
// the result is false.
bool QueueRequestsWhole(Program& p, const std::vector<ParameterRequest>& requests, int alsoQueued) {
    if (QueueRoom(p) < static_cast<int>(requests.size()) + alsoQueued)
        return false;
    for (const ParameterRequest& r : requests)
        RequestParameter(p, r.first, r.second);
    return true;
}

// The cell editors are hidden even when no device is linked. A full queue still lets the caption
// be refreshed from the linked identity.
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
