// Form model of the firmware update window: choosing and checking a firmware file, the boot-loader
// version comparison, the COM port choice without a link, and the 10 ms pump that uploads the file
// through the transmit ring at the device's pace.
#pragma once

#include <string>

#include "forms/Fields.h"
#include "service/FirmwareEditionValues.h"
#include "service/FirmwareFile.h"

namespace vx {

class Program;

class Load_Firmware {
public:
    explicit Load_Firmware(Program& program);
    Load_Firmware(const Load_Firmware&) = delete;
    Load_Firmware& operator=(const Load_Firmware&) = delete;

    // Loaded afresh at each opening, unloaded at closing.
    bool loaded = false;
    bool isVisible() const { return loaded && window.visible(); }
    Control window; // caption, visible

    Button BoutonFile;    // "File"
    Button BoutonLoad;    // "Load"
    Button Cancel_update; // "Cancel"
    CheckBox Check_BootloaderUpdate;
    Label Label1;         // "Update Bootloader", the check box's label
    Label Label2;         // the erase warning, or the forced-boot instructions
    Control Image1;       // the warning picture; blinks in forced boot mode
    ListBox PORTCOM_List; // COM port choice when the window opens without a link
    TextBox Text1;        // lines sent during a boot-loader update
    TextBox Etat_load;    // progress as text
    ProgressBar ProgressBar1;
    StatusPanel StatusBar1; // boot text, boot-loader version, upload state
    TimerField Timer1;      // upload pump, 10 ms
    TimerField Timer2;      // blink of Image1, 600 ms

    // Window state kept from one opening to the next.
    int UploadTicks = 0;
    std::string UploadLine;
    bool BootloaderUpdateMode = false;

    // Program-wide firmware state.
    std::string FirmwarePath; // the chosen, checked file; empty until one is chosen in this window
    std::string FirmwareDir;  // the dialog's start folder: the folder of the last file opened
    int FileBootloaderVersion = 0;
    int UploadChecksumSum = 0;

    void Form_Load();
    // False when the window may not close now (an upload is running).
    bool Form_Unload();
    void BoutonFile_Click();
    void BoutonLoad_Click();
    void Cancel_update_Click();
    void Form_KeyPress(int keyCode);
    void PORTCOM_List_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    void RequestBootLoader();
    bool FindBootloaderVersionRecord(const std::string& line);

    // The status panel, also written by the receiver (boot text) and the memory-block decoder
    // (boot-loader version) while the window is visible.
    void ShowStatus(const std::string& text);

    // An upload runs: the window refuses to close and to start another.
    bool pumping() const { return Timer1.isEnabled(); }
    const FirmwareFile& file() const { return file_; }

private:
    void ResetControls();
    void StartPump();
    void StopPump();
    void PumpBootloaderUpdate();
    void PumpFirmware();
    void ShowProgress(int percent);
    void TimeOut();
    std::string ExtensionFor(const std::string& deviceType) const;
    const FirmwareEditionValues& values() const;

    Program& p_;
    FirmwareFile file_;
    std::string lastExtension_, lastFilter_;
    // The firmware upload sent the end record: the device's loader will answer it.
    bool answerAwaited_ = true;
};

} // namespace vx
