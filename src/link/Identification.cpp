// The device's identification record: fixes the device type, shows who answered and links the
// program to it.
#include "link/Identification.h"

#include <optional>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/ParameterMap.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "link/ReceivedRecord.h"

namespace vx {

namespace {

const DeviceRow kDevices[] = {
    {"QX3", true, &Main::Vexilo_OffLine, "Vexilo_Monitor ", "Vexilo V3  S/N:", 4},
    {"KMV", true, &Main::Kalto_OffLine, "Kalto_Monitor ", "Display CAN  S/N:", 4},
    {"KRB", false, &Main::Kalto_OffLine, "KRB_Monitor ", "Steering Wheel  S/N:", 4},
    {"GRV", false, &Main::GRV_OffLine, "GRV_Monitor ", "Siphora  S/N:", 5},
};

std::string VersionText(int x) {
    return FormatFixedOf(x, false, 0);
}

// The identity the record gives, whole.
DeviceIdentity IdentityOf(const ReceivedRecord& r, const DeviceRow& row) {
    DeviceIdentity id;
    id.DeviceType = row.code;
    id.DeviceSerial = static_cast<std::uint32_t>(r.address());
    const int first = row.firstVersionByte;
    id.HwMajor = r.byte(first);
    if (row.versionsInTenths) {
        // No minor numbers at all, rather than the ones of whatever device linked before.
        id.FwMajor = r.byte(first + 1);
    } else {
        id.HwMinor = r.byte(first + 1);
        id.FwMajor = r.byte(first + 2);
        id.FwMinor = r.byte(first + 3);
    }
    return id;
}

// The one place the linked device changes. A device that identifies with what a Send wrote to it keeps
// what was held of it under its old name; the service window's identity fields start again from it.
void TakeIdentity(Program& p, const DeviceIdentity& device) {
    if (std::optional<DeviceIdentity> before = p.link.device.Identified(device)) {
        p.link.live.Renamed(*before, device);
        p.chart.Source.Renamed(*before, device);
        p.setup.DeviceRenamed(*before, device);
    }
    p.hyper.TakeIdentity(device);
}

// A device that is none of this program's answered, so the one linked until now is not there any more:
// nothing queued for it, and no write of what was read from it, may reach the one that answered.
void NoKnownDeviceAnswered(Program& p) {
    LinkState& l = p.link;
    // Nothing this program knows holds the port now, and what answered is no device still starting: the
    // port is let go for another program.
    l.hold.answeredByAnother(p.svc.clock.steadyMs());
    if (!l.LinkUp)
        return;
    l.LinkUp = false;
    l.LinkSeen = false;
    l.ring.empty();
    p.main.Panel(2).setText("Link OFF");
    p.main.OfferOfflineDevices(true);
}

} // namespace

const DeviceRow* BeginIdentification(Program& p, const ReceivedRecord& r,
                                     std::span<const DeviceRow> devices) {
    if (p.shared.SetupOpen && p.shared.UserLevel != 4)
        return nullptr;
    const std::string code{static_cast<char>(r.byte(1)), static_cast<char>(r.byte(2)),
                           static_cast<char>(r.byte(3))};
    const DeviceRow* row = nullptr;
    for (const DeviceRow& d : devices)
        if (code == d.code)
            row = &d;
    if (!row) {
        NoKnownDeviceAnswered(p);
        return nullptr;
    }
    TakeIdentity(p, IdentityOf(r, *row));
    p.link.hold.identified(p.svc.port.portNumber());

    Main& m = p.main;
    m.OfferOfflineDevices(false);
    if (row->startsUsagePoll)
        m.Timer2.setEnabled(true);
    for (MenuItem Main::*item : {&Main::Vexilo_OffLine, &Main::Kalto_OffLine, &Main::GRV_OffLine})
        (m.*item).setChecked(item == row->offlineItem);
    m.window.setCaption(row->captionPrefix + p.edition.version);
    return row;
}

std::string VersionsPanelText(const DeviceIdentity& id) {
    return "   HW:" + VersionText(id.HwMajor) + "." + VersionText(id.HwMinor) +
           "   FW:" + VersionText(id.FwMajor) + "." + VersionText(id.FwMinor) + " ";
}

void ApplyIdentification(Program& p, const ReceivedRecord& r) {
    const DeviceRow* row = BeginIdentification(p, r, kDevices);
    if (!row)
        return;
    const DeviceIdentity& id = p.link.identity();
    std::string serial = NumberText(id.DeviceSerial);
    p.main.Panel(3).setText(row->panelPrefix + serial + VersionsPanelText(id));

    LinkIdentifiedDevice(p);
    AskForLiveData(p);
}

void LinkIdentifiedDevice(Program& p) {
    KeepDataWithItsDevice(p);
    Main& m = p.main;
    m.ConfigurePanelForDevice();
    m.Form_Resize();
    m.Panel(2).setText("Link ON");
    p.link.LinkUp = true;
    p.link.PortLossTold = false;
    m.Timer1.setEnabled(true);
    // What the open setup window holds stays with the device it was read from.
    if (p.setup.loaded)
        p.setup.DeviceIdentified();
}

void AskForLiveData(Program& p) {
    if (!p.link.Running)
        return;
    if (const ParameterInfo* ratio = p.edition.parameterMap().find(Param::StoichRatio))
        RequestParameter(p, ratio->address, ratio->width);
    SendStartStream(p);
}

} // namespace vx
