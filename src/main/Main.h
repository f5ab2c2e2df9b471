// Form model of the main window: live panel, lamps, menus, toolbar, status bar, timers, and the
// geometry of the panel in the window's logical units.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "forms/Fields.h"
#include "main/About.h"
#include "main/Saisie_Code.h"
#include "platform/WindowHost.h"

namespace vx {

class Program;

// A picture area that shows one text drawn in one colour: a value display or a lamp. Every clear
// and draw counts, so that a caller can see what was redrawn.
class Picture : public Control {
public:
    const std::string& drawnText() const { return text_; }
    Colour textColour() const { return textColour_; }
    unsigned drawCount() const { return draws_; }
    // Clears the picture and draws the text once, centred horizontally (and vertically for the
    // displays; lamps draw at a fixed height).
    void redraw(std::string text, Colour colour) {
        text_ = std::move(text);
        textColour_ = colour;
        ++draws_;
        notify();
    }
    double scaleWidth = 0; // drawing width in its own units, kept equal to the width by the layout

private:
    std::string text_;
    Colour textColour_ = 0;
    unsigned draws_ = 0;
};

// A position and size in the main window's logical units.
struct UnitRect {
    double left = 0, top = 0, width = 0, height = 0;
};

// Where the program's exit stands. It begins with its closing questions, and the samples the first one
// asks about are its own from then on: nothing a device sends meanwhile starts a recording or asks
// about them. A save chosen there that did not happen takes the program back to running with its data;
// otherwise the exit ends, once.
class ExitProgress {
public:
    bool begun() const { return stage_ != Stage::Running; }
    bool ended() const { return stage_ == Stage::Ended; }
    void Begin() { stage_ = Stage::Asking; }
    void GiveUp() { stage_ = Stage::Running; }
    void End() { stage_ = Stage::Ended; }

private:
    enum class Stage { Running, Asking, Ended };
    Stage stage_ = Stage::Running;
};

class Main {
public:
    explicit Main(Program& program);
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    Control window; // caption, size

    // Status bar panels 1..8: port, link, device identity, user level, usage time, memory, date, time.
    std::array<StatusPanel, 8> StatusBar1;
    StatusPanel& Panel(int n) { return StatusBar1[static_cast<size_t>(n - 1)]; }
    Control StatusBarArea; // the bar itself, docked at the bottom (its height enters the layout)

    TimerField Timer1;           // monitor tick, 330 ms
    TimerField Timer2;           // usage-time poll, 1000 ms
    TimerField Timer_SearchPort; // COM-port search, 50..500 ms
    TimerField Timer_WatchPort;  // watch of the port the program means to open again

    // File menu
    MenuItem MenuFile;
    MenuItem DataNew, DataOpen, DataSave, DataSaveAs;
    MenuItem Vexilo_OffLine, Kalto_OffLine, GRV_OffLine;
    MenuItem Exit;
    // Tools menu
    MenuItem MenuTools;
    MenuItem MenuSetup;
    MenuItem Niveau;
    MenuItem NiveauBasic, NiveauNormal, NiveauExpert, NiveauHyperUser;
    MenuItem Firmware;
    // About menu (no items)
    MenuItem About;

    // Toolbar1: eight buttons, 1-based as the window counts them. image() is the index in the image
    // list ListImageToolBarre (0: none); a record button shows image()+1 while disabled.
    std::array<ToolbarButton, 8> Toolbar1;
    ToolbarButton& ToolbarButtonAt(int n) { return Toolbar1[static_cast<size_t>(n - 1)]; }
    ToolbarButton* ToolbarKey(const std::string& key);
    Control ToolbarArea;

    // Live panel: display slots 0..17 (0..3 large, 4..12 medium, 13..17 small: CAN channels 1..5).
    std::array<Picture, 18> Display;
    std::array<Label, 18> DisplayLabel;
    // Diagnostic lamps 0..8: the red picture lies over the green one; exactly one of each pair shows.
    std::array<Picture, 9> Alarme_DiagRouge;
    std::array<Picture, 9> Alarme_DiagVert;

    Button SearchPort;
    Button Identifie;
    Button Boutton_Frame;

    // Chart controls: main-trace choice, extra traces, cursor values, time base.
    std::array<OptionButton, 5> OptionChOscillo;
    OptionGroup OptionChOscilloGroup;
    std::array<CheckBox, 5> ShowCanal;
    std::array<Label, 10> ValCurseur;
    Label WCuseur;
    ListBox TimeBase;
    Control Oscillo;   // the chart's picture area
    Control Ctrl_Zoom; // zoom strip under the chart

    // Quick-setting lists of the CAN display.
    ListBox Combo_Channel;
    ListBox Combo_TypeCarburant;
    ListBox Combo_Luminosité;

    // Monitor-tick state.
    std::array<std::string, 19> DisplayText;
    bool RefreshAll = false;
    std::vector<std::string> DiagNamesOk;
    std::vector<std::string> DiagNamesErr;

    // Level menu choice read by the level-code dialog.
    int RequestedLevel = 0;

    // The dialogs this window opens: the level-code dialog and the About box.
    Saisie_Code SaisieCode;
    vx::About F_About;

