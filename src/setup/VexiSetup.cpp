// Setup window model: design state, the load and unload sequences, the layout per device type and user
// level, and the handlers of the CAN controls. The field, grid, table and toolbox handlers are in
// VexiSetupEditors.cpp, the file commands in VexiSetupFiles.cpp.
#include "setup/VexiSetup.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/CanId.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "setup/FilterOffer.h"

namespace vx {

namespace {

// ID[3] gets this prefix plus only the last character of the list position's number text, so
// positions whose texts end in the same character give the same ID.
const char* const kSensorIdPrefix = "0x005AFF0";
// Shown on all five ID boxes. The box texts are checked by ValidateCanIdText when Enter is pressed
// or the box is validated.
const char* const kIdTip = "Write 0x000 for hexa format 11bit or 0x00000000 for 29bit format";
// Design texts that a device's layout replaces and the design state puts back.
const char* const kTableCaption = "Vout=f(richness)";
// The KMV layout replaces Label22's caption, and the lambda controller layout puts this one back.
const char* const kFilterCaption = "Richness filter coefficient";
// Label5's design caption. The KMV and KRB layouts replace it, and the lambda controller layout
// restores it.
const char* const kThirdMessageCaption = "ID Display";
const char* const kVoutInvalidCaption = "Vout on invalid measurement";
const char* const kVoutProbeOutCaption = "Vout on probe out of order";

// These are the items of TypeDataMSG1. LayOutForLinkedDevice selects index 1, "Richness", as the
// default.
std::vector<std::string> WordItems() {
    return {"mV", "Richness", "Lambda", "O2", "A/F"};
}

// The sixteen names are numbered 1 to 16 in their text but sit at list positions 0 to 15.
// ListSensorOvrena_Click builds ID[3] from the position, not from the name.
std::vector<std::string> SensorNames() {
    std::vector<std::string> names;
    for (int k = 1; k <= 16; ++k)
        names.push_back("Quadrel sensor " + std::to_string(k));
    return names;
}

} // namespace

// The window starts hidden. The option buttons are joined into three groups: CAN configuration,
// unit and coefficient type.
VexiSetup::VexiSetup(Program& program) : p_(program) {
    window.setVisible(false);
    Option_User.join(CanConfigGroup);
    Option_Ovrena.join(CanConfigGroup);
    OptionRich.join(UnitGroup);
    OptionLbda.join(UnitGroup);
    OptionAF.join(UnitGroup);
    OptionAx.join(CoefGroup);
    Option1surX.join(CoefGroup);

    // Handlers stay quiet while the design state is put back at each load.
    auto wire = [this](Handler& h, std::function<void()> fn) {
        // Each wired handler reads designing_ when it fires, not when it is wired. The same
        // handler therefore does nothing inside ResetToDesign and runs normally afterwards.
        h = [this, fn] {
            if (!designing_)
                fn();
        };
    };
    wire(ListeProtocoles.onClick, [this] { ListeProtocoles_Click(); });
    wire(BaudRateList.onClick, [this] { BaudRateList_Click(); });
    wire(TypeDataMSG1.onClick, [this] { TypeDataMSG1_Click(); });
    wire(Format_Intel.onClick, [this] { Format_Intel_Click(); });
    for (int k = 0; k < 3; ++k)
        wire(SelMsg[static_cast<size_t>(k)].onClick, [this, k] { SelMsg_Click(k); });
    wire(Combo_Filtre.onClick, [this] { Combo_Filtre_Click(); });
    wire(Combo_FuelType.onClick, [this] { Combo_FuelType_Click(); });
    wire(Check_FastMode.onClick, [this] { Check_FastMode_Click(); });
    wire(Check_Heater.onClick, [this] { Check_Heater_Click(); });
    wire(Check_WarmInit.onClick, [this] { Check_WarmInit_Click(); });
    wire(Option_User.onClick, [this] { Option_User_Click(); });
    wire(Option_Ovrena.onClick, [this] { Option_Ovrena_Click(); });
    wire(ListSensorOvrena.onClick, [this] { ListSensorOvrena_Click(); });
    wire(OptionRich.onClick, [this] { OptionRich_Click(); });
    wire(OptionLbda.onClick, [this] { OptionLbda_Click(); });
    wire(OptionAF.onClick, [this] { OptionAF_Click(); });
    wire(OptionAx.onClick, [this] { OptionAx_Click(); });
    wire(Option1surX.onClick, [this] { Option1surX_Click(); });
    wire(TabStripCarto.onClick, [this] { TabStripCarto_Click(); });
    wire(FileListLib.onClick, [this] { FileListLib_Click(); });
    // Buttons and menu commands are assigned directly, without the designing_ check, because
    // design code never clicks them.
    ReadVout.onClick = [this] { ReadVout_Click(); };
    WriteVout.onClick = [this] { WriteVout_Click(); };
    FactorySet.onClick = [this] { FactorySet_Click(); };
    Send_Time.onClick = [this] { Send_Time_Click(); };
    SET_COEF.onClick = [this] { SET_COEF_Click(); };
    CloseFrame.onClick = [this] { CloseFrame_Click(); };
    ReadCfg_Selection.onClick = [this] { ReadCfg_Selection_Click(); };
    WriteCfg_selection.onClick = [this] { WriteCfg_selection_Click(); };
    ReadCfgCAN.onClick = [this] { ReadCfgCAN_Click(); };
    WriteCfgCAN.onClick = [this] { WriteCfgCAN_Click(); };
    // Toolbar button k is passed to SetupToolBarre_ButtonClick as k + 1, so the switch there sees
    // 1 to 4 (Open, Save, Read all, Write all).
    for (int k = 0; k < 4; ++k)
        SetupToolBarre[static_cast<size_t>(k)].onClick = [this, k] { SetupToolBarre_ButtonClick(k + 1); };
    Open.onClick = [this] { Open_Click(); };
    Save.onClick = [this] { Save_Click(); };
    Save_as.onClick = [this] { Save_as_Click(); };
    Exit_Setup.onClick = [this] { Exit_Setup_Click(); };
    SelFromLibrary.onClick = [this] { SelFromLibrary_Click(); };
    AddToLibrary.onClick = [this] { AddToLibrary_Click(); };
    LoadMapFile.onClick = [this] { LoadMapFile_Click(); };
    SaveMapFile.onClick = [this] { SaveMapFile_Click(); };

    // The constructor ends in the same design state that each load puts back, so the first opening
    // matches every later one.
    ResetToDesign();
}

// Every control is put back to its design text, size, colour and visibility. Layouts only change
// controls and never restore them, so a previous device type's hidden or disabled controls come
// back only through here. designing_ stays set until the edition's hook has run, which keeps wired
// handlers quiet for the whole reset.
void VexiSetup::ResetToDesign() {
    designing_ = true;
    window.setCaption("SETUP");
    window.move(0, 0, 12780, 8625);
    struct FrameDesign {
        Frame& frame;
        const char* caption;
        int left, top, width, height;
    };
    FrameDesign frames[] = {
        {CAN_SETUP, "CAN SETUP", 120, 600, 9495, 4215},
        {VOUT_SETUP, "Vout and Richness setup", 120, 4920, 9495, 1575},
        {Linearisation_Vout, kTableCaption, 9720, 600, 2895, 5895},
        {Frame_Heater, "Heater setup", 120, 6600, 2895, 1935},
        {Frame_FuelType, "Fuel Type", 3120, 6600, 3615, 1935},
        {Time_setup, "Time SETUP", 6840, 6600, 2775, 735},
        {Frame_CalculCoef, "Coefficients toolbox", 1920, 3240, 5895, 1575},
    };
    // Each frame is re-enabled and made visible here, undoing a layout's changes (for example, the
    // KMV one enables Linearisation_Vout and level 1 disables VOUT_SETUP).
    for (FrameDesign& f : frames) {
        f.frame.setCaption(f.caption);
        f.frame.move(f.left, f.top, f.width, f.height);
        f.frame.setEnabled(true);
        f.frame.setVisible(true);
    }
    // The coefficients toolbox is hidden again after the loop showed it. FinishFill later moves it
    // onto VOUT_SETUP's place.
    Frame_CalculCoef.setVisible(false);

    struct ListDesign {
        ListBox& list;
        std::vector<std::string> items;
        const char* text;
        const char* tip;
    };
    ListDesign lists[] = {
        {BaudRateList, {"1Mb", "500k", "250k", "125k"}, "BaudRate", ""},
        {TypeDataMSG1, WordItems(), "Type Data", "Select the channel to send on 4th word"},
        {ListeProtocoles,
         {"No special protocol", "Ovrena", "Tarsel"},
         "Protocole",
         "Select here the ECU CAN protocol. Tha appropriate message will be sent on the CAN bus."},
        {ListSensorOvrena, SensorNames(), "List Sensor", ""},
        {Combo_Filtre, {"No filter", "Low", "Medium", "High"}, "Filter", "Richness filter coefficient"},
        {Combo_FuelType,
         {"Standard (C=1 H=2 O=0)", "Gasoline (C=1 H=1.9 O=0)", "Diesel fuel (C=1 H=1.8 O=0) ",
          "Natural gas (C=1 H=3.8 O=0)", "Methanol (C=1 H=4 O=1)", "Ethanol (C=1 H=3 O=0.5)"},
         "Fuel Type",
         "H/C"},
    };
    // Each list is emptied before it is refilled, so no item from an earlier opening stays. Each
    // list is also made visible and enabled again, because the KRB layout hides ListeProtocoles
    // and the protocol rule hides ListSensorOvrena.
    for (ListDesign& d : lists) {
        d.list.setItems({});
        d.list.setItems(d.items);
        d.list.setText(d.text);
        d.list.setTooltip(d.tip);
        d.list.setBackColour(colours::White);
        d.list.setEnabled(true);
        d.list.setVisible(true);
    }
    // The library list and its backing file list are emptied together, so the two stay aligned by
    // index.
    FileListLib.clear();
    FileListLibFiles.clear();
    FileListLib.setVisible(false);
    FileListLib.move(4440, 2880, 2295, 2430);

    Option_User.setCaption("User configuration");
    Option_User.setTooltip("Free usable IDs and speed");
    Option_Ovrena.setCaption("Ovrena configuration");
    Option_Ovrena.setTooltip("Default Ovrena configuration (1Mb,Intel, 29 bit, ID 5AFF00)");
    // User configuration is the design choice. LayOutForLinkedDevice later runs Option_User_Click
    // so that its rule also applies.
    Option_User.setValue(true);
    for (OptionButton* o : {&Option_User, &Option_Ovrena}) {
        o->setBackColour(colours::ButtonFace);
        o->setEnabled(true);
        o->setVisible(true);
    }
    Format_Intel.setCaption("Intel format");
    Format_Intel.setTooltip("Enable Intel format (LSB MSB) for words");
    Format_Intel.setValue(0);
    // All three messages start enabled. LayOutForLinkedDevice turns the third off when the hyper
    // window is not visible.
    for (CheckBox& c : SelMsg) {
        c.setValue(1);
        c.setTooltip("Enable message");
    }
    Check_FastMode.setCaption("Fast Mode");
    Check_FastMode.setTooltip(
        "Check this box to allow dynamic response. Filtering signal are resumed to the minimum.");
    Check_Heater.setCaption("Enable strategy");
    Check_WarmInit.setCaption("Warm at init");
    for (CheckBox* c : {&Format_Intel, &SelMsg[0], &SelMsg[1], &SelMsg[2], &Check_FastMode, &Check_Heater,
                        &Check_WarmInit}) {
        c->setBackColour(colours::ButtonFace);
        c->setEnabled(true);
        c->setVisible(true);
    }
    // The three checks are cleared after the loop, which only handled colour and state.
    Check_FastMode.setValue(0);
    Check_Heater.setValue(0);
    Check_WarmInit.setValue(0);

    // Five design IDs, one for each box: three message IDs, the sensor ID (ID[3]) and the ECU
    // message ID (ID[4]). The loop runs over ID.size(), so it relies on ID having no more than
    // these five entries.
    const char* idTexts[] = {"0x200", "0x204", "0x208", "0x005AFF00", "0x00000400"};
    for (size_t k = 0; k < ID.size(); ++k) {
        ID[k].setText(idTexts[k]);
        ID[k].setBackColour(colours::White);
        ID[k].setEnabled(true);
        ID[k].setVisible(true);
        ID[k].setTooltip(kIdTip);
    }
    // A locked box is skipped by ID_KeyPress and ID_Validate, so only ListSensorOvrena_Click and
    // its Enter key write ID[3].
    ID[3].locked = true; // set by the sensor list only

    struct TextDesign {
        TextBox& box;
        const char* text;
        const char* tip;
    };
    // These design values are what the window shows until a device read or a file replaces them,
    // and what a design-only opening keeps.
    TextDesign texts[] = {
        {Vout_NOT, "2500", ""},
        {Vout_HS, "100", ""},
        {Rich_NOT, "1", ""},
        {Rich_HS, "0", ""},
        {RPM_threshold, "RPM threshold",
         "RPM threshold. RPM CAN channel must first of CAN channels setting."},
        {Heater_Timeout, "Heater timeout", "Time to switch off probe heater if RPM less than threshold"},
        {Heater_Delai, "Heater delay",
         "When RPM is greater than threshold, probe is warming up after this delay. If RPM go below during "
         "this delay, timer is starting from 0."},
        {Text_HC[0], "1.0", ""},
        {Text_HC[1], "2.0", ""},
        {Text_HC[2], "1.0", ""},
        {W_Stoichio, "14.57", "Use to calculate AF from Richness. Usually 14.57 for gasoline engine."},
        {Set_Time, "0000:00:00", "Set probe used time (hhhh:mm:ss)"},
        {VX1, "500", ""},
        {VY1, "0", ""},
        {VX2, "4500", ""},
        {VY2, "10", ""},
        {Vdec, "2", ""},
    };
    // Every text box goes back to white, enabled and visible. The KMV layout disables Vout_NOT,
    // Vout_HS and Rich_NOT, and KRB hides Rich_NOT and Rich_HS.
    for (TextDesign& t : texts) {
        t.box.setText(t.text);
        t.box.setTooltip(t.tip);
        t.box.setBackColour(colours::White);
        t.box.setEnabled(true);
        t.box.setVisible(true);
    }

    struct LabelDesign {
        Label& label;
        const char* caption;
    };
    const char* const canTip = "Here, setup grid of messages to be read on the CAN  bus";
    LabelDesign labels[] = {
        {Label1, "Richness on invalid measurement"},
        {Label2, "Baud Rate"},
        {Label3, "ID 1"},
        {Label4, "ID 2"},
        {Label5, kThirdMessageCaption},
        {Label6, "Delay"},
        {Label7, "ID msg ECU"},
        {Label8, "Word4"},
        {Label9, kVoutInvalidCaption},
        {Label10, kVoutProbeOutCaption},
        {Label11, "Richness on probe out of order"},
        {Label13, "Stoichiometric"},
        {Label14, "IN value"},
        {Label15, "OUT value"},
        {Label16, "--->"},
        {Label17, "--->"},
        {Label18, "Decimales"},
        {Label19, "CAN messages received from CAN bus"},
        {Label20, "ECU protocol"},
        {Label21, "CAN messages sended on the CAN bus"},
        {Label22, kFilterCaption},
        {Label23, "RPM threshold"},
        {Label24, "Timeout (s)"},
        {Label25, "H"},
        {Label26, "O"},
        {Label_C, "C"},
        {Label_NotAllowed, "Table not allowed in Display mode (Only for Vexilo)"},
    };
    // Labels are only given their caption and made visible. Their tooltips are kept, apart from
    // Label19 and Label21 below.
    for (LabelDesign& l : labels) {
        l.label.setCaption(l.caption);
        l.label.setVisible(true);
    }
    Label19.setTooltip(canTip);
    Label21.setTooltip(canTip);

    // A fresh window: no cell keeps a text or colour from the previous opening.
    GrilleCan.resize(0, 0);
    // The CAN grid is resized to 10 rows here. LayOutForLinkedDevice later sets 11 rows, or 13 at
    // user level 4.
    GrilleCan.resize(10, 15);
    GrilleCan.move(120, 2280, 9255, 1575);
    GrilleCan.setEnabled(true);
    GrilleCan.setVisible(true);
    GrilleConversion.resize(0, 0);
    // 33 rows is the lambda controller's 32-point layout. The KMV layout cuts it to 17 for a
    // 16-point display table.
    GrilleConversion.resize(33, 3);
    GrilleConversion.setVisible(true);
    SaisieText.setText("Text2");
    SaisieTextCan.setText("Text1");
    SaisieText.setVisible(false);
    SaisieTextCan.setVisible(false);
    // The editor's cell and table go back to 0 along with the hidden editors, so no commit can
    // target a cell from the previous opening.
    EditorRow = EditorCol = EditorTable = 0;
    LibraryPopupX = LibraryPopupY = 0;

    // Five tabs, T1 to T5, match the table numbers 1 to 5 that TableShown accepts. Tab 1 is
    // selected and none is highlighted.
    TabStripCarto.tabs = {"T1", "T2", "T3", "T4", "T5"};
    TabStripCarto.setSelected(1);
    for (int t = 1; t <= 5; ++t)
        TabStripCarto.setHighlighted(t, false);
    TabStripCarto.setVisible(true);
    OptionRich.setCaption("Rich");
    OptionLbda.setCaption("Lbda");
    OptionAF.setCaption("AF");
    for (OptionButton* o : {&OptionRich, &OptionLbda, &OptionAF})
        o->setVisible(true);
    // Rich is the design unit, and OptionRich is set again in LayOutForLinkedDevice after the
    // reset.
    OptionRich.setValue(true);
    OptionAx.setCaption("Type Ax+B");
    Option1surX.setCaption("Type 1/(Cx+D)");
    OptionAx.setValue(true);
    SET_COEF.setCaption("SET grid");
    CloseFrame.setCaption("X");

    ReadVout.setCaption("Read");
    WriteVout.setCaption("Write");
    FactorySet.setCaption("Factory set");
    FactorySet.setVisible(true);
    Send_Time.setCaption("SEND TIME");
    ReadCfg_Selection.setCaption("Read selected cells");
    ReadCfg_Selection.move(9720, 6600, 1455, 975);
    WriteCfg_selection.setCaption("Write selected cells");
    WriteCfg_selection.move(11280, 6600, 1455, 975);
    ReadCfgCAN.setCaption("Read all");
    ReadCfgCAN.move(9720, 7680, 1455, 855);
    WriteCfgCAN.setCaption("Write all");
    WriteCfgCAN.move(11280, 7680, 1455, 855);
    // The tips and images follow the toolbar order that SetupToolBarre_ButtonClick maps: 1 Open, 2
    // Save, 3 Read all, 4 Write all. The loop runs over SetupToolBarre.size(), which relies on
    // there being four buttons.
    const char* tips[] = {"Open", "Save", "Read from Vexilo", "Write to Vexilo"};
    const int images[] = {1, 2, 4, 3};
    for (size_t k = 0; k < SetupToolBarre.size(); ++k) {
        SetupToolBarre[k].setTooltip(tips[k]);
        SetupToolBarre[k].setImage(images[k]);
    }

    File.setCaption("&File");
    Open.setCaption("&Open");
    Save.setCaption("&Save");
    Save_as.setCaption("&Save as");
    Exit_Setup.setCaption("&Exit Setup");
    ChannelsLibrary.setCaption("&Channels Library");
    ChannelsLibrary.setVisible(false);
    SelFromLibrary.setCaption("&Select From Library");
    AddToLibrary.setCaption("&Add to Library");
    MapFile.setCaption("&MapFile");
    MapFile.setVisible(false);
    LoadMapFile.setCaption("&Load Map from File");
    SaveMapFile.setCaption("&Save Map in File ");

    // The grids' current cell starts at row 1, column 1.
    CurrentGridRow = 1;
    CurrentGridCol = 1;
    // The edition's design hook runs last, while designing_ is still set, so its changes override
    // the ones above and stay quiet too.
    p_.edition.procedures().DesignSetupWindow(*this);
    designing_ = false;
}

// Loading clears the owner, lays the window out for the linked device and then asks about the last
// file. The window is then filled in one of three ways and finished by FinishFill. Live data stays
// paused across the fill when the edition asks for it.
void VexiSetup::Form_Load() {
    // Until a read or a file fills the window, its values belong to no device, so BeginWrite
    // refuses to write them.
    owner_.Reset();
    loaded = true;
    window.setVisible(true);
    const SetupEditionValues& edition = p_.edition.setupWindow;
    if (edition.loadPausesLiveData)
        SendStopStream(p_);
    if (edition.stopsUsagePoll)
        p_.main.Timer2.stop();
    p_.shared.SetupOpen = true;
    p_.link.Timer2HoldOff = 3;
    // The layout is made before the question, so the layout device is fixed before any fill.
    LayOutForLinkedDevice();

    MsgAnswer answer =
        p_.MsgBox("Would you load last Setup file?", MsgButtons::YesNo, MsgIcon::Question, "Setup File");
    // The grids are initialised after the answer and before any of the three fills below.
    InitGrids();
    if (answer == MsgAnswer::Yes) {
        // Only a file that gave the window its values makes them the linked device's setup; with none
        // loaded the window shows its design values, which are no device's.
        if (LoadLastSetupFile() && DeviceLinked())
            owner_.TakeFrom(p_.link.identity());
    } else if (p_.link.LinkSeen) {
        // With no file wanted but a link seen, the whole device is read. ReadWholeDevice records
        // the owner itself.
        ReadWholeDevice();
    } else {
        // With no file and no link, the grids are drawn from the design and factory values, and
        // the owner stays empty.
        CurrentGridRow = 1;
        CurrentGridCol = 1;
        RefreshConversionGrid(p_, 0);
        RefreshCanGrid(p_, 0);
    }
    // All three paths end here. FinishFill clears SetupModified, so the marks that the layout and
    // its list rules set are not treated as unsaved edits.
    FinishFill();
    // The stream is restarted only when the link runs and this load had stopped it.
    if (p_.link.Running && edition.loadPausesLiveData)
        SendStartStream(p_);
}

// This is called by Form_Load and RefillForAnotherDevice. It resets the window to its design
// state, loads the factory Vout line, runs the lists' rules, sets defaults and the CAN grid size,
// and lets the edition lay out the window for the device.
void VexiSetup::LayOutForLinkedDevice() {
    // The one place the window's layout device is set: from here on the window's own editing follows it,
    // whatever device identifies later.
    layout_ = {p_.link.identity(), DeviceLinked()};
    // Until a read or a file gives the window a ratio, its setup goes with the one in force.
    ratio_ = p_.shared.StoichRatio;
    // Awaited marks from the previous filling are dropped together with the layout they belonged
    // to.
    awaited_.Reset();
    ResetToDesign();
    // The factory Vout line is split into the config after the reset. The table therefore starts
    // from factory values until a device read or a file replaces it.
    SplitTableLine(p_.config, FactoryVoutLine());
    HideCellEditors();
    OptionRich.setValue(true);

    // Each selection in turn runs the list's rule, as the window's fill loops always have: the lists
    // end marked changed until the device or a file gives them a value.
    for (int k = 0; k < ListSensorOvrena.count(); ++k)
        ListSensorOvrena.setListIndex(k);
    for (int k = 0; k < TypeDataMSG1.count(); ++k)
        TypeDataMSG1.setListIndex(k);
    for (int k = 0; k < ListeProtocoles.count(); ++k)
        ListeProtocoles.setListIndex(k);
    // After the loops, the protocol goes back to position 0. Option_User_Click then applies and
    // marks the user configuration, and the baud rate and word type return to positions 0 ("1Mb")
    // and 1 ("Richness").
    ListeProtocoles.setListIndex(0);
    Option_User_Click();
    BaudRateList.setListIndex(0);
    TypeDataMSG1.setListIndex(1);
    // The third message is turned off and locked unless the hyper window is visible.
    // ApplyUserLevelToSetup can re-enable it at levels 2 and 3.
    if (!p_.hyper.isVisible()) {
        SelMsg[2].setValue(0);
        SelMsg[2].setEnabled(false);
        ID[2].setEnabled(false);
    }
    // User level 4 gets 13 CAN grid rows, and every other level gets 11.
    GrilleCan.resize(p_.shared.UserLevel == 4 ? 13 : 11, 15);
    FileListLib.setVisible(false);
    // The edition's device layout runs last, so it can override anything set above.
    p_.edition.procedures().LayOutSetupForDevice(p_);
}

void VexiSetup::InitGrids() {
    InitConversionGrid(p_);
    InitCanGrid(p_);
    // Ax+B is put back as the coefficient type, because initialising the grids may change it.
    OptionAx.setValue(true);
}

// The owner is set before any request is sent, so replies and later writes belong to the device
// that was linked when the read began.
void VexiSetup::ReadWholeDevice() {
    // The replies that come are this device's: they fill the window, and a write may follow them back
    // to it. What they do not fill stays the design's, however the window was marked by its layout.
    owner_.TakeFrom(p_.link.identity());
    AwaitWholeRead();
    p_.edition.procedures().ReadCfgCAN_Click(p_);
    // Devices other than KMV read their table with ReadTable. KMV instead requests ten 32-byte
    // memory blocks at 0x0E00, 0x0E20 and onwards up to 0x0F20, which covers 0x0E00 to 0x0F3F.
    if (p_.link.identity().DeviceType != "KMV") {
        ReadTable();
    } else {
        const SetupEditionValues& edition = p_.edition.setupWindow;
        // This hold-off is set before the block requests, as Form_Load sets its own before laying
        // out.
        p_.link.Timer2HoldOff = 2;
        if (edition.tableReadsPauseLiveData)
            SendStopStream(p_);
        for (int block = 0; block < 10; ++block)
            RequestMemoryBlock(p_, 0x0E00 + 0x20 * block, 32);
        // The stream is restarted when the link runs or when the edition had this table read stop
        // it.
        if (p_.link.Running || edition.tableReadsPauseLiveData)
            SendStartStream(p_);
    }
    // The grids are redrawn from the current config straight after the requests are sent, starting
    // again at cell (1, 1).
    CurrentGridRow = 1;
    CurrentGridCol = 1;
    RefreshCanGrid(p_, 0);
    RefreshConversionGrid(p_, 0);
}

// The time text goes back to zero. The toolbox is moved onto VOUT_SETUP's place with its own size
// kept, and the user level and library list are applied. SetupModified is cleared last, so nothing
// done above counts as an edit.
void VexiSetup::FinishFill() {
    Set_Time.setText("0000:00:00");
    Frame_CalculCoef.move(VOUT_SETUP.left(), VOUT_SETUP.top(), Frame_CalculCoef.width(),
                          Frame_CalculCoef.height());
    ApplyUserLevelToSetup();
    RefreshLibraryList();
    p_.shared.SetupModified = false;
}

// The device counts as linked if the link is up now or has been seen.
bool VexiSetup::DeviceLinked() const {
    return p_.link.LinkUp || p_.link.LinkSeen;
}

// This returns false only when no link is up or the window already holds the linked device. It
// returns true when the window refilled and also when it backed out, so callers know the new
// device was dealt with either way.
bool VexiSetup::RefillForAnotherDevice() {
    if (!p_.link.LinkUp || HoldsLinkedDevice())
        return false;
    // What was typed in an open editor is an unsaved edit like any other: it goes into its cell before
    // the question, as closing takes it, so that a save keeps it and a read backed out of loses nothing.
    CommitCellEditor();
    if (p_.shared.SetupModified) {
        const MsgAnswer answer = p_.MsgBox("Data not save. Do you want to save them?", MsgButtons::YesNo,
                                           MsgIcon::Question, "Setup message");
        // A question that was never answered backs out; a save that did not happen keeps the edits.
        if (answer == MsgAnswer::Yes) {
            // SaveAs is passed false here, where closing passes true. A cancelled or failed save
            // backs out of the refill, so the edits stay in the window.
            if (SaveAs(false) != SaveOutcome::Saved)
                return true;
        } else if (answer != MsgAnswer::No) {
            return true;
        }
    }
    const SetupEditionValues& edition = p_.edition.setupWindow;
    if (edition.loadPausesLiveData)
        SendStopStream(p_);
    // This is the same sequence as Form_Load's read path, without the file question.
    // ReadWholeDevice records the new device as owner.
    LayOutForLinkedDevice();
    InitGrids();
    ReadWholeDevice();
    FinishFill();
    if (p_.link.Running && edition.loadPausesLiveData)
        SendStartStream(p_);
    return true;
}

// A free function that the layouts and the protocol rule call to enable Combo_Filtre. Its
// visibility check means the layouts must make the combo visible before calling it.
bool FilterOffered(const Program& p) {
    // A hidden choice is one the user can neither see nor make, whatever the device linked before.
    if (!p.setup.Combo_Filtre.visible())
        return false;
    // The ECU maker's configuration sets the filter itself.
    if (p.setup.ListeProtocoles.listIndex() == 1)
        return false;
    // The device the window was laid out for is used, not the one identified now, so a re-plug
    // while the window is open does not change the offer.
    const SetupLayout& layout = p.setup.LaidOutFor();
    const std::string& type = layout.device.DeviceType;
    if (p.edition.isLambdaController(type))
        return p.shared.UserLevel >= 2 && (!layout.deviceSeen || layout.device.FwMinor >= 7);
    if (type == "KMV")
        return layout.device.FwMinor >= 6;
    return true;
}

// There are three layouts: the edition's lambda controller, KMV and KRB. Any other type keeps the
// design layout. The branches only change controls, so they rely on ResetToDesign having run
// before them.
void VexiSetup::LayOutForDevice() {
    const std::string& type = LaidOutType();
    if (p_.edition.isLambdaController(type)) {
        GrilleCan.move(GrilleCan.left(), 2280, GrilleCan.width(), 1575);
        Linearisation_Vout.setCaption("Vout=f(Richness)");
        GrilleConversion.setVisible(true);
        GrilleConversion.resize(33, 3);
        TabStripCarto.setVisible(false);
        FactorySet.setVisible(true);
        Label_NotAllowed.setVisible(false);
        // The combo is made visible before FilterOffered is called, because FilterOffered returns
        // false for a hidden combo.
        Combo_Filtre.setVisible(true);
        Combo_Filtre.setEnabled(FilterOffered(p_));
        Label22.setVisible(true);
        Label22.setCaption(kFilterCaption);
        Label5.setCaption(kThirdMessageCaption);
        ListeProtocoles.setVisible(true);
        Option_Ovrena.setVisible(false);
        Option_User.setVisible(false);
    } else if (type == "KMV") {
        // The CAN display gets a taller CAN grid, 1800 instead of 1575.
        GrilleCan.move(GrilleCan.left(), 2280, GrilleCan.width(), 1800);
        Linearisation_Vout.setEnabled(true);
        Linearisation_Vout.setCaption("Out=f(In)tables");
        GrilleConversion.setVisible(true);
        // 17 rows hold the display table's 16 points.
        GrilleConversion.resize(17, 3);
        TabStripCarto.setVisible(true);
        FactorySet.setVisible(false);
        Label_NotAllowed.setVisible(true);
        // The unit options show the lambda controller's 32-point table; a display table has 16 points
        // and no unit, so they are not offered while one is shown.
        for (OptionButton* o : {&OptionRich, &OptionLbda, &OptionAF})
            o->setVisible(false);
        // This is made visible first for the same reason as in the lambda branch: FilterOffered
        // checks visibility.
        Combo_Filtre.setVisible(true);
        Combo_Filtre.setEnabled(FilterOffered(p_));
        Label22.setCaption("Analog input filter coefficient");
        // The richness and Vout fallback values are not editable on the display.
        Vout_NOT.setEnabled(false);
        Vout_HS.setEnabled(false);
        Rich_NOT.setEnabled(false);
        Label5.setCaption("ID Vexilo");
        ListeProtocoles.setVisible(true);
        Option_Ovrena.setVisible(false);
        Option_User.setVisible(false);
    } else if (type == "KRB") {
        GrilleCan.move(GrilleCan.left(), 2280, GrilleCan.width(), 1575);
        Linearisation_Vout.setCaption("not available");
        // The KRB has no table, so the grid is hidden but still sized to the 33-row layout.
        GrilleConversion.setVisible(false);
        GrilleConversion.resize(33, 3);
        TabStripCarto.setVisible(false);
        FactorySet.setVisible(false);
        Label_NotAllowed.setVisible(false);
        Label9.setCaption("Backligtht LED duty cycle");
        Label10.setCaption("Night mode LED duty cycle");
        // The KRB has no richness fallbacks, so their labels and boxes are hidden.
        for (Control* c : {static_cast<Control*>(&Label1), static_cast<Control*>(&Label11),
                           static_cast<Control*>(&Rich_NOT), static_cast<Control*>(&Rich_HS)})
            c->setVisible(false);
        Label5.setCaption("ID for ECU");
        ListeProtocoles.setVisible(false);
        Option_Ovrena.setVisible(false);
        Option_User.setVisible(false);
        // On the KRB, only one outgoing message is kept: the ECU ID, the second message and all
        // three enable checks are hidden.
        for (Control* c :
             {static_cast<Control*>(&Label7), static_cast<Control*>(&ID[4]), static_cast<Control*>(&ID[1]),
              static_cast<Control*>(&Label4), static_cast<Control*>(&SelMsg[0]),
              static_cast<Control*>(&SelMsg[1]), static_cast<Control*>(&SelMsg[2])})
            c->setVisible(false);
    }
}

// This is false whenever the window holds no device's values, because SetupOwner::Is then fails.
bool VexiSetup::HoldsLinkedDevice() const {
    return owner_.Is(p_.link.identity());
}

// When a device that does not own the values identifies, the values and the owner are kept. Only
// the open editor is committed and the toolbox and library list are closed. BeginWrite and
// RefillForAnotherDevice deal with the mismatch later.
void VexiSetup::DeviceIdentified() {
    if (HoldsLinkedDevice())
        return;
    // What was typed there is an edit of the window's own values, which stay the earlier device's: it
    // goes into its cell, as closing takes it, and Read all asks about it before it reads.
    CommitCellEditor();
    Frame_CalculCoef.setVisible(false);
    FileListLib.setVisible(false);
}

// This is called before a write. It returns true when there is no live link, or when the live
// device is the one that owns the values. It refuses, with a message, when the values belong to no
// device, a read got no reply, or another device is linked. The open editor is committed first, so
// the write sees what was typed.
bool VexiSetup::BeginWrite() {
    CommitCellEditor();
    if (!p_.link.LinkUp)
        return true;
    // A window that never held a device's values has no earlier device to blame; nor has one whose read
    // the device never answered, whichever device answers now.
    if (!owner_.HoldsADevice() || ReadGotNoReply()) {
        p_.MsgBox(
            "This setup holds no device's values yet, so nothing was written to the device.\r\nRead the "
            "setup from the device (Read all), or open a setup file, before writing.",
            MsgButtons::Ok, MsgIcon::Exclamation, "Error");
        return false;
    }
    if (HoldsLinkedDevice())
        return true;
    p_.MsgBox("The device linked now is not the one this setup was read from, so nothing was written to "
              "it.\r\nRead the setup from this device (Read all), or open a setup file, before writing. "
              "Save as keeps the setup shown in a file.",
              MsgButtons::Ok, MsgIcon::Exclamation, "Error");
    return false;
}

// This returns false to keep the window open. Answering No closes the window and discards the
// edits. Closing undoes Form_Load's usage poll stop and SetupOpen flag, but the live data stream
// is left as it is.
bool VexiSetup::Form_Unload() {
    // What was typed in an open editor is a change the closing question must know of.
    CommitCellEditor();
    if (p_.shared.SetupModified && p_.MsgBox("Data not save. Do you want to save them?", MsgButtons::YesNo,
                                             MsgIcon::Question, "Setup message") == MsgAnswer::Yes) {
        // Saved as the window closes, the file is the one the settings remember, so that the next
        // "load last Setup file?" loads what was just kept. A save cancelled or failed keeps the
        // window open: closing now would throw the edits away with nothing on disk.
        const SaveOutcome saved = SaveAs(true);
        if (saved == SaveOutcome::Failed)
            p_.MsgBox("The setup could not be saved. The setup window stays open with your changes.",
                      MsgButtons::Ok, MsgIcon::Exclamation, "Setup message");
        if (saved != SaveOutcome::Saved)
            return false;
    }
    HideCellEditors();
    Frame_CalculCoef.setVisible(false);
    FileListLib.setVisible(false);
    window.setVisible(false);
    loaded = false;
    if (p_.edition.setupWindow.stopsUsagePoll)
        p_.main.Timer2.start();
    p_.shared.SetupOpen = false;
    return true;
}

// Exit closes the window only when it is loaded and the unload agreed. The windows service is
// optional.
void VexiSetup::Exit_Setup_Click() {
    if (!loaded || !Form_Unload())
        return;
    if (p_.svc.windows)
        p_.svc.windows->close(WindowId::Setup);
}

// Numbers outside 1 to 4 are ignored.
void VexiSetup::SetupToolBarre_ButtonClick(int button) {
    switch (button) {
    case 1:
        Open_Click();
        break;
    case 2:
        Save_Click();
        break;
    case 3:
        ReadCfgCAN_Click();
        break;
    case 4:
        WriteCfgCAN_Click();
        break;
    default:
        break;
    }
}

// The window's layout device is used, not the device linked now, so the message names the device
// type that was set up here.
void VexiSetup::ShowNoDeviceMessage() {
    // Said of the device the window is laid out for, the one the user set up here.
    p_.MsgBox(LaidOutType() == "KMV"
                  ? "No Display detected. Quit setup window and connect again with a Display"
                  : "No Vexilo detected. Quit setup window and connect again with a Vexilo",
              MsgButtons::Ok, MsgIcon::Critical, "Error");
}

void VexiSetup::HideCellEditors() {
    // The open editor shows its cell's text again: text put there by code is no edit, so nothing
    // typed or pasted before is left for a later command to take.
    if (SaisieTextCan.visible())
        SaisieTextCan.setText(GrilleCan.text(EditorRow, EditorCol));
    if (SaisieText.visible())
        SaisieText.setText(GrilleConversion.text(EditorRow, EditorCol));
    // Both editors are hidden whether or not they were shown.
    SaisieText.setVisible(false);
    SaisieTextCan.setVisible(false);
}

// At most one editor is committed, the CAN one first. It is committed through the same Enter
// handling that the user's key uses, so validation and marking are the same.
void VexiSetup::CommitCellEditor() {
    // Nothing edited, nothing to take: the cell may hold a newer value by now (a device's reply), which
    // the editor's old copy must not undo.
    if (SaisieTextCan.visible() && SaisieTextCan.typed())
        SaisieTextCan_KeyPress(keys::Enter);
    else if (SaisieText.visible() && SaisieText.typed())
        SaisieText_KeyPress(keys::Enter);
    HideCellEditors();
}

// The colour is always set. The mark is recorded as given only when no device reply is driving the
// change, so the awaited record counts user edits only.
void VexiSetup::Mark(Control& c) {
    c.setBackColour(ChangedColour);
    // A mark that a device's reply sets off through a list's rule is the rule's, no one's edit.
    if (!p_.IsDeviceDriven())
        awaited_.Given(c);
}

// Unlike Mark, this only colours the cell and records nothing in the awaited record.
void VexiSetup::MarkCell(Grid& g, int r, int c) {
    g.setCellColour(r, c, ChangedColour);
}

// The last menu and the number of popups are recorded before the optional hook is called.
void VexiSetup::PopupMenu(MenuItem& menu) {
    lastPopup = &menu;
    ++popups;
    if (onPopupMenu)
        onPopupMenu(menu);
}

// Level 1 allows only the Ovrena choice, sensor list and message IDs, and enables the table frame
// only on KMV. Levels 2 and 3 enable the third message. Level 4 and any other level change nothing
// here.
void VexiSetup::ApplyUserLevelToSetup() {
    int level = p_.shared.UserLevel;
    if (level == 1) {
        ListSensorOvrena.setEnabled(true);
        Option_Ovrena.setEnabled(true);
        Option_User.setEnabled(false);
        BaudRateList.setEnabled(false);
        Format_Intel.setEnabled(false);
        TypeDataMSG1.setEnabled(false);
        for (int k = 0; k < 3; ++k) {
            ID[static_cast<size_t>(k)].setEnabled(true);
            SelMsg[static_cast<size_t>(k)].setEnabled(true);
        }
        Linearisation_Vout.setEnabled(LaidOutType() == "KMV");
        VOUT_SETUP.setEnabled(false);
        Time_setup.setEnabled(false);
        ListeProtocoles.setEnabled(false);
        ID[3].setEnabled(false);
        ID[4].setEnabled(false);
    } else if (level == 2 || level == 3) {
        SelMsg[2].setEnabled(true);
        ID[2].setEnabled(true);
    }
}

// Any of the first three IDs with six or more characters is cut to "0x" plus its last three
// characters, for example "0x005AFF00" becomes "0xF00". "0x200" has five characters and is kept.
// One message is shown for each cut ID.
void VexiSetup::ApplyOvrenaConfiguration() {
    BaudRateList.setEnabled(false);
    for (int k = 0; k < 3; ++k) {
        TextBox& id = ID[static_cast<size_t>(k)];
        const std::string& t = id.text();
        if (t.size() >= 6) {
            id.setText("0x" + t.substr(t.size() - 3));
            p_.MsgBox("ID was truncated because must be 11bit with Ovrena protocole", MsgButtons::Ok,
                      MsgIcon::Critical, "ID Error");
        }
    }
    ID[3].setEnabled(false);
    ListSensorOvrena.setEnabled(true);
}

// Above level 1, the user-configuration controls are enabled again. The third message is enabled
// only at level 4. The sensor ID and sensor list are always disabled in user configuration.
void VexiSetup::ApplyUserConfiguration() {
    int level = p_.shared.UserLevel;
    if (level != 1) {
        for (Control* c : {static_cast<Control*>(&BaudRateList), static_cast<Control*>(&TypeDataMSG1),
                           static_cast<Control*>(&Format_Intel), static_cast<Control*>(&ID[0]),
                           static_cast<Control*>(&ID[1]), static_cast<Control*>(&SelMsg[0]),
                           static_cast<Control*>(&SelMsg[1])})
            c->setEnabled(true);
    }
    if (level == 4) {
        ID[2].setEnabled(true);
        SelMsg[2].setEnabled(true);
    }
    ID[3].setEnabled(false);
    ListSensorOvrena.setEnabled(false);
}

void VexiSetup::ListeProtocoles_Click() {
    ApplyProtocol(true);
}

// Positions outside the list are ignored. The list is set by item text, so duplicate item texts
// would select the first match.
void VexiSetup::ProtocolRead(int position) {
    // The list takes the position without its rule, which runs below once, as for a choice, but
    // leaves the ECU-maker option to the device.
    if (position < 0 || position >= ListeProtocoles.count())
        return;
    ListeProtocoles.setText(ListeProtocoles.items()[static_cast<size_t>(position)]);
    ApplyProtocol(false);
}

// Both the user's choice and a device read come here. Only the user's choice also flips the
// configuration option buttons. Positions 0 and 2 use a user configuration, and 2 (Tarsel) also
// shows the ECU ID. Position 1 shows the sensor ID and sensor list, and fixes the filter at
// position 2 ("Medium") with the combo disabled. The user level is applied last, so at level 1 it
// can disable what this turned on.
void VexiSetup::ApplyProtocol(bool choosesConfiguration) {
    // The list is marked and the setup flagged modified even for a device read. Mark leaves a
    // device-driven change out of the awaited record.
    Mark(ListeProtocoles);
    p_.shared.SetupModified = true;
    switch (ListeProtocoles.listIndex()) {
    case 0:
    case 2: {
        bool tarsel = ListeProtocoles.listIndex() == 2;
        if (choosesConfiguration) {
            Option_Ovrena.setValue(false);
            Option_User.setValue(true);
        }
        BaudRateList.setEnabled(true);
        Label7.setVisible(tarsel);
        ID[3].setVisible(false);
        ID[3].setEnabled(false);
        ID[4].setVisible(tarsel);
        ID[4].setEnabled(tarsel);
        ListSensorOvrena.setVisible(false);
        ListSensorOvrena.setEnabled(false);
        Combo_Filtre.setEnabled(FilterOffered(p_));
        break;
    }
    case 1:
        if (choosesConfiguration) {
            Option_Ovrena.setValue(true);
            Option_User.setValue(false);
        }
        BaudRateList.setEnabled(false);
        Label7.setVisible(true);
        ID[3].setVisible(true);
        ID[3].setEnabled(false);
        ID[4].setVisible(false);
        ID[4].setEnabled(false);
        ListSensorOvrena.setVisible(true);
        ListSensorOvrena.setEnabled(true);
        Combo_Filtre.setEnabled(false);
        Combo_Filtre.setListIndex(2);
        break;
    default:
        break;
    }
    ApplyUserLevelToSetup();
}

// A baud rate choice also marks ID[3].
void VexiSetup::BaudRateList_Click() {
    Mark(BaudRateList);
    Mark(ID[3]);
    p_.shared.SetupModified = true;
}

void VexiSetup::TypeDataMSG1_Click() {
    Mark(TypeDataMSG1);
    p_.shared.SetupModified = true;
}

void VexiSetup::Format_Intel_Click() {
    Mark(Format_Intel);
    p_.shared.SetupModified = true;
}

// Indexes outside the three check boxes are ignored.
void VexiSetup::SelMsg_Click(int index) {
    if (index < 0 || index >= static_cast<int>(SelMsg.size()))
        return;
    Mark(SelMsg[static_cast<size_t>(index)]);
    p_.shared.SetupModified = true;
}

void VexiSetup::Option_User_Click() {
    Mark(Option_User);
    // Choosing one configuration puts the other option's colour back to the normal face colour, so
    // only one shows as marked.
    Option_Ovrena.setBackColour(colours::ButtonFace);
    ApplyUserConfiguration();
    p_.shared.SetupModified = true;
}

void VexiSetup::Option_Ovrena_Click() {
    Mark(Option_Ovrena);
    Option_User.setBackColour(colours::ButtonFace);
    ApplyOvrenaConfiguration();
    p_.shared.SetupModified = true;
}

// A list with no selection (position -1) is ignored.
void VexiSetup::ListSensorOvrena_Click() {
    int position = ListSensorOvrena.listIndex();
    if (position < 0)
        return;
    Mark(ListSensorOvrena);
    Mark(ID[3]);
    std::string number = NumberText(position);
    ID[3].setText(kSensorIdPrefix + number.substr(number.size() - 1));
    p_.shared.SetupModified = true;
}

// Double clicks only mark the control. They do not flag the setup modified.
void VexiSetup::BaudRateList_DblClick() {
    Mark(BaudRateList);
    Mark(ID[3]);
}

void VexiSetup::TypeDataMSG1_DblClick() {
    Mark(TypeDataMSG1);
}

// Double-clicking the Ovrena option re-enables the baud rate list that Ovrena configuration
// disables.
void VexiSetup::Option_Ovrena_DblClick() {
    BaudRateList.setEnabled(true);
}

// Only Enter with a selection sets ID[3]. It does so without marking and without flagging the
// setup modified.
void VexiSetup::ListSensorOvrena_KeyPress(int key) {
    int position = ListSensorOvrena.listIndex();
    if (key != keys::Enter || position < 0)
        return;
    std::string number = NumberText(position);
    ID[3].setText(kSensorIdPrefix + number.substr(number.size() - 1));
}

// Locked boxes and Esc are ignored. Enter validates the text and, when valid, normalises it and
// checks for duplicates. Every other key, and Enter whether the text is valid or not, marks the
// box and flags the setup modified.
void VexiSetup::ID_KeyPress(int index, int key) {
    if (index < 0 || index >= static_cast<int>(ID.size()))
        return;
    TextBox& id = ID[static_cast<size_t>(index)];
    if (id.locked || key == keys::Esc)
        return;
    if (key == keys::Enter) {
        std::string normalised;
        if (ValidateCanIdText(p_, id.text(), normalised)) {
            id.setText(normalised);
            CheckDuplicateCanIds();
            p_.shared.SetupModified = true;
        }
    }
    Mark(id);
    p_.shared.SetupModified = true;
}

// This is the same validation as Enter, but it does not mark the box or flag a change. Invalid
// text is left in the box as typed.
void VexiSetup::ID_Validate(int index) {
    if (index < 0 || index >= static_cast<int>(ID.size()))
        return;
    TextBox& id = ID[static_cast<size_t>(index)];
    if (id.locked)
        return;
    std::string normalised;
    if (ValidateCanIdText(p_, id.text(), normalised)) {
        id.setText(normalised);
        CheckDuplicateCanIds();
    }
}

void VexiSetup::ID_DblClick(int index) {
    if (index >= 0 && index < static_cast<int>(ID.size()))
        Mark(ID[static_cast<size_t>(index)]);
}

// Double-clicking the ID labels marks the matching message check box.
void VexiSetup::Label3_DblClick() {
    Mark(SelMsg[0]);
}
void VexiSetup::Label4_DblClick() {
    Mark(SelMsg[1]);
}
void VexiSetup::Label5_DblClick() {
    Mark(SelMsg[2]);
}
// A click on Label8 marks the sensor list.
void VexiSetup::Label8_Click() {
    Mark(ListSensorOvrena);
}

// Only pairs among the first three IDs are checked, and only when both messages are enabled. The
// comparison is on exact text, so IDs match only when their texts are identical. Several clashes
// still give a single message.
void VexiSetup::CheckDuplicateCanIds() {
    bool conflict = false;
    for (size_t a = 0; a < 3; ++a)
        for (size_t b = a + 1; b < 3; ++b)
            if (SelMsg[a].checked() && SelMsg[b].checked() && ID[a].text() == ID[b].text())
                conflict = true;
    if (conflict)
        p_.MsgBox("IDs could not be same", MsgButtons::Ok, MsgIcon::Critical, "ID Error");
}

} // namespace vx
