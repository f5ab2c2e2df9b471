// COM-port search, link buttons, streaming switch and usage-time poll of the main window.

#include "apps/Program.h"
#include "base/NumberText.h"
#include "chart/Chart.h"
#include "link/Link.h"

namespace vx {

namespace {

bool ValidPort(int n) {
    return n >= kFirstPort && n <= kLastPort;
}

// The panel keeps its short text; its tooltip says which device path the number stands for.
void ShowPort(Program& p, int n) {
    p.main.Panel(1).setText("COM:" + NumberText(n));
    p.main.Panel(1).setTooltip(p.svc.port.describe(n));
}

// Opens COM<n>; panel 1 names the port only once it really is open.
bool OpenPort(Program& p, int n) {
    if (!ValidPort(n))
        return false;
    if (p.svc.port.isOpen())
        ClosePort(p);
    if (p.svc.port.open(n) != OpenResult::Ok)
        return false;
    p.link.hold.opened(n, p.svc.clock.steadyMs());
    ShowPort(p, n);
    return true;
}

// Asks whoever is on the open port to identify itself. Nothing this program knows is linked there, so
// nothing still queued is for anyone.
void AskWhoIsThere(Program& p) {
    EmptyRing(p);
    SendIdentify(p);
}

// Opens the port the program means to open again and asks who is there, so that a device ready behind
// it links at once.
void OpenWatchedPort(Program& p) {
    LinkState& l = p.link;
    if (!ValidPort(l.hold.port()))
        return;
    l.CurrentPort = l.hold.port();
    if (OpenPort(p, l.CurrentPort))
        AskWhoIsThere(p);
}

// Tries CurrentPort: opens it and asks whoever is there to identify itself.
void ProbePort(Program& p) {
    LinkState& l = p.link;
    if (l.LinkUp)
        return;
    if (!OpenPort(p, l.CurrentPort)) {
        p.main.Timer_SearchPort.setInterval(50);
        return;
    }
    p.main.Timer_SearchPort.setInterval(100);
    SendIdentify(p);
}

} // namespace

void PortOpenProblem(Program& p, int port, const std::string& advice) {
    // The port says this once per port and reason. The open that met it runs in a tick of the search or
    // the watchdog, which carries on: the box opens once that tick is over, unless the program has had
    // the port by then, when it is no longer so.
    p.MsgBoxLater(advice, MsgButtons::Ok, MsgIcon::Exclamation, "Error",
                  [&p, port, opensThen = p.link.hold.timesOpened(port)] {
                      return p.link.hold.timesOpened(port) == opensThen;
                  });
}

void WatchPort(Program& p) {
    LinkState& l = p.link;
    // A linked device keeps its port until the watchdog finds it silent, even one whose port just died;
    // while the search steps it chooses the port, and the firmware window keeps the one chosen there for
    // a boot loader that never identifies.
    if (l.LinkUp || p.main.Timer_SearchPort.isEnabled() || l.FirmwareWindowVisible)
        return;
    const long long now = p.svc.clock.steadyMs();
    SerialPort& port = p.svc.port;
    if (port.isOpen()) {
        // A port where nothing this program knows has answered, since its open or since the device
        // there fell silent, for as long as a device may take to start, or where a device of another
        // family answered, is let go, so that another program may have it.
        if (l.hold.letGoDue(now, kDeviceStartMs + kIdentifyWaitMs)) {
            port.close();
            l.hold.letGo(now);
            return;
        }
        // The monitor tick's watchdog asks who is there while it runs; a search stops it until a device
        // identifies, and then the watch asks as often itself.
        if (!p.main.Timer1.isEnabled() && l.hold.askDue(now, p.main.Timer1.interval()))
            AskWhoIsThere(p);
        return;
    }
    // A port let go, closed by a search, or an adapter still out of its socket, is tried again a second
    // after it closed at the soonest, and then at most once a second, whatever the ticks' pace.
    if (l.hold.reopenDue(now, 1000))
        OpenWatchedPort(p);
}

void Main::Timer_SearchPort_Timer() {
    LinkState& l = p_.link;
    // A reply that reached the port while the program was busy (drawing the window at start-up)
    // counts: the search must not move past a device that has answered.
    p_.svc.port.receivePending();
    bool searching = (!p_.edition.hasBootMode || Panel(3).text() != "BOOT Mode") && !l.LinkUp;
    if (!searching) {
        if (ValidPort(l.CurrentPort)) {
            if (!p_.svc.port.isOpen())
                OpenPort(p_, l.CurrentPort);
            else
                ShowPort(p_, l.CurrentPort);
            Timer_SearchPort.stop();
            if (l.Running)
                SendStartStream(p_);
            return;
        }
        ProbePort(p_);
        return;
    }

    if (l.FirstSearch) {
        l.FirstSearch = false;
        if (ValidPort(l.SavedPort)) {
            ProbePort(p_);
            return;
        }
        // A saved number outside COM1..COM32 means no saved port.
        l.CurrentPort = 0;
    }
    ClosePort(p_);
    if (l.CurrentPort < kLastPort) {
        l.CurrentPort = l.CurrentPort < 0 ? 1 : l.CurrentPort + 1;
        ProbePort(p_);
        return;
    }

    // Every port has been tried.
    Timer_SearchPort.stop();
    // The last port tried may have left a fragment in the line buffer; the last whole record is what
    // it holds from here on.
    l.LineBuf = l.RxPrevFrameText;
    Panel(1).setText("COM:??");
    Panel(1).setTooltip(""); // no port is named any more, not even the last one tried
    StopRecording(p_);
    // The port the program means to open again is opened now, and watched behind the box as behind
    // every other box: a device ready there links without waiting for OK, and keeps its recording once
    // the box is answered. The box is shown once the tick is over, so that a question the device's link
    // raises takes its turn behind it; it is no longer so once a known device has taken a port.
    OpenWatchedPort(p_);
    p_.MsgBoxLater("No device found", MsgButtons::Ok, MsgIcon::Critical, "Error",
                   [&l, heldThen = l.hold.timesHeld()] { return l.hold.timesHeld() == heldThen; });
}

void Main::SearchPort_Click() {
    LinkState& l = p_.link;
    Timer1.stop();
    Timer2.stop();
    l.FrameIdle = true;
    l.LinkUp = false;
    l.CurrentPort = 0;
    // The search ends the link as the watchdog does, and a search that finds nothing leaves a program
    // with no device: its offline choices are the user's again, whatever the monitor tick's stop.
    OfferOfflineDevices(true);
    // A search the user asks for searches: a boot loader heard before, on whatever port, does not
    // hold it. One that answers during the search announces itself again and stops it on its port.
    if (Panel(3).text() == "BOOT Mode")
        Panel(3).setText("");
    l.BootMode = false;
    l.ring.restart();
    Timer_SearchPort.setEnabled(true);
    l.LastSentRecord.clear();
}

void Main::Timer_WatchPort_Timer() {
    WatchPort(p_);
}

void Main::Identifie_Click() {
    SendIdentify(p_);
}

void Main::Boutton_Frame_Click() {
    LinkState& l = p_.link;
    if (l.Running) {
        Boutton_Frame.setCaption("Run");
        SendStopStream(p_);
        l.Running = false;
    } else {
        Boutton_Frame.setCaption("Stop");
        SendStartStream(p_);
        l.Running = true;
    }
}

void Main::Timer2_Timer() {
    LinkState& l = p_.link;
    if (l.Timer2HoldOff > 0)
        --l.Timer2HoldOff;
    else if (l.TxOn || !p_.edition.usagePollWaitsForXon)
        RequestUsageTime(p_);
}

} // namespace vx
