// Form model of the setup window: the CAN section, the output and heater fields, the fuel fields, the
// two grids with their cell editors, and the handlers that mark a control as changed and apply the
// protocol, configuration and user-level rules.
#pragma once

#include <array>
#include <string>

#include "forms/Fields.h"

namespace vx {

class Program;

class VexiSetup {
public:
    explicit VexiSetup(Program& program);

    bool loaded = false;
    Control window; // caption "SETUP"

    // Frames
    Frame CAN_SETUP, VOUT_SETUP, Linearisation_Vout, Frame_Heater, Frame_FuelType, Time_setup;

    // CAN section
    ListBox BaudRateList, TypeDataMSG1, ListSensorOvrena, ListeProtocoles;
    OptionGroup CanConfigGroup;
    OptionButton Option_User, Option_Ovrena;
    CheckBox Format_Intel;
    std::array<CheckBox, 3> SelMsg;
    std::array<TextBox, 5> ID;
    Label Label2, Label3, Label4, Label5, Label7, Label8, Label20;
    Grid GrilleCan;
    TextBox SaisieTextCan;

    // Output, richness, filter and fast mode
    TextBox Vout_NOT, Vout_HS, Rich_NOT, Rich_HS;
    Label Label1, Label9, Label10, Label11, Label22;
    ListBox Combo_Filtre;
    CheckBox Check_FastMode;

    // Heater
    CheckBox Check_Heater, Check_WarmInit;
    TextBox RPM_threshold, Heater_Timeout, Heater_Delai;

    // Fuel
    std::array<TextBox, 3> Text_HC;
    TextBox W_Stoichio;

    // Probe used time
    TextBox Set_Time;
    Button Send_Time;

    // Table section
    Grid GrilleConversion;
    TextBox SaisieText;
    TabStrip TabStripCarto;
    OptionGroup UnitGroup;
    OptionButton OptionRich, OptionLbda, OptionAF;
    Button ReadVout, WriteVout, FactorySet;
    Label Label_NotAllowed;

    // Read and write buttons and the toolbar (1 Open, 2 Save, 3 Read all, 4 Write all)
    Button ReadCfg_Selection, WriteCfg_selection, ReadCfgCAN, WriteCfgCAN;
    std::array<ToolbarButton, 4> SetupToolBarre;

    // The cell being edited or chosen in either grid.
    int CurrentGridRow = 1;
    int CurrentGridCol = 1;

    // Opening and closing
    void Form_Load();
    void Form_Unload();
    void SetupToolBarre_ButtonClick(int button);

    void ShowNoDeviceMessage();
    void ApplyUserLevelToSetup();
    void ApplyOvrenaConfiguration();
    void ApplyUserConfiguration();

    // Control handlers: each marks its control as changed (and most set SetupModified).
    void ListeProtocoles_Click();
    void BaudRateList_Click();
    void TypeDataMSG1_Click();
    void Format_Intel_Click();
    void SelMsg_Click(int index);
    void Combo_Filtre_Click();
    void Check_FastMode_Click();
    void Check_Heater_Click();
    void Check_WarmInit_Click();
    void Option_User_Click();
    void Option_Ovrena_Click();
    void ListSensorOvrena_Click();
    // A user's edit of a setup text field (the skin calls it after the text changed): marks it.
    void TextEdited(TextBox& field);

    // Table unit options and table read and write
    void OptionRich_Click();
    void OptionLbda_Click();
    void OptionAF_Click();
    void ReadVout_Click();
    void WriteVout_Click();
    // "SEND TIME": the probe used time typed as hhhh:mm:ss, written in hundredths of a second.
    void Send_Time_Click();

    // Configuration read and write
    void ReadCfg_Selection_Click();
    void ReadCfgCAN_Click();
    void WriteCfg_selection_Click();
    void WriteCfgCAN_Click();

    void HideCellEditors();

private:
    void ResetToDesign();
    void LayOutForDevice();
    void Mark(Control& c);
    void RewriteInColumn(const char* header);
    Program& p_;
    bool designing_ = false;
};

} // namespace vx
