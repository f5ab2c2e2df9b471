// Form model of the setup window: the CAN section, the output and heater fields, the fuel fields, the
// two grids with their floating cell editors, the coefficient toolbox, the menus and toolbar, and the
// handlers that mark a control as changed and apply the protocol, configuration and user-level rules.
// Positions and sizes on these fields are twips, the window's one unit; the view converts them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "config/ParameterMap.h"
#include "forms/Fields.h"
#include "link/LinkedDevice.h"
#include "setup/AwaitedReplies.h"

namespace vx {

class Program;

// Keys as the handlers receive them.
namespace keys {
constexpr int Enter = 13;
constexpr int Esc = 27;
} // namespace keys

// Mouse buttons as the grid handlers receive them.
namespace mouse {
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Middle = 4;
} // namespace mouse

// How a Save as ended: the unload keeps the window open only when the file could not be written.
enum class SaveOutcome { Saved, Cancelled, Failed };

// The device the setup window was laid out for, as it stood when the window laid itself out: its type
// (the last one linked, or the program's own default, when none had linked by then) and its firmware.
struct SetupLayout {
    DeviceIdentity device;
    bool deviceSeen = false; // whether a device had linked by then
};

class VexiSetup {
public:
    explicit VexiSetup(Program& program);

    bool loaded = false;
    Control window; // caption "SETUP"; client area 12780 x 8625 twips

    // Frames
    Frame CAN_SETUP, VOUT_SETUP, Linearisation_Vout, Frame_Heater, Frame_FuelType, Time_setup;

    // CAN section
    ListBox BaudRateList, TypeDataMSG1, ListSensorOvrena, ListeProtocoles;
    OptionGroup CanConfigGroup;
    OptionButton Option_User, Option_Ovrena;
    CheckBox Format_Intel;
    std::array<CheckBox, 3> SelMsg;
    std::array<TextBox, 5> ID;
    Label Label2, Label3, Label4, Label5, Label7, Label8, Label19, Label20, Label21;
    Grid GrilleCan;
    TextBox SaisieTextCan;

    // Output, richness, filter and fast mode
    TextBox Vout_NOT, Vout_HS, Rich_NOT, Rich_HS;
    Label Label1, Label9, Label10, Label11, Label22;
    ListBox Combo_Filtre;
    CheckBox Check_FastMode;

    // Heater
    CheckBox Check_Heater, Check_WarmInit;
    WordTextBox RPM_threshold;
    TextBox Heater_Timeout, Heater_Delai;
    Label Label6, Label23, Label24;

    // Fuel
    ListBox Combo_FuelType;
    std::array<TextBox, 3> Text_HC;
    TextBox W_Stoichio;
    Label Label_C, Label25, Label26, Label13;

    // Probe used time
    TextBox Set_Time; // masked "####:##:##", "_" for an unfilled place
    Button Send_Time;

    // Table section
    Grid GrilleConversion;
    TextBox SaisieText;
    TabStrip TabStripCarto;
    OptionGroup UnitGroup;
    OptionButton OptionRich, OptionLbda, OptionAF;
    Button ReadVout, WriteVout, FactorySet;
    Label Label_NotAllowed;

    // Coefficient toolbox, floating over VOUT_SETUP
    Frame Frame_CalculCoef;
    TextBox VX1, VY1, VX2, VY2, Vdec;
    Label Label14, Label15, Label16, Label17, Label18;
    OptionGroup CoefGroup;
    OptionButton OptionAx, Option1surX;
    Button SET_COEF, CloseFrame;

    // Channel library chooser: the "*.lib" files of the library folder, floating over the grid. The
    // list shows each name converted for display; FileListLibFiles holds the real names, position for
    // position, and a chosen file is found by its position, as two shown names may look alike.
    ListBox FileListLib;
    std::string FileListLibPath;
    std::vector<std::string> FileListLibFiles;

    // Read and write buttons and the toolbar (1 Open, 2 Save, 3 Read all, 4 Write all)
    Button ReadCfg_Selection, WriteCfg_selection, ReadCfgCAN, WriteCfgCAN;
    std::array<ToolbarButton, 4> SetupToolBarre;