    // Window geometry. The third-generation program declared the client area 1024 by 800 units when
    // it started, the second-generation one keeps twips; a unit keeps the size on screen it had
    // then, so W and H follow the window.
    bool minimised = false;
    double outerWidthPx = 0, outerHeightPx = 0;   // the window's outer size in pixels
    double clientWidthPx = 0, clientHeightPx = 0; // its client area in pixels
    double unitsPerPixelX = 0, unitsPerPixelY = 0;
    // The layout's margins are sized for the 1024 by 800 scale: one of its units in the window's
    // units, so that a window kept in twips shows the same gaps.
    double marginUnitX = 1, marginUnitY = 1;
    double twipsPerPixel = 15;
    double frameWidthPx = 0, frameHeightPx = 0; // outer size minus client size
    int minWidthPx = 800, minHeightPx = 600;    // the edition's, set at start-up
    int screenHeightPx = 0;                     // the screen's available height; 0 while not known
    UnitRect& Geometry(const Control& c) { return geometry_[&c]; }
    // The least outer height in pixels: the design minimum, raised to what shows every CAN slot.
    int MinOuterHeightPx();
    // Converts the unit geometry of every placed control to pixels on the controls.
    void ApplyGeometry();
    // Set by the skin: the window's outer size must change to this many pixels.
    std::function<void(int, int)> onResizeRequest;

    // Start-up and exit
    void Form_Load();
    // False when the user's own answer stops the exit: a save chosen at a closing question that did
    // not happen (cancelled or failed). The program then stays as it was, with its data.
    bool Form_Unload();

    // Timers and link buttons
    void Timer1_Timer();
    void Timer2_Timer();           // usage-time poll (link)
    void Timer_SearchPort_Timer(); // port search (link)
    void Timer_WatchPort_Timer();  // watch of the port (link)
    void SearchPort_Click();       // (link)

    // Panel and layout
    // The caption of display slot 0..12 as the window is designed.
    static const char* DesignCaption(size_t slot);
    void ConfigurePanelForDevice();
    void Form_Resize();
    void UpdateAfLabel();
    void ApplyUserLevel();
    // Called by the skin when the window's size or state changes.
    void WindowResized(double outerWidthPixels, double outerHeightPixels, double clientWidthPixels,
                       double clientHeightPixels, bool isMinimised);

    // Settings file
    void LoadSettings();
    void SaveSettings();

    // Menus and toolbar
    // The offline device choices are for a program with no device: while one is linked the type is
    // the one it said, and none of them can be chosen.
    void OfferOfflineDevices(bool offered);
    void Vexilo_OffLine_Click();
    void Kalto_OffLine_Click();
    void GRV_OffLine_Click();
    void Exit_Click();
    void MenuSetup_Click();
    void Firmware_Click();
    void NiveauBasic_Click();
    void NiveauExpert_Click();
    void NiveauHyperUser_Click();
    void About_Click();
    void Toolbar1_ButtonClick(ToolbarButton& button);
    void Combo_Channel_Click();
    void Combo_Luminosité_Click();
    void Combo_TypeCarburant_Click();

    // Chart, recording and data-file handlers (defined with the chart).
    void DataNew_Click();
    void DataOpen_Click();
    void DataSave_Click();
    // True when the samples were written.
    bool DataSaveAs_Click();
    void OptionChOscillo_Click(int index);
    void ShowCanal_Click(int index);
    void TimeBase_Click();
    void TimeBase_Validate();
    void Oscillo_MouseDown(int button, double x, double y);
    void Oscillo_MouseMove(int button, double x, double y);
    void Oscillo_MouseUp(int button, double x, double y);
    // Frame streaming switch and identify button (defined with the link).
    void Boutton_Frame_Click();
    void Identifie_Click();

    // Status panels 7 and 8: today's date and the time of day, from the program's clock.
    void UpdateClockPanels();

    // Set by the skin to close the main window (File > Exit); the close runs Form_Unload.
    std::function<void()> onCloseRequest;
    bool unloaded() const { return exit_.ended(); }
    // From the exit's first question on, and after it.
    bool exitBegun() const { return exit_.begun(); }

private:
    void SetDesignGeometry();
    // Stacks the CAN slots from the chart's top, shrunk where the window is too low for them.
    void PlaceSlotColumn();
    void RequestOuterSize(double widthPx, double heightPx);
    void SetOuterSize(double widthPx, double heightPx);
    void ShowParsedChannel(int channel);
    void ChooseOfflineDevice(MenuItem& item, const std::string& deviceType);
    void ShowWindow(WindowId id, bool modal);
    void WriteQuickSetting(int address, int byte);
    void ChooseLevel(int level);
    void FormatDisplayFields(std::array<bool, 19>& changed);

    Program& p_;
    std::unordered_map<const Control*, UnitRect> geometry_;
    ExitProgress exit_;
    // The CAN slots' designed heights, which the slot column keeps whenever the window has room.
    static constexpr double kSlots = 5;
    double slotDisplayHeight_ = 0, slotCaptionHeight_ = 0;
    // The A/F slot's caption follows the stoichiometric ratio of the settings, whatever the device.
    std::string afCaption_ = DesignCaption(4);
    // Whether the panel, as dressed now, shows the A/F in slot 4: the drain tool shows a quantity of
    // its own there, which no ratio names.
    bool afSlot_ = true;
};

// Splits a list of names at ","; an empty name stays an empty entry.
std::vector<std::string> SplitNames(const std::string& text);

// " 1h  2mn  5s": the device's usage time as status panel 5 shows it.
std::string FormatDuration(long seconds);

} // namespace vx
