// Form model of the service window: calibration set-points, gains, identity, probe used time, the
// link and CAN diagnostics that other parts fill in, and the service log.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "forms/Fields.h"
#include "link/LinkedDevice.h"
#include "service/ServiceEditionValues.h"

namespace vx {

class Program;

class HyperUser {
public:
    explicit HyperUser(Program& program);

    ServiceEditionValues editionValues;

    // ---- Lifetime ----
    // Loaded at start-up and shown only at the Master level. Closing the window only unloads it: the
    // next loading read of its visibility (the monitor tick's) loads it again, visible. The program's
    // exit unloads it for good.
    bool loaded = false;
    bool isVisible() const { return loaded && window.visible(); }
    // The visibility as the monitor tick reads it: an unloaded window is loaded first (and so shown),
    // unless the program has ended it.
    bool Visible();
    void Show(); // loads first when needed
    void Hide(); // loads first when needed, so that the next loading read finds it hidden
    void Form_Load();
    void Form_Unload();                        // the close box and "&Exit"
    void UnloadForGood();                      // the program's exit
    Control window;                            // caption, visible
    static constexpr int kDesignWidth = 13500; // twips
    static constexpr int kDesignHeight = 9600;

    // ---- File menu: only "&Exit" acts ----
    MenuItem mnuFile, mnuOpen, mnuSave, mnuSaveAs, Exit;
    void Exit_Click();

    // ---- Calibration: the text of each field carries its label as the caption ----
    TextBox GainVout, OffsetVout, OffsetVgnd, VDD;
    ScrollBar Scroll_GVout, Scroll_OffVout, Scroll_Vgnd, Scroll_VDD;
    Button SendGVout, SendOffVout, SendVgnd, SendVDD, Set100mV, Set4500mV;
    TextBox W_Tprop, W_Tprop_Sl, W_Tint, W_Tint_Sl;
    Button SendTpropInt;
    TextBox SeuilG, SeuilD, SIteration;

    // Enter (key code 13) and leaving the field check the entry.
    void GainVout_KeyPress(int key);
    void GainVout_Validate();
    void OffsetVout_KeyPress(int key);
    void OffsetVout_Validate();
    void OffsetVgnd_KeyPress(int key);
    void OffsetVgnd_Validate();
    void VDD_KeyPress(int key);
    void VDD_Validate();
    void W_Tprop_KeyPress(int key);
    void W_Tprop_Validate();
    void W_Tprop_Sl_KeyPress(int key);
    void W_Tprop_Sl_Validate();
    void W_Tint_KeyPress(int key);
    void W_Tint_Validate();
    void W_Tint_Sl_KeyPress(int key);
    void W_Tint_Sl_Validate();

    void Scroll_GVout_Change();
    void Scroll_OffVout_Change();
    void Scroll_Vgnd_Change();
    void Scroll_VDD_Change();

    void SendGVout_Click();
    void SendOffVout_Click();
    void SendVgnd_Click();
    void SendVDD_Click();
    void Set100mV_Click();
    void Set4500mV_Click();
    void SendTpropInt_Click();

    // The Vs offset of the older devices; their window shows these in place of the output gain and
    // offset.
    TextBox OffsetVs;
    ScrollBar Scroll_Vs; // stands at minus the offset
    Button SendVs;
    void OffsetVs_KeyPress(int key);
    void OffsetVs_Validate();
    void Scroll_Vs_Change();
    void SendVs_Click();

    // Mouse buttons as the window system numbers them.
    static constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
    void SeuilG_MouseDown(int button, int shift, int x, int y);
    void SeuilD_MouseDown(int button, int shift, int x, int y);
    void SIteration_MouseDown(int button, int shift, int x, int y);

    // ---- Identity and the user level kept in the device ----
    TextBox W_HW, W_RHW, W_SW, W_RSW, W_SN;
    Button Send2;
    TextBox W_Userlevel;
    Button SendUser;
    void W_HW_KeyPress(int key);
    void W_HW_Validate();
    void W_RHW_KeyPress(int key);
    void W_RHW_Validate();
    void W_SW_KeyPress(int key);
    void W_SW_Validate();
    void W_RSW_KeyPress(int key);
    void W_RSW_Validate();
    void W_SN_KeyPress(int key);
    void W_SN_Validate();
    void Send2_Click();
    void SendUser_Click();
    // The identity the fields hold, which "Send HW SW S/N" writes to the device: the linked device's
    // as it identified, then what was typed and taken in the fields. Typing changes only this, never
    // the linked device's own identity.
    const DeviceIdentity& IdentityToSend() const { return identity_; }
    // A device identified: the fields' identity starts again from its own, and the fields show it.
    void TakeIdentity(const DeviceIdentity& device);

    // ---- Probe used time ----
    Frame Time_setup;
    TextBox Set_Time; // "hhhh:mm:ss"; unfilled places show the prompt character "_"
    Button Send_Time;
    void Send_Time_Click();
    void Set_Time_ValidationError(); // the time box refused a typed character

    // ---- Read all and the watchdog counter ----
    Button Read_All;
    TextBox WDT_CNT;
    void Read_All_Click();

    // ---- Diagnostics that the receiver, the ring and the monitor tick fill ----
    TextBox DEBUG_RX, DEBUG_TX;
    ProgressBar BufferLevel;
    TextBox W_DIAG, CNTErrCAN;
    std::array<CheckBox, 6> DiagCan;
    CheckBox Check1, Check2, Check3, Check4, Check5; // Chksum, Blank, Verify, OverRun, Perte de trame

    // ---- Service log ----
    TextBox W_Log;
    bool WlogRunning = true;
    Button StartWlog, StopWlog, ClearWlog;
    // Appends text (callers end it with CR LF) while the window is visible and the log runs. The log
    // keeps its newest lines: past kLogMaxLines it drops its oldest down to kLogKeepLines at once, so
    // that an append costs only its own text almost every time.
    void AppendHyperLog(const std::string& text);
    static constexpr size_t kLogMaxLines = 5000;
    static constexpr size_t kLogKeepLines = 4000;
    void StartWlog_Click();
    void StopWlog_Click();
    void ClearWlog_Click();

private:
    struct CalibrationField;
    struct IdentityField;
    void CheckCalibration(const CalibrationField& f);
    void CheckIdentity(const IdentityField& f);
    void SendThreshold(TextBox& field, int address);
    void ResetControls();

    Program& p_;
    DeviceIdentity identity_;
    bool ended_ = false;
    bool timeBoxOpen_ = false;
    // Lines in the log, kept as texts are appended; unknown after the text was replaced.
    size_t logLines_ = 0;
    bool logLinesKnown_ = false;
    bool appending_ = false;
};

// Whether every one of the fields shows a number: an identity send sends what the window shows, and
// nothing while a field it sends is blank (the window loaded again, no device identified since).
bool ShowNumbers(std::initializer_list<const TextBox*> fields);

// The third-generation program's "Send HW SW S/N": serial at 0x0E, hardware version at 0x0C, only
// with the port open.
void WriteIdentityThirdGeneration(Program& p);
// "Send HW SW S/N" queued `sent` for the linked device: when it identifies so, it is still the same
// device for whatever holds its values.
void RenameLinkedDevice(Program& p, const DeviceIdentity& sent);

} // namespace vx