    // Menus: File on the menu bar; ChannelsLibrary and MapFile only as pop-up menus of the grids.
    MenuItem File, Open, Save, Save_as, Exit_Setup;
    MenuItem ChannelsLibrary, SelFromLibrary, AddToLibrary;
    MenuItem MapFile, LoadMapFile, SaveMapFile;
    // The skin shows a pop-up menu when asked; headless runs count the requests.
    std::function<void(MenuItem& menu)> onPopupMenu;
    MenuItem* lastPopup = nullptr;
    unsigned popups = 0;

    // The cell being edited or chosen in either grid.
    int CurrentGridRow = 1;
    int CurrentGridCol = 1;
    // The cell a floating editor was opened on and lies over (the skin places it over that cell's
    // rectangle), and the display table shown then: its text goes there and nowhere else, whatever
    // cell or tab is chosen meanwhile. The grid is the one whose editor is shown.
    int EditorRow = 0, EditorCol = 0, EditorTable = 0;
    // Where the last right click on the CAN grid was, in the grid's twips.
    int LibraryPopupX = 0, LibraryPopupY = 0;

    // Opening and closing
    void Form_Load();
    // The closing rule. False only when the save that the closing question started failed to write:
    // the window then stays open with its edits.
    bool Form_Unload();
    void Exit_Setup_Click();
    void SetupToolBarre_ButtonClick(int button);

    // The device type the window is laid out for, and the layout's firmware. What the window does on its
    // own values (its editors, grids, table files, unit options, tabs and layout checks) follows it;
    // what faces the device (writes, reads, the decoding of replies) follows the device linked now,
    // which after another device identified is not the one the window shows.
    const std::string& LaidOutType() const { return layout_.device.DeviceType; }
    const SetupLayout& LaidOutFor() const { return layout_; }
    // Whether the window's values are the linked device's, so that its replies may fill the window. A
    // window that holds another device's values, or no device's, takes none: a read first makes them
    // the linked device's (the refill), as does a setup file opened while it is linked.
    bool HoldsLinkedDevice() const;
    // Whether a write may send the window's value of the parameter (of channel `channel`): one the
    // device's reply filled, the user gave or a setup file opened, or one the window's read did not
    // ask the device for (the program's own channel definitions). A field the read asked for and no
    // reply filled shows the window's design, which is no value of the device's.
    bool HoldsValueOf(Param key, int channel = 0) const;
    // The same for a block of a table, by its address in the device's program memory.
    bool HoldsTableBlock(int address) const;
    // The linked device's reply filled the fields of a parameter: a list's rule that another reply sets
    // off may mark them again, which makes them no less the device's.
    void ParameterRead(Param key);
    // The linked device's reply filled a block of the window's table.
    void TableBlockRead(int address);

    // The stoichiometric ratio of the window's setup: what its table's A/F column is shown with and
    // what its setup file keeps. The program-wide ratio behind the live A/F follows the linked device;
    // this one follows the window's values, and so waits for a read after another device identified.
    double Ratio() const { return ratio_; }
    // The linked device's ratio was read into the window, which holds that device's values.
    void RatioRead(double ratio);
    // A setup file's ratio, opened into the window: the live A/F follows it, as the setup is now the
    // linked device's, or no device is linked.
    void RatioOpened(double ratio);

    void ShowNoDeviceMessage();
    // The layout per device type (the load's own rules; the edition may add its devices' own).
    void LayOutForDevice();
    // A device identified while the window is open. Another device than the one the window's values
    // belong to takes nothing of them: the open editor's text goes into its cell, as closing takes it,
    // the floating parts close, and the window stays as it stands, that edit among its values, until a
    // read (which first asks about them) or an opened file gives it this device's values. The same
    // device answering again (a lost link found, "Identify") changes nothing.
    void DeviceIdentified();
    // A Send gave the device `from` a new serial number or version, and it identified as `to`: values
    // the window holds of it stay its own.
    void DeviceRenamed(const DeviceIdentity& from, const DeviceIdentity& to) { owner_.Renamed(from, to); }
    // Every write of the window's values (the configuration, the tables, the time) begins here: the open
    // editor's text is taken into its cell, then false, with the reason told, when the window's values
    // belong to another device than the one linked now, or to no device at all (a window opened with
    // none linked, whose last setup file did not load, or whose read got no reply at all). With no
    // device linked it gives true and leaves it to the write's own check to say so.
    bool BeginWrite();
    void ApplyUserLevelToSetup();
    void ApplyOvrenaConfiguration();
    void ApplyUserConfiguration();

