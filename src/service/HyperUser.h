// Form model of the service window: calibration, identity, link diagnostics and the service log.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "forms/Fields.h"

namespace vx {

class Program;

class HyperUser {
public:
    explicit HyperUser(Program& program);

    // Loaded at start-up and kept until exit; shown only at the Master level.
    bool loaded = false;
    bool isVisible() const { return loaded && window.visible(); }
    Control window; // the window itself: caption, visible, position
    void Form_Load();
    void Unload();

    // Appends text (callers end it with CR LF) to the log while the window is visible and the log runs.
    void AppendHyperLog(const std::string& text);

    // Service log
    TextBox W_Log;
    bool WlogRunning = true;

    // Link diagnostics
    CheckBox Check1, Check2, Check3, Check4, Check5; // Chksum, Blank, Verify, OverRun, Perte de trame
    TextBox DEBUG_TX, DEBUG_RX;
    ProgressBar BufferLevel;

    // Identity
    TextBox W_HW, W_RHW, W_SW, W_RSW, W_SN;

    // Diagnostics written by the monitor tick
    TextBox W_DIAG, CNTErrCAN;
    std::array<CheckBox, 6> DiagCan;

    // Calibration
    TextBox WDT_CNT, OffsetVgnd, OffsetVout, GainVout, VDD;
    ScrollBar Scroll_Vgnd, Scroll_OffVout, Scroll_GVout, Scroll_VDD;
    TextBox W_Tprop, W_Tprop_Sl, W_Tint, W_Tint_Sl, W_Userlevel;
    Button SendTpropInt;

    void Scroll_Vgnd_Change();
    void Scroll_VDD_Change();
    void Scroll_OffVout_Change();
    void Scroll_GVout_Change();

private:
    Program& p_;
};

} // namespace vx
