// The firmware update window: opening, file choice and check, boot-loader version comparison, port
// choice, closing, and the upload pump in its two modes (boot-loader update, firmware upload).
#include "service/Load_Firmware.h"

#include <algorithm>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "base/PathText.h"
#include "chart/Chart.h"
#include "link/Codec.h"
#include "link/Link.h"

namespace vx {

namespace {

const char* const kCrLf = "\r\n";
constexpr int kBootloaderVersionAddress = 0x0050;
// The boot-loader part of a file ends where the first record at program address 0x0800 begins.
const char* const kFirstApplicationRecord = ":10080000";
const char* const kBootloaderVersionRecord = ":02005000";
// The boot-loader update's progress is taken against a fixed length, not the file's.
constexpr std::size_t kBootloaderProgressBytes = 128;

const char* const kEraseWarning =
    "Flash memory will be erased and custom lookup table must be reloaded in setup window.";
const char* const kAbortText =
    "Upload aborted. Unconnect communication cable and reset the device before try "
    "again. Error Code=";

std::string FileNameOf(const std::string& path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

int Percent(std::size_t part, std::size_t whole) {
    if (whole == 0)
        return 100;
    return static_cast<int>(std::min<std::size_t>(100, part * 100 / whole));
}

} // namespace

Load_Firmware::Load_Firmware(Program& program) : p_(program) {
    window.setVisible(false);
    window.setCaption("Update Firmware");
    BoutonFile.setCaption("File");
    BoutonLoad.setCaption("Load");
    Cancel_update.setCaption("Cancel");
    Label1.setCaption("Update Bootloader");
    const char* tip =
        "check this option to update the Bootloader. Note that it is possible since 1.1 version.";
    Label1.setTooltip(tip);
    Check_BootloaderUpdate.setTooltip(tip);
    Text1.locked = true;
    Etat_load.locked = true;
    Timer1.setEnabled(false);
    Timer1.setInterval(10);
    Timer2.setEnabled(false);
    Timer2.setInterval(600);

    BoutonFile.onClick = [this] { BoutonFile_Click(); };
    BoutonLoad.onClick = [this] { BoutonLoad_Click(); };
    Cancel_update.onClick = [this] { Cancel_update_Click(); };
    PORTCOM_List.onClick = [this] { PORTCOM_List_Click(); };
    Timer1.onTick = [this] { Timer1_Timer(); };
    Timer2.onTick = [this] { Timer2_Timer(); };
    ResetControls();
}

// The controls as designed: each opening starts from them.
void Load_Firmware::ResetControls() {
    Label2.setCaption(kEraseWarning);
    Label2.setFontSize(0);
    Image1.setVisible(true);
    std::vector<std::string> ports;
    for (int n = 1; n <= kLastPort; ++n)
        ports.push_back(p_.svc.port.describe(n));
    PORTCOM_List.setItems(ports);
    PORTCOM_List.setText("COMx");
    PORTCOM_List.setVisible(false);
    PORTCOM_List.setEnabled(true);
    Text1.setTextSilently("");
    Etat_load.setTextSilently("");
    ProgressBar1.setValue(0);
    StatusBar1.setText("");
    Check_BootloaderUpdate.setValue(0);
    BoutonFile.setEnabled(true);
    Cancel_update.setEnabled(true);
}

void Load_Firmware::ShowStatus(const std::string& text) {
    p_.link.FirmwareStatusText = text;
    StatusBar1.setText(text);
}

const FirmwareEditionValues& Load_Firmware::values() const {
    return p_.edition.firmware;
}

std::string Load_Firmware::ExtensionFor(const std::string& deviceType) const {
    for (const auto& [type, extension] : values().extensions)
        if (type == deviceType)
            return extension;
    return {};
}

void Load_Firmware::Form_Load() {
    LinkState& l = p_.link;
    ResetControls();
    loaded = true;
    window.setVisible(true);
    l.FirmwareWindowVisible = true;
    // Every opening starts without a file: Load waits for one chosen in this window.
    FirmwarePath.clear();
    file_.close();
    // The main window's ticks would queue keep-alives and requests between the upload's records.
    p_.main.Timer1.stop();
    p_.main.Timer2.stop();
    Timer1.stop();
    Timer1.setInterval(10);
    window.setCaption("Update Firmware");
    Check_BootloaderUpdate.setEnabled(false);
    BoutonLoad.setEnabled(false);
    ClearLinkErrorChecks(p_);
    // The reply shows the device's boot-loader version in the status panel.
    if (l.LinkSeen && l.TxOn)
        RequestMemoryBlock(p_, kBootloaderVersionAddress, 1);
    // Only a program that knows the boot loader's own announcement shows the forced boot mode.
    if (p_.edition.hasBootMode && l.BootMode) {
        Timer2.start();
        Label2.setFontSize(8);
        Label2.setCaption(std::string("Device in boot mode because any programme memory corruption.") +
                          kCrLf + "-Unconnect the device" + kCrLf +
                          "-Select COM port if not seleted yet on status bar" + kCrLf + "-Select a file" +
                          kCrLf + "-switch on the device" + kCrLf +
                          "-Make sure QX3 is write on status bar and click load");
        ShowStatus(l.BootText);
    } else {
        Timer2.stop();
    }
    // Without a device heard, the user picks the port a device in its boot loader will answer on.
    if (values().portChoice && !l.LinkSeen) {
        PORTCOM_List.setVisible(true);
        l.TransmitWithoutLink = true;
    }
}

bool Load_Firmware::Form_Unload() {
    if (!loaded)
        return true;
    // A boot loader left with half an image may not start again: the window stays until the upload ends.
    if (pumping())
        return false;
    loaded = false;
    file_.close();
    Timer2.stop();
    p_.main.Timer1.start();
    window.setVisible(false);
    p_.link.FirmwareWindowVisible = false;
    p_.link.TransmitWithoutLink = false;
    SendIdentify(p_);
    if (p_.svc.windows)
        p_.svc.windows->close(WindowId::Firmware);
    return true;
}

void Load_Firmware::BoutonFile_Click() {
    if (pumping())
        return;
    // A device type without an extension keeps the extension and filter of the last choice.
    if (std::string extension = ExtensionFor(p_.link.identity().DeviceType); !extension.empty()) {
        lastExtension_ = extension;
        lastFilter_ = "Firmware archive (*." + extension + ")|*." + extension;
    }
    FileRequest request;
    request.title = "Open";
    request.fileName = "Default";
    request.defaultExt = lastExtension_;
    request.filter = lastFilter_;
    request.initialDir = FirmwareDir;
    // Load waits for a file chosen and checked now: a cancelled or failed choice sends nothing.
    std::optional<std::string> chosen = p_.svc.files.openFile(request);
    if (!chosen) {
        BoutonLoad.setEnabled(false);
        return;
    }
    const std::string& path = *chosen;
    // The file is read and checked whole before it replaces the previous one.
    FirmwareFile candidate;
    FirmwareFile::OpenResult opened = candidate.open(path);
    if (opened.outcome != FirmwareFile::Opened::Ok) {
        BoutonLoad.setEnabled(false);
        if (opened.outcome == FirmwareFile::Opened::CannotOpen)
            p_.MsgBox("Fail to open file " + PathToDisplay(path), MsgButtons::Ok, MsgIcon::Exclamation,
                      "Error");
        else if (opened.outcome == FirmwareFile::Opened::NotAFile)
            p_.MsgBox("Fail to open file " + PathToDisplay(path) + ": it is not a regular file",
                      MsgButtons::Ok, MsgIcon::Exclamation, "Error");
        else if (opened.outcome == FirmwareFile::Opened::TooLarge)
            p_.MsgBox("Fail to open file " + PathToDisplay(path) + ": it is too large to be a firmware file",
                      MsgButtons::Ok, MsgIcon::Exclamation, "Error");
        else
            p_.MsgBox("Invalid firmware file " + PathToDisplay(path) + " (line " +
                          std::to_string(opened.badLine) + ")",
                      MsgButtons::Ok, MsgIcon::Exclamation, "Error");
        return;
    }
    file_ = std::move(candidate);
    FirmwarePath = path;
    DirectoryOfPath(path, FirmwareDir);
    window.setCaption("Updating (" + PathToDisplay(FileNameOf(path)) + ")");
    // The first version record counts; a file without one carries no version.
    FileBootloaderVersion = 0;
    while (!file_.atEnd()) {
        UploadLine = file_.readLine();
        if (FindBootloaderVersionRecord(UploadLine))
            break;
    }
    // The upload reads the file again from its first line.
    file_.rewind();
    // A device forced into its boot loader answers before any port search opened the port.
    const LinkState& l = p_.link;
    if (p_.svc.port.isOpen() || (p_.edition.hasBootMode && l.BootText == "QX3" && l.BootMode))
        BoutonLoad.setEnabled(true);
    // The boot loader is offered for update only when the file's is newer than the device's.
    const int fileVersion = FileBootloaderVersion;
    const int deviceVersion = l.BootloaderVersion;
    Check_BootloaderUpdate.setEnabled(deviceVersion > 10 && fileVersion != 0);
    if (fileVersion == 0 || fileVersion <= deviceVersion || deviceVersion == 0) {
        Check_BootloaderUpdate.setValue(0);
        Check_BootloaderUpdate.setEnabled(false);
    } else {
        p_.MsgBox("New Bootloader version in this file (" + FormatFixedOf(fileVersion, false, 1) + " vs " +
                      FormatFixedOf(deviceVersion, false, 1) + ").",
                  MsgButtons::Ok, MsgIcon::Exclamation, "Info");
    }
}

bool Load_Firmware::FindBootloaderVersionRecord(const std::string& line) {
    if (line.find(kBootloaderVersionRecord) == std::string::npos)
        return false;
    FileBootloaderVersion = line.size() >= 11 ? HexToByte(std::string_view(line).substr(9, 2)) : 0;
    return true;
}

void Load_Firmware::PORTCOM_List_Click() {
    if (pumping())
        return;
    SerialPort& port = p_.svc.port;
    ClosePort(p_);
    const int n = PORTCOM_List.listIndex() + 1;
    p_.link.CurrentPort = n;
    if (n >= 1 && n <= kLastPort && port.open(n) == OpenResult::Ok) {
        // As the port search names it.
        p_.main.Panel(1).setText("COM:" + NumberText(n));
        p_.main.Panel(1).setTooltip(port.describe(n));
    } else {
        p_.MsgBox("Invalid COM port. Please, select valid one (use windows control panel for defined it)",
                  MsgButtons::Ok, MsgIcon::Critical, "COM port Status");
    }
}

void Load_Firmware::Timer2_Timer() {
    Image1.setVisible(!Image1.visible());
}

void Load_Firmware::Cancel_update_Click() {
    if (pumping())
        return;
    EmptyRing(p_);
    Form_Unload();
}

void Load_Firmware::Form_KeyPress(int keyCode) {
    if (keyCode != 27 || pumping())
        return;
    if (ProgressBar1.value() == 0 || ProgressBar1.value() == 100)
        Form_Unload();
}

void Load_Firmware::RequestBootLoader() {
    // Record type 0x20 at address 0x0001: restart into the boot loader.
    std::string record = ":000001" + HexByteOf(32) + HexByteOf(223);
    p_.link.LineBuf = record;
    QueueRecord(p_, record);
}

// ---- Upload ----

void Load_Firmware::BoutonLoad_Click() {
    if (pumping() || !file_.isOpen() || FirmwarePath.empty())
        return;
    LinkState& l = p_.link;
    // Only the upload's own records may reach the device from here on: the main window's tick (which
    // a time-out restarted) and its usage-time poll stop as at opening, and what they queued before
    // is dropped rather than sent to the boot loader behind the restart request.
    p_.main.Timer1.stop();
    p_.main.Timer2.stop();
    EmptyRing(p_);
    // A new upload forgets the previous one's error and time-out count.
    l.FlashErrorSeen = false;
    l.FlashErrorCode = 0;
    l.FlashConfirmationFrom = 0;
    UploadTicks = 0;
    // Every upload sends its part of the file from the first line: the device's loader starts afresh.
    file_.rewind();
    if (Check_BootloaderUpdate.checked()) {
        // A boot-loader update sends the file's records up to the first application record, no restart.
        BootloaderUpdateMode = true;
        QueueProgramArea(p_);
        UploadLine = file_.readLine();
        StartPump();
    } else {
        BootloaderUpdateMode = false;
        l.FlashUpdateDone = false;
        Cancel_update.setEnabled(false);
        if (!l.LinkSeen) {
            p_.MsgBox(values().linkOffText, MsgButtons::Ok, MsgIcon::Exclamation,
                      "Hardware Bootloader selection");
            // The device forced into its boot loader paces the upload although it never identified.
            l.TransmitWithoutLink = true;
        } else {
            // The ring paces it: a device that was heard is always asked to restart first.
            RequestBootLoader();
        }
        StartPump();
    }
    UploadChecksumSum = 0;
    answerAwaited_ = true;
}

void Load_Firmware::StartPump() {
    Timer1.start();
    BoutonFile.setEnabled(false);
    BoutonLoad.setEnabled(false);
    Cancel_update.setEnabled(false);
    PORTCOM_List.setEnabled(false);
}

void Load_Firmware::StopPump() {
    Timer1.stop();
    BoutonFile.setEnabled(true);
    BoutonLoad.setEnabled(file_.isOpen());
    Cancel_update.setEnabled(true);
    PORTCOM_List.setEnabled(true);
}

void Load_Firmware::ShowProgress(int percent) {
    ProgressBar1.setValue(percent);
    Etat_load.setText(NumberText(percent) + "%");
}

void Load_Firmware::Timer1_Timer() {
    const LinkState& l = p_.link;
    // Ticks since the last record went into the ring: the upload times out when they reach the limit.
    if (UploadTicks < values().uploadTimeoutTicks)
        ++UploadTicks;
    // Records are added only while the ring has room and the device has not asked us to wait.
    if (!QueueAlmostFull(p_) && !FirmwarePath.empty() && l.TxOn) {
        if (BootloaderUpdateMode)
            PumpBootloaderUpdate();
        else
            PumpFirmware();
    }
    if (pumping() && UploadTicks >= values().uploadTimeoutTicks)
        TimeOut();
}

void Load_Firmware::PumpBootloaderUpdate() {
    const LinkState& l = p_.link;
    if (UploadLine.find(kFirstApplicationRecord) == std::string::npos && !file_.atEnd()) {
        UploadTicks = 0;
        ShowProgress(Percent(file_.position(), kBootloaderProgressBytes));
        // A blank line is no record: nothing to send for it.
        if (!UploadLine.empty()) {
            QueueRecord(p_, UploadLine);
            Text1.appendText(UploadLine + kCrLf);
        }
        UploadLine = file_.readLine();
        return;
    }
    if (!QueueIsEmpty(p_))
        return;
    StopPump();
    ProgressBar1.setValue(100);
    Etat_load.setText("100%");
    if (l.FlashErrorSeen) {
        // The device refused part of its boot loader: the box stays checked for another try.
        p_.MsgBox(kAbortText + NumberText(l.FlashErrorCode), MsgButtons::Ok, MsgIcon::Information,
                  "Update report");
    } else {
        p_.MsgBox("Boot Update Done. Select 'LOAD' again to update now the firmware", MsgButtons::Ok,
                  MsgIcon::Information, "Message");
        Check_BootloaderUpdate.setValue(0);
    }
    file_.rewind();
    Cancel_update.setEnabled(true);
    RequestMemoryBlock(p_, kBootloaderVersionAddress, 1);
}

void Load_Firmware::PumpFirmware() {
    LinkState& l = p_.link;
    if (!file_.atEnd()) {
        if (!values().uploadingText.empty())
            ShowStatus(values().uploadingText);
        UploadTicks = 0;
        // The position is taken before the line is read.
        ShowProgress(Percent(file_.position(), file_.length()));
        UploadLine = file_.readLine();
        if (UploadLine.empty()) {
            // A blank line is no record.
        } else if (UploadLine.find(kFirmwareEndRecord) == std::string::npos) {
            UploadChecksumSum =
                (UploadChecksumSum + HexToByte(UploadLine.substr(UploadLine.size() - 2))) % 256;
            QueueRecord(p_, UploadLine);
        } else if (l.BootloaderVersion >= values().endRecordLoaderVersion) {
            // The end record's address carries the sum of every line's checksum, for the loader to compare.
            UploadLine = ":0000" + HexByteOf(UploadChecksumSum) + "01";
            UploadLine += RecordChecksum(UploadLine);
            if (QueueRecord(p_, UploadLine))
                l.FlashConfirmationFrom = l.ring.lastQueuedNumber();
            if (!values().uploadDoneText.empty())
                ShowStatus(values().uploadDoneText);
        } else {
            // An older loader takes no end record, so it has nothing to answer either.
            answerAwaited_ = false;
        }
        // Without an end record only the last line can be answered.
        if (file_.atEnd() && l.FlashConfirmationFrom == 0)
            l.FlashConfirmationFrom = l.ring.lastQueuedNumber();
        return;
    }
    if (!QueueIsEmpty(p_))
        return;
    ProgressBar1.setValue(100);
    Etat_load.setText("100%");
    if (l.FlashErrorSeen) {
        StopPump();
        p_.MsgBox(kAbortText + NumberText(l.FlashErrorCode), MsgButtons::Ok, MsgIcon::Information,
                  "Update report");
    } else if (l.FlashUpdateDone) {
        StopPump();
        p_.MsgBox("Firmware successful updated. Remember to reload lookup table. ", MsgButtons::Ok,
                  MsgIcon::Information, "Update report");
    } else if (!answerAwaited_) {
        StopPump();
    }
    // Otherwise the device has not answered yet: the tick count runs on towards the time-out.
}

void Load_Firmware::TimeOut() {
    LinkState& l = p_.link;
    // Nothing more may leave while the box is open.
    StopPump();
    p_.svc.port.clearOutput();
    l.LineBuf = l.ring.lastSent();
    EmptyRing(p_);
    p_.main.Timer1.start();
    p_.MsgBox(values().timeOutText, MsgButtons::Ok, MsgIcon::Critical, "Error");
}

} // namespace vx