    // CAN section handlers: each marks its control as changed (and most set SetupModified).
    void ListeProtocoles_Click();
    // The protocol the device holds, read into the list: the protocol's rules run as for a choice,
    // except that the ECU-maker option stays what the device holds in its CAN options (read before
    // the protocol), so that a device whose two disagree gets both back as they were.
    void ProtocolRead(int position);
    void BaudRateList_Click();
    void BaudRateList_DblClick();
    void TypeDataMSG1_Click();
    void TypeDataMSG1_DblClick();
    void Format_Intel_Click();
    void SelMsg_Click(int index);
    void Option_User_Click();
    void Option_Ovrena_Click();
    void Option_Ovrena_DblClick();
    void ListSensorOvrena_Click();
    void ListSensorOvrena_KeyPress(int key);
    void ID_KeyPress(int index, int key);
    void ID_Validate(int index);
    void ID_DblClick(int index);
    void Label3_DblClick();
    void Label4_DblClick();
    void Label5_DblClick();
    void Label8_Click();
    void CheckDuplicateCanIds();

    // Output, heater, fuel and ratio fields: one family of handlers per kind of field.
    void Field_KeyPress(TextBox& field, int key);
    void Field_Validate(TextBox& field);
    void Field_DblClick(Control& field);
    void Combo_Filtre_Click();
    void Check_FastMode_Click();
    void Check_Heater_Click();
    void Check_WarmInit_Click();
    void Combo_FuelType_Click();
    // The used time left with its mask not filled.
    void Set_Time_Validate();
    // "SEND TIME": the probe used time typed as hhhh:mm:ss, written in hundredths of a second.
    void Send_Time_Click();

    // CAN channel grid and its editor
    void GrilleCan_MouseDown(int button, int row, int col, int x, int y);
    void GrilleCan_KeyPress(int key);
    void GrilleCan_Scroll();
    void GrilleCan_DblClick(int row, int col);
    void EditCanCell();
    void SaisieTextCan_KeyPress(int key);
    void SaisieTextCan_DblClick();
    // The focus left the editor: only the user's edit is taken (TextBox::typed), never the text the
    // editor was opened with.
    void SaisieTextCan_Validate();

    // Coefficient toolbox
    void OpenCoefficientToolbox();
    void OptionAx_Click();
    void Option1surX_Click();
    void SET_COEF_Click();
    void CloseFrame_Click();

    // Table grid, its editor, unit options and table read and write
    void GrilleConversion_MouseDown(int button, int row, int col);
    void GrilleConversion_KeyPress(int key);
    void GrilleConversion_Scroll();
    void EditConversionCell();
    void SaisieText_KeyPress(int key);
    // As SaisieTextCan_Validate, for the table editor.
    void SaisieText_Validate();
    void OptionRich_Click();
    void OptionLbda_Click();
    void OptionAF_Click();
    void ReadVout_Click();
    void WriteVout_Click();
    void FactorySet_Click();
    void TabStripCarto_Click();

    // Configuration read and write
    void ReadCfg_Selection_Click();
    void ReadCfgCAN_Click();
    void WriteCfg_selection_Click();
    void WriteCfgCAN_Click();

    // Commands that replace the cells (reads, Open, a table or library file loaded, the factory set,
    // the unit options) hide the open editor and drop its text.
    void HideCellEditors();
    // Commands that keep the cells (writes, saves, a tab change, closing, and a read that first asks
    // whether to save the window's edits), and another device identifying, first take the open
    // editor's edited text into the cell it was opened on, as Enter does. A tool button, a menu or a
    // tab takes no focus, so the editor's focus-out never runs for them.
    void CommitCellEditor();

