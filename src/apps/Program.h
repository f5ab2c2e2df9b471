// The whole program without a screen: the edition, the platform services, the program-wide state
// of every subsystem and the window models. The skin and the tests build one of these.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "apps/Edition.h"
#include "chart/ChartState.h"
#include "config/ConfigState.h"
#include "link/LinkState.h"
#include "main/Main.h"
#include "platform/Clock.h"
#include "platform/DeferredCalls.h"
#include "platform/Prompter.h"
#include "platform/SerialPort.h"
#include "platform/WindowHost.h"
#include "service/HyperUser.h"
#include "service/Load_Firmware.h"
#include "setup/VexiSetup.h"

namespace vx {

struct Services {
    SerialPort& port;
    Prompter& prompter;
    FileDialogs& files;
    ColourDialog& colours;
    const Clock& clock;
    DeferredCalls& deferred;
    WindowHost* windows = nullptr; // none in headless runs that do not care about windows
};

// Values that several subsystems read and write.
struct SharedState {
    int UserLevel = 1;
    std::vector<std::string> LevelNames{"?", "Basic", "Normal", "Expert", "Master"};
    double StoichRatio = 14.57;
    // The fuel's hydrogen-to-carbon ratio, which only the second-generation program keeps in its
    // settings file and nothing else reads.
    double HCRatio = 2.0;
    bool SetupOpen = false;
    bool SetupModified = false;
    std::string MsgBoxAnswer;
    std::string AppPath;
    std::string SetupFilePath = "Default.VXP";
    // The last read of SetupFilePath took in less than the whole file (it stopped at a line, the file
    // may be cut, or it held no setup line): a plain Save would replace it with less than it held.
    bool SetupFileIncomplete = false;
    std::string SetupDir;
    std::string DataDir;
    int CanChannelCount = 4;
    int CanOscillatorMHz = 40;
    // The device's user code id (a 16-bit value), which the level-code check is keyed on.
    int UserCodeId = 0;
};

class Program {
public:
    Program(const Edition& edition, Services services);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const Edition& edition;
    Services svc;

    SharedState shared;
    LinkState link;
    ConfigState config;
    ChartState chart;

    Main main;
    HyperUser hyper;
    VexiSetup setup;
    Load_Firmware firmware;

    // Shows a message box, stores its answer's code in MsgBoxAnswer ("1" OK, "2" Cancel, "6" Yes,
    // "7" No) and returns it. A box given no title shows the program's title.
    // A box is of the kind its title names. One that a received byte opens (see DeviceDriven) is not
    // stacked on an open box of its kind: its text goes to the log, and it is answered as if closed
    // without a choice (OK, No, Cancel, Abort), which is both returned and kept in MsgBoxAnswer.
    MsgAnswer MsgBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                     MsgIcon icon = MsgIcon::None, const std::string& title = {});
    // A box that something outside the user's hands opens (a received byte, a failing port): while a
    // box of the same kind is open, a second one is not stacked on it; its text goes to the log,
    // nothing is returned, and MsgBoxAnswer keeps the answer of a box closed without a choice.
    std::optional<MsgAnswer> MsgBoxOfKind(const std::string& kind, const std::string& text,
                                          MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                                          const std::string& title = {});
    // Whether what a box raised for later says is still so when its turn comes.
    using StillSo = std::function<bool()>;
    // A box that work in a timer's tick or inside a port's call raises: shown once control is back in
    // the event loop, so that the work goes on while it is open. Such boxes come one after another, in
    // the order they were raised, never stacked on each other. Whoever raises one says what keeps it
    // true; a box that is no longer so when its turn comes is not shown (its text goes to the log), and
    // counts as closed without a choice.
    void MsgBoxLater(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                     StillSo stillSo);
    // The same for a box of a kind (as MsgBoxOfKind): while one of its kind is open or waiting to be
    // shown, another is not added; its text goes to the log. One raised while another waits leaves the
    // waiting one to stand for it, so that box is shown while this one is still so.
    void MsgBoxOfKindLater(const std::string& kind, const std::string& text, MsgButtons buttons, MsgIcon icon,
                           const std::string& title, StillSo stillSo);
    // Questions that such work raises (they may ask more than one box, or none) take their turn among
    // those boxes in the same way: run once control is back in the event loop and no box raised before
    // them is open, so they never stand over one the user has not answered yet.
    void AskLater(std::function<void()> ask);
    bool BoxOfKindOpen(const std::string& kind) const { return openKinds_.count(kind) != 0; }
    // Whether what runs now was set off by a received byte (see DeviceDriven).
    bool IsDeviceDriven() const { return deviceDriven_ > 0; }

    // While one lives, the boxes opened are the device's doing, not the user's: the receiver holds one
    // for each byte it handles, through every rule that byte sets off.
    class DeviceDriven {
    public:
        explicit DeviceDriven(Program& p) : p_(p) { ++p_.deviceDriven_; }
        ~DeviceDriven() { --p_.deviceDriven_; }
        DeviceDriven(const DeviceDriven&) = delete;
        DeviceDriven& operator=(const DeviceDriven&) = delete;

    private:
        Program& p_;
    };

private:
    MsgAnswer ShowBox(const std::string& kind, const std::string& text, MsgButtons buttons, MsgIcon icon,
                      const std::string& title);
    MsgAnswer HoldBack(const std::string& text, MsgButtons buttons);
    MsgAnswer CloseUnshown(const std::string& why, const std::string& text, MsgButtons buttons);
    MsgAnswer KeepAnswer(MsgAnswer a);
    void ShowLaterBoxes();

    // A box of a kind may be open more than once: the user's own boxes are never held back.
    std::multiset<std::string> openKinds_;
    int deviceDriven_ = 0;
    struct LaterBox {
        std::string kind; // empty: a box of no kind of its own, shown whatever is open
        MessageRequest request;
        StillSo stillSo;
        std::function<void()> ask; // set: a question of its own in place of the request
    };
    std::deque<LaterBox> laterBoxes_;
    bool showingLaterBoxes_ = false;
};

} // namespace vx
