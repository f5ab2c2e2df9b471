// Main window model: the controls as the window is designed, start-up and exit, the menus, the
// toolbar, the quick settings of the CAN display and the user levels.
#include "main/Main.h"

#include <algorithm>
#include <filesystem>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "chart/Chart.h"
#include "config/ChannelTable.h"
#include "link/Link.h"

namespace vx {

namespace {

// The window was designed on a client area of 14025 by 11160 twips, which the third-generation
// start-up declares to be 1024 by 800 units; the second-generation one keeps twips.
constexpr double kDesignClientTwipsW = 14025;
constexpr double kDesignClientTwipsH = 11160;
constexpr double kTwipsPerPixel = 15;

const char* const kInitialSlotCaptions[13] = {"Vout (mV)",
                                              "Richness",
                                              "Lambda",
                                              "O2 (%)",
                                              "A/F",
                                              "Probe T (\xBA"
                                              "C)",
                                              "Int. T (\xBA"
                                              "C)",
                                              "V Bat (V)",
                                              "V Heat (V)",
                                              "PWM (%)",
                                              "Vgnd (mV)",
                                              "Vs (mV)",
                                              "Slew Rate"};

} // namespace

const char* Main::DesignCaption(size_t slot) {
    return slot < 13 ? kInitialSlotCaptions[slot] : "";
}

std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

Main::Main(Program& program) : SaisieCode(program), F_About(program), p_(program) {
    Timer1.setInterval(330);
    Timer2.setInterval(1000);
    Timer_SearchPort.setInterval(50);
    Timer_WatchPort.setInterval(kWatchTickMs);
    Timer1.onTick = [this] { Timer1_Timer(); };
    Timer2.onTick = [this] { Timer2_Timer(); };
    Timer_SearchPort.onTick = [this] { Timer_SearchPort_Timer(); };
    Timer_WatchPort.onTick = [this] { Timer_WatchPort_Timer(); };
    // Timer1 and the port's watch run from the window's design on; the other two wait for start-up and
    // the link.
    Timer2.setEnabled(false);
    Timer_SearchPort.setEnabled(false);

    const char* panelKeys[8] = {"COM",  "Link",        "Ident", "User Level",
                                "Time", "Data Memory", "Date",  "Time of day"};
    for (int n = 1; n <= 8; ++n)
        Panel(n).setTooltip(panelKeys[n - 1]);
    Panel(1).setText("COM:??");
    Panel(2).setText("Link OFF");

    // Menus
    MenuFile.setCaption("&File");
    DataNew.setCaption("&New");
    DataOpen.setCaption("&Open");
    DataSave.setCaption("&Save");
    DataSaveAs.setCaption("&Save As");
    Vexilo_OffLine.setCaption("&Vexilo");
    Kalto_OffLine.setCaption("&Kalto");
    GRV_OffLine.setCaption("&GRV");
    bool offlineItems = p_.edition.offlineDeviceItems;
    for (MenuItem* m : {&Vexilo_OffLine, &Kalto_OffLine, &GRV_OffLine})
        m->setVisible(offlineItems);
    Exit.setCaption("&Exit");
    MenuTools.setCaption("&Tools");
    MenuSetup.setCaption("&Setup");
    Niveau.setCaption("&Level");
    NiveauBasic.setCaption("&Basic");
    NiveauNormal.setCaption("&Normal");
    NiveauNormal.setVisible(false);
    NiveauNormal.setEnabled(false);
    NiveauExpert.setCaption("&Expert");
    NiveauHyperUser.setCaption("&Master");
    Firmware.setCaption("&Firmware");
    About.setCaption("&About");

    Vexilo_OffLine.onClick = [this] { Vexilo_OffLine_Click(); };
    Kalto_OffLine.onClick = [this] { Kalto_OffLine_Click(); };
    GRV_OffLine.onClick = [this] { GRV_OffLine_Click(); };
    Exit.onClick = [this] { Exit_Click(); };
    MenuSetup.onClick = [this] { MenuSetup_Click(); };
    Firmware.onClick = [this] { Firmware_Click(); };
    NiveauBasic.onClick = [this] { NiveauBasic_Click(); };
    NiveauExpert.onClick = [this] { NiveauExpert_Click(); };
    NiveauHyperUser.onClick = [this] { NiveauHyperUser_Click(); };
    About.onClick = [this] { About_Click(); };

    // Toolbar: key, tool tip, image (0: none)
    struct Tool {
        const char* key;
        const char* tip;
        int image;
    };
    const Tool tools[8] = {{"Open", "Open", 1},
                           {"Save", "Save", 2},
                           {"Setup", "Setup", 3},
                           {"Load_Firmware", "Load Firmware", 4},
                           {"", "", 0},
                           {"Start_Record", "Start Record", 5},
                           {"Pause_Record", "Pause Record", 7},
                           {"Stop_Record", "Stop Record", 9}};
    for (int n = 1; n <= 8; ++n) {
        ToolbarButton& b = ToolbarButtonAt(n);
        b.key = tools[n - 1].key;
        b.setTooltip(tools[n - 1].tip);
        b.setImage(tools[n - 1].image);
        b.onClick = [this, &b] { Toolbar1_ButtonClick(b); };
    }

    // Live panel
    for (int k = 0; k < 18; ++k) {
        Display[static_cast<size_t>(k)].setBackColour(colours::Black);
        DisplayLabel[static_cast<size_t>(k)].setBackColour(colours::Black);
        DisplayLabel[static_cast<size_t>(k)].setForeColour(Bgr(240, 0, 0));
        if (k < 13)
            DisplayLabel[static_cast<size_t>(k)].setCaption(kInitialSlotCaptions[k]);
    }
    DisplayLabel[0].setTooltip("Output voltage on analogique out");
    DiagNamesOk = SplitNames("Warm Up,Open Circuit,Short Circuit,Probe Temp.,Power GND,Vgnd,VBat,Vs,CAN ok");
    DiagNamesErr =
        SplitNames("Warm Up,Open Circuit,Short Circuit,Probe Temp.,Power GND,Vgnd,VBat,Vs,CAN Err");
    const char* const initialLampHelp[9] = {"Probe is warming",
                                            "Probe unconnected or probe heater out of order",
                                            "Short circuit detected on heater wire",
                                            "Probe temperature <600\xBA"
                                            "C. standard value is 780\xBA"
                                            "C",
                                            "Power GND wire could be unconnect and put to high level on Pgnd",
                                            "Virtual ground must be closed to 2500mV",
                                            "Vbat must be higher than 6.5V",
                                            "Vs have to be very closed to 450mV",
                                            "CAN error. Check cables or CAN configuration"};
    for (int i = 0; i < 9; ++i) {
        Alarme_DiagVert[static_cast<size_t>(i)].setBackColour(Bgr(0, 255, 0));
        Alarme_DiagRouge[static_cast<size_t>(i)].setBackColour(Bgr(255, 0, 0));
        Alarme_DiagRouge[static_cast<size_t>(i)].setVisible(false);
        Alarme_DiagRouge[static_cast<size_t>(i)].setTooltip(initialLampHelp[i]);
    }
    SearchPort.setCaption("Search Vexilo");
    Identifie.setCaption("Vexilo info");
    Boutton_Frame.setCaption("Frame");
    SearchPort.onClick = [this] { SearchPort_Click(); };
    Identifie.onClick = [this] { Identifie_Click(); };
    Boutton_Frame.onClick = [this] { Boutton_Frame_Click(); };

    for (int k = 0; k < 5; ++k) {
        OptionChOscillo[static_cast<size_t>(k)].join(OptionChOscilloGroup);
        OptionChOscillo[static_cast<size_t>(k)].setBackColour(colours::Black);
        ShowCanal[static_cast<size_t>(k)].setBackColour(colours::Black);
    }
    for (Label& v : ValCurseur) {
        v.setBackColour(colours::Black);
        v.setForeColour(colours::White);
    }
    WCuseur.setBackColour(colours::Black);
    WCuseur.setForeColour(colours::White);

    TimeBase.setItems(TimeBaseTexts());
    TimeBase.setText("TimeBase");

    Combo_Channel.setItems({"Richness", "Lambda", "O2", "A/F", "mV", "Analog Input (Ch5)", "Channel 1",
                            "Channel 2", "Channel 3", "Channel 4", "Ubat", "Used Time"});
    Combo_Luminosité.setItems({"Auto", "25%", "50%", "75%", "100%"});
    Combo_TypeCarburant.setItems({"Gasoline", "Diesel"});
    Combo_Channel.onClick = [this] { Combo_Channel_Click(); };
    Combo_Luminosité.onClick = [this] { Combo_Luminosité_Click(); };
    Combo_TypeCarburant.onClick = [this] { Combo_TypeCarburant_Click(); };

    // A stored channel definition of channels 1 to 5 shows on its caption box and trace check box.
    p_.config.onChannelParsed = [this](int channel) { ShowParsedChannel(channel); };

    window.setCaption(p_.edition.caption());
    minWidthPx = p_.edition.minWindowWidthPx;
    minHeightPx = p_.edition.minWindowHeightPx;
    SetDesignGeometry();
    // The chart's controls (trace choice, time base, data-file items) get their handlers there.
    ConnectChartControls(p_);
}

void Main::ShowParsedChannel(int channel) {
    if (channel < 1 || channel > 5)
        return;
    const ChannelRecord& ch = p_.config.ChannelTable[static_cast<size_t>(channel)];
    ShowCanal[static_cast<size_t>(channel - 1)].setValue(ch.Show ? 1 : 0);
    Label& caption = DisplayLabel[static_cast<size_t>(channel + 12)];
    caption.setForeColour(static_cast<Colour>(ch.Colour & 0xFFFFFF));
    caption.setCaption(ch.Name);
    std::string tip = FormatChannelTooltip(p_, channel);
    caption.setTooltip(tip);
    if (channel == 5) {
        DisplayLabel[8].setCaption(ch.Name);
        DisplayLabel[8].setTooltip(tip);
    }
}

ToolbarButton* Main::ToolbarKey(const std::string& key) {
    for (ToolbarButton& b : Toolbar1)
        if (!key.empty() && b.key == key)
            return &b;
    return nullptr;
}

void Main::SetDesignGeometry() {
    // Units per twip.
    const bool scaled = p_.edition.mainWindowLogicalScale;
    const double unitsX = scaled ? 1024.0 / kDesignClientTwipsW : 1.0;
    const double unitsY = scaled ? 800.0 / kDesignClientTwipsH : 1.0;
    unitsPerPixelX = kTwipsPerPixel * unitsX;
    unitsPerPixelY = kTwipsPerPixel * unitsY;
    marginUnitX = unitsX * kDesignClientTwipsW / 1024.0;
    marginUnitY = unitsY * kDesignClientTwipsH / 800.0;
    clientWidthPx = kDesignClientTwipsW / kTwipsPerPixel;
    clientHeightPx = kDesignClientTwipsH / kTwipsPerPixel;
    outerWidthPx = clientWidthPx + frameWidthPx;
    outerHeightPx = clientHeightPx + frameHeightPx;

    auto tw = [this, unitsX, unitsY](const Control& c, double l, double t, double w, double h) {
        UnitRect& r = Geometry(c);
        r.left = l * unitsX;
        r.width = w * unitsX;
        r.top = t * unitsY;
        r.height = h * unitsY;
    };
    const double largeLeft[4] = {240, 3360, 240, 3360};
    const double largeTop[4] = {600, 600, 2760, 2760};
    const double labelTop[4] = {2280, 2280, 4440, 4440};
    for (size_t k = 0; k < 4; ++k) {
        tw(Display[k], largeLeft[k], largeTop[k], 3000, 1740);
        tw(DisplayLabel[k], largeLeft[k], labelTop[k], 3000, 375);
    }
    const double mediumLeft[3] = {6480, 8160, 9840};
    const double mediumTop[3] = {600, 2040, 3480};
    const double mediumLabelTop[3] = {1560, 3000, 4440};
    for (size_t k = 4; k <= 12; ++k) {
        size_t row = (k - 4) / 3, col = (k - 4) % 3;
        tw(Display[k], mediumLeft[col], mediumTop[row], 1560, 1020);
        tw(DisplayLabel[k], mediumLeft[col], mediumLabelTop[row], 1560, 375);
    }
    for (size_t k = 13; k <= 17; ++k) {
        double i = static_cast<double>(k - 13);
        tw(Display[k], 11520, 5160 + 1080 * i, 2055, 720);
        tw(DisplayLabel[k], 11520, 5880 + 1080 * i, 2055, 375);
        tw(ValCurseur[k - 8], 12360, 5880 + 1080 * i, 735, 375);
        tw(ShowCanal[k - 13], 13200, 5880 + 1080 * i, 225, 225);
    }
    slotDisplayHeight_ = Geometry(Display[13]).height;
    slotCaptionHeight_ = Geometry(DisplayLabel[13]).height;
    for (size_t i = 0; i < 9; ++i) {
        tw(Alarme_DiagVert[i], 11880, 600 + 360 * static_cast<double>(i), 1695, 375);
        tw(Alarme_DiagRouge[i], 11880, 600 + 360 * static_cast<double>(i), 1575, 375);
    }
    tw(SearchPort, 11880, 3960, 1695, 375);
    tw(Identifie, 11880, 4320, 1695, 375);
    tw(Boutton_Frame, 11880, 4680, 1695, 375);
    const double optLeft[5] = {2880, 6000, 2880, 6000, 7800};
    const double optTop[5] = {2280, 2280, 4440, 4440, 1560};
    const double curLeft[5] = {2040, 5160, 2040, 5160, 6960};
    for (size_t k = 0; k < 5; ++k) {
        tw(OptionChOscillo[k], optLeft[k], optTop[k], 225, 225);
        tw(ValCurseur[k], curLeft[k], optTop[k], 735, 375);
    }
    tw(Combo_Channel, 6480, 4800, 1575, 360);
    tw(Combo_TypeCarburant, 8160, 4800, 1575, 360);
    tw(Combo_Luminosité, 9840, 4800, 1575, 360);
    tw(Oscillo, 240, 5160, 11160, 5055);
    tw(Ctrl_Zoom, 240, 10200, 11175, 255);
    tw(ToolbarArea, 0, 0, 14025, 420);
    tw(StatusBarArea, 0, 10785, 14025, 375);
    tw(TimeBase, 2640, 75, 1095, 315);
    tw(WCuseur, 1440, 4920, 735, 270);
    for (size_t k = 0; k < 18; ++k)
        Display[k].scaleWidth = Geometry(Display[k]).width;
    ApplyGeometry();
}

void Main::ApplyGeometry() {
    if (unitsPerPixelX <= 0 || unitsPerPixelY <= 0)
        return;
    for (auto& [control, r] : geometry_) {
        auto px = [](double v, double unitsPerPixel) {
            return Saturate<int>(RoundHalfEven(v / unitsPerPixel));
        };
        const_cast<Control*>(control)->move(px(r.left, unitsPerPixelX), px(r.top, unitsPerPixelY),
                                            px(r.width, unitsPerPixelX), px(r.height, unitsPerPixelY));
    }
}

// ---- Start-up and exit ----

void Main::Form_Load() {
    SharedState& s = p_.shared;
    LinkState& l = p_.link;
    ChartState& c = p_.chart;

    // The program folder is given by the platform before start-up; without one, the current folder.
    if (s.AppPath.empty()) {
        std::error_code ec;
        s.AppPath = std::filesystem::current_path(ec).string();
    }
    s.UserLevel = 1;
    s.LevelNames = SplitNames("?,Basic,Normal,Expert,Master");
    Panel(4).setText("User level : " + s.LevelNames[1]);
    // The lamps' names until a device type dresses the panel for itself.
    DiagNamesOk = SplitNames("Warm Up,Open Circuit,Short Circuit,Probe Temp.,Power GND,Vgnd,VBat,Vs,CAN ok");
    DiagNamesErr =
        SplitNames("Warm Up,Open Circuit,Short Circuit,Probe Temp.,Power GND,Vgnd,VBat,Vs,CAN Err");
    s.CanChannelCount = 4;
    // The edition's unit scale was declared with the design geometry (SetDesignGeometry).
    l.device.ChooseType(p_.edition.defaultDeviceType);
    window.setCaption(p_.edition.caption());
    // No port, no link and an empty transmit ring until the port search finds a device.
    l.FrameIdle = true;
    l.LinkUp = false;
    l.CurrentPort = 0;
    l.ring.restart();
    l.ring.SendCount = 0;
    l.LinkSeen = false;
    p_.hyper.WlogRunning = true;
    l.Running = true;
    l.TransmitWithoutLink = false;
    c.DataFile.Name("default.DA1");
    s.StoichRatio = 14.57;
    // The settings file is read from the program folder, which is also made the current folder.
    if (!s.AppPath.empty()) {
        std::error_code ec;
        std::filesystem::current_path(s.AppPath, ec);
    }
    LoadSettings();
    // The port search begins with the port the last run found a device on, the port the program means
    // to open again until a device identifies elsewhere.
    l.CurrentPort = l.SavedPort;
    l.hold.remember(l.SavedPort);
    l.FirstSearch = true;
    p_.hyper.Form_Load();
    s.UserLevel = 3;
    ApplyUserLevel();
    // The time base read from the settings chooses how many samples the chart shows.
    if (std::optional<long> samples = TimeBaseSamplesFor(TimeBase.text()))
        c.TimeBaseSamples = *samples;
    // The recording buffer starts empty, with nothing to save.
    c.BufferWrapped = false;
    c.OldestSampleIndex = 0;
    c.SampleWriteIndex = 0;
    c.DataNotSaved = false;
    c.DataFileOpened = false;
    Timer_SearchPort.start();
    // The chart shows one time base from the first sample, unzoomed.
    c.ViewStart = 0;
    if (c.TimeBaseSamples == 0)
        c.TimeBaseSamples = 1000;
    c.ViewEnd = c.TimeBaseSamples;
    c.ZoomStart = 0;
    c.ZoomEnd = c.TimeBaseSamples;
    ApplyZoomWindow(p_);
    // The edition's size (18000 by 10000 twips in the third generation), or taller where that
    // would leave CAN slots under the status bar.
    RequestOuterSize(
        p_.edition.mainWindowWidthTwips / twipsPerPixel,
        std::max(p_.edition.mainWindowHeightTwips / twipsPerPixel, static_cast<double>(MinOuterHeightPx())));
    OptionChOscillo[1].setValue(true);
    c.SampleCount = 0;
    ResetChart(p_);
    l.Timer2HoldOff = 0;
    l.BootMode = false;
    s.SetupOpen = false;
    Timer2.stop();
    // The panel is dressed for the device type the settings named, before any device answers.
    ConfigurePanelForDevice();
}

bool Main::Form_Unload() {
    if (exit_.ended())
        return true;
    // A close that arrives while a closing question is open waits for that question's answer.
    if (exit_.begun())
        return false;
    exit_.Begin();
    // Every way out below that does not end the exit leaves the program running.
    struct Asking {
        ExitProgress& exit;
        ~Asking() {
            if (!exit.ended())
                exit.GiveUp();
        }
    } asking{exit_};
    // No and a save done go on with the exit; a save chosen that did not happen keeps the samples.
    if (p_.chart.DataNotSaved &&
        p_.MsgBox("Data not saved. Do you want save them?", MsgButtons::YesNo, MsgIcon::None, "Save Data") ==
            MsgAnswer::Yes &&
        !DataSaveAs_Click())
        return false;
    // Every window's closing question is answered before the settings are written and the port
    // closes: a setup saved at its question is the one the settings name, and nothing the window
    // still sends while it asks finds the port closed under it.
    if (p_.setup.loaded) {
        if (!p_.setup.Form_Unload())
            return false;
        if (p_.svc.windows)
            p_.svc.windows->close(WindowId::Setup);
    }
    exit_.End();
    // The settings are written by their full path, so a failure here changes nothing.
    if (!p_.shared.AppPath.empty()) {
        std::error_code ec;
        std::filesystem::current_path(p_.shared.AppPath, ec);
    }
    SaveSettings();
    // The program means to open no port any more.
    Timer_WatchPort.stop();
    ClosePort(p_);
    p_.hyper.UnloadForGood();
    return true;
}

// ---- Menus, toolbar and quick settings ----

void Main::ChooseOfflineDevice(MenuItem& item, const std::string& deviceType) {
    for (MenuItem* m : {&Vexilo_OffLine, &Kalto_OffLine, &GRV_OffLine})
        m->setChecked(m == &item);
    p_.link.device.ChooseType(deviceType);
    ConfigurePanelForDevice();
    Form_Resize();
}

void Main::OfferOfflineDevices(bool offered) {
    for (MenuItem* m : {&Vexilo_OffLine, &Kalto_OffLine, &GRV_OffLine})
        m->setEnabled(offered);
}

void Main::Vexilo_OffLine_Click() {
    ChooseOfflineDevice(Vexilo_OffLine, p_.edition.mainController);
}
void Main::Kalto_OffLine_Click() {
    ChooseOfflineDevice(Kalto_OffLine, "KMV");
}
void Main::GRV_OffLine_Click() {
    ChooseOfflineDevice(GRV_OffLine, "GRV");
}

void Main::Exit_Click() {
    // Closing the window runs the exit steps; without a window they run here.
    if (onCloseRequest)
        onCloseRequest();
    else
        Form_Unload();
}

void Main::MenuSetup_Click() {
    bool modeless = p_.edition.setupModelessWithService && p_.hyper.isVisible();
    if (!p_.setup.loaded)
        p_.setup.Form_Load();
    ShowWindow(WindowId::Setup, !modeless);
}

void Main::Firmware_Click() {
    if (p_.edition.firmwareNeedsLink && !p_.link.LinkUp) {
        p_.MsgBox("Communication with Vexilo must be reach before open the firmware update window",
                  MsgButtons::Ok, MsgIcon::Exclamation, "Warning");
        return;
    }
    // With a device linked the window is loaded hidden first; its load handler runs once either way.
    p_.firmware.Form_Load();
    if (p_.link.LinkUp && p_.svc.windows)
        p_.svc.windows->hide(WindowId::Firmware);
    ShowWindow(WindowId::Firmware, true);
}

void Main::ShowWindow(WindowId id, bool modal) {
    if (p_.svc.windows)
        p_.svc.windows->show(id, modal);
}

void Main::About_Click() {
    F_About.Form_Load();
    ShowWindow(WindowId::About, true);
}

void Main::Toolbar1_ButtonClick(ToolbarButton& button) {
    const std::string& key = button.key;
    if (key == "Open")
        DataOpen.onClick();
    else if (key == "Save")
        DataSave.onClick();
    else if (key == "Setup")
        MenuSetup_Click();
    else if (key == "Load_Firmware")
        Firmware_Click();
    else if (key == "Start_Record")
        StartRecording(p_);
    else if (key == "Pause_Record")
        PauseRecording(p_);
    else if (key == "Stop_Record")
        StopRecording(p_);
}

void Main::WriteQuickSetting(int address, int byte) {
    QueueParameterArea(p_);
    WriteParameter(p_, address, std::string(1, static_cast<char>(static_cast<unsigned char>(byte & 0xFF))));
    SendCommand(p_, 5);
}

void Main::Combo_Channel_Click() {
    if (Combo_Channel.listIndex() >= 0)
        WriteQuickSetting(0x0C, Combo_Channel.listIndex());
}
void Main::Combo_Luminosité_Click() {
    if (Combo_Luminosité.listIndex() >= 0)
        WriteQuickSetting(0x0B, Combo_Luminosité.listIndex() + 1);
}
void Main::Combo_TypeCarburant_Click() {
    if (Combo_TypeCarburant.listIndex() >= 0)
        WriteQuickSetting(0x0D, Combo_TypeCarburant.listIndex());
}

// ---- User levels ----

void Main::ApplyUserLevel() {
    int level = p_.shared.UserLevel;
    ToolbarButton* setupButton = ToolbarKey("Setup");
    if (level >= 1 && level <= 3) {
        MenuSetup.setEnabled(true);
        if (setupButton)
            setupButton->setEnabled(true);
        StartRecording(p_);
        p_.hyper.Hide();
    } else if (level == 4) {
        MenuSetup.setEnabled(true);
        if (setupButton)
            setupButton->setEnabled(true);
        DisableToolbarButton(p_, "Start_Record");
        EnableToolbarButton(p_, "Pause_Record");
        EnableToolbarButton(p_, "Stop_Record");
        StartRecording(p_);
        p_.hyper.Show();
    }
    const auto& names = p_.shared.LevelNames;
    std::string name =
        level >= 0 && static_cast<size_t>(level) < names.size() ? names[static_cast<size_t>(level)] : "";
    Panel(4).setText("User level : " + name);
}

void Main::ChooseLevel(int level) {
    RequestedLevel = level;
    SaisieCode.Form_Load();
    ShowWindow(WindowId::LevelCode, true);
}

void Main::NiveauBasic_Click() {
    ChooseLevel(1);
}
void Main::NiveauExpert_Click() {
    ChooseLevel(3);
}
void Main::NiveauHyperUser_Click() {
    ChooseLevel(4);
    ApplyUserLevel();
}

void Main::UpdateClockPanels() {
    DateTime t = p_.svc.clock.now();
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    Panel(7).setText(two(t.day) + "/" + two(t.month) + "/" + std::to_string(t.year));
    Panel(8).setText(two(t.hour) + ":" + two(t.minute));
}

} // namespace vx