    // File commands (setup file, table files, channel library), in VexiSetupFiles.cpp.
    void Open_Click();
    void Save_Click();
    SaveOutcome Save_as_Click();
    // The load's reload of the last setup file, after a "Yes" to its question. False, with the user told
    // which file and why, when no file gave the window anything: none is known, it cannot be read, or
    // it holds no setup line.
    bool LoadLastSetupFile();
    void LoadMapFile_Click();
    void SaveMapFile_Click();
    void SelFromLibrary_Click();
    void AddToLibrary_Click();
    void FileListLib_Click();
    // A double-click on a file of the library list loads it into the row last pressed.
    void FileListLib_DblClick();
    // Esc hides the library list; Backspace deletes the chosen file.
    void FileListLib_KeyPress(int key);
    // Points the library list at the "lib" folder of the program folder and lists its files.
    void RefreshLibraryList();

private:
    void ResetToDesign();
    // The steps the load and the refill share, in the load's order: the design state, the lists' fill
    // and the layout for the device type, firmware and user level; the grids' set-up; the whole read of
    // the linked device, its tables included; and the closing steps, which leave nothing unsaved.
    void LayOutForLinkedDevice();
    void InitGrids();
    void ReadWholeDevice();
    void FinishFill();
    // A read on a window whose values belong to another device than the one linked now, or to none,
    // fills it anew from that device, as if it had just been opened on it, after asking about unsaved
    // edits. True when the read was taken over so (done, or backed out of), false for a read of the
    // window's own device or with no device linked.
    bool RefillForAnotherDevice();
    bool DeviceLinked() const;
    // A read of the whole device asks for everything the window shows of it: until a reply fills a
    // field, it shows the design's.
    void AwaitWholeRead();
    // The window's read of the whole device got no reply at all: it holds none of the device's values.
    bool ReadGotNoReply() const;
    // The fields that show a parameter of the window's own (the cells of channel `channel`'s row for a
    // channel's), every one of which must hold a value for the parameter to be written.
    std::vector<const Control*> FieldsOf(Param key) const;
    // Every field that shows one of the device's parameters.
    std::vector<const Control*> ValueFields() const;
    bool CellHoldsValue(int row, int col) const;
    // Whether every point of a table block, as its cell or point state shows it, passes `shows`.
    bool TableBlockShows(int address, bool (*shows)(Colour)) const;
    // The table's read, as the load asks for it.
    void ReadTable();
    void Mark(Control& c);
    void MarkCell(Grid& g, int r, int c);
    void RewriteInColumn(const char* header);
    void PopupMenu(MenuItem& menu);
    void CheckLimited(TextBox& field);
    void ValidateStoichio();
    void ValidateAtomCount(TextBox& field);
    // The chosen protocol's rules; a choice also sets the ECU-maker option the protocol goes with.
    void ApplyProtocol(bool choosesConfiguration);
    // What became of a cell entry: taken; refused by its column's rule (the cell keeps its text and is
    // marked, as the user's attempt); or no entry at all, a text with no number for a numeric cell,
    // which leaves the cell as it was, text and mark alike.
    enum class CellEntry { Taken, Refused, NoNumber };
    CellEntry TakeCanEntry(int row, int col, std::string& text);
    // The open editor's text goes into the cell it was opened on, which is marked: on Enter whatever
    // the editor shows, on leaving it or on a command only what the user edited there. False when the
    // text held no number for a numeric cell: nothing is taken or marked.
    bool AcceptCanEntry();
    bool AcceptTableEntry();
    // Save as; the file written becomes the current setup file when asked.
    SaveOutcome SaveAs(bool becomesCurrent);
    // The ratio the user set in the window (typed or by a fuel): the live A/F follows it only where it
    // does not stand in for the linked device's own.
    void RatioEntered(double ratio);
    Program& p_;
    // Whose values the window holds: the device they were read from, or none. A re-plug can bring
    // another device behind the port while the window is open; only a read from it, or a setup file
    // opened while it is linked, makes the window its.
    ValuesOwner owner_;
    // What the read that filled the window asked for, until a reply, the user or a file gives it.
    AwaitedReplies awaited_;
    double ratio_ = 14.57;
    SetupLayout layout_;
    bool designing_ = false;
    bool validatingCan_ = false;
    bool validatingTable_ = false;
};

} // namespace vx
