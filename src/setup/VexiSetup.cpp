// Setup window model: design state, the load and unload sequences, the layout per device type and user
// level, and the handlers of the CAN, output, heater and table controls.
#include "setup/VexiSetup.h"

#include <functional>
#include <optional>
#include <string_view>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"
#include "link/Codec.h"
#include "link/Link.h"

namespace vx {

namespace {

const char* const kSensorIdPrefix = "0x005AFF0";

std::vector<std::string> SensorNames() {
    std::vector<std::string> names;
    for (int k = 1; k <= 16; ++k)
        names.push_back("Quadrel sensor " + std::to_string(k));
    return names;
}

} // namespace

VexiSetup::VexiSetup(Program& program) : p_(program) {
    window.setVisible(false);
    Option_User.join(CanConfigGroup);
    Option_Ovrena.join(CanConfigGroup);
    OptionRich.join(UnitGroup);
    OptionLbda.join(UnitGroup);
    OptionAF.join(UnitGroup);

    // Handlers stay quiet while the design state is put back at each load.
    auto wire = [this](Handler& h, std::function<void()> fn) {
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
    wire(Check_FastMode.onClick, [this] { Check_FastMode_Click(); });
    wire(Check_Heater.onClick, [this] { Check_Heater_Click(); });
    wire(Check_WarmInit.onClick, [this] { Check_WarmInit_Click(); });
    wire(Option_User.onClick, [this] { Option_User_Click(); });
    wire(Option_Ovrena.onClick, [this] { Option_Ovrena_Click(); });
    wire(ListSensorOvrena.onClick, [this] { ListSensorOvrena_Click(); });
    wire(OptionRich.onClick, [this] { OptionRich_Click(); });
    wire(OptionLbda.onClick, [this] { OptionLbda_Click(); });
    wire(OptionAF.onClick, [this] { OptionAF_Click(); });
    wire(TabStripCarto.onClick, [this] { RefreshConversionGrid(p_, 0); });
    ReadVout.onClick = [this] { ReadVout_Click(); };
    WriteVout.onClick = [this] { WriteVout_Click(); };
    Send_Time.onClick = [this] { Send_Time_Click(); };
    ReadCfg_Selection.onClick = [this] { ReadCfg_Selection_Click(); };
    WriteCfg_selection.onClick = [this] { WriteCfg_selection_Click(); };
    ReadCfgCAN.onClick = [this] { ReadCfgCAN_Click(); };
    WriteCfgCAN.onClick = [this] { WriteCfgCAN_Click(); };
    for (int k = 0; k < 4; ++k)
        SetupToolBarre[static_cast<size_t>(k)].onClick = [this, k] { SetupToolBarre_ButtonClick(k + 1); };

    ResetToDesign();
}

void VexiSetup::ResetToDesign() {
    designing_ = true;
    window.setCaption("SETUP");
    CAN_SETUP.setCaption("CAN SETUP");
    VOUT_SETUP.setCaption("Vout and Richness setup");
    Linearisation_Vout.setCaption("Vout=f(richness)");
    Frame_Heater.setCaption("Heater setup");
    Frame_FuelType.setCaption("Fuel Type");
    Time_setup.setCaption("Time SETUP");
    for (Frame* f :
         {&CAN_SETUP, &VOUT_SETUP, &Linearisation_Vout, &Frame_Heater, &Frame_FuelType, &Time_setup}) {
        f->setEnabled(true);
        f->setVisible(true);
    }

    struct ListDesign {
        ListBox& list;
        std::vector<std::string> items;
        const char* text;
    };
    ListDesign lists[] = {
        {BaudRateList, {"1Mb", "500k", "250k", "125k"}, "BaudRate"},
        {TypeDataMSG1, {"mV", "Richness", "Lambda", "O2", "A/F"}, "Type Data"},
        {ListeProtocoles, {"No special protocol", "Ovrena", "Tarsel"}, "Protocole"},
        {ListSensorOvrena, SensorNames(), "List Sensor"},
        {Combo_Filtre, {"No filter", "Low", "Medium", "High"}, "Filter"},
    };
    for (ListDesign& d : lists) {
        d.list.setItems(d.items);
        d.list.setText(d.text);
        d.list.setBackColour(colours::White);
        d.list.setEnabled(true);
        d.list.setVisible(true);
    }

    Option_User.setCaption("User configuration");
    Option_Ovrena.setCaption("Ovrena configuration");
    Option_User.setValue(true);
    for (OptionButton* o : {&Option_User, &Option_Ovrena}) {
        o->setBackColour(colours::ButtonFace);
        o->setEnabled(true);
        o->setVisible(true);
    }
    Format_Intel.setCaption("Intel format");
    Format_Intel.setValue(0);
    for (CheckBox& c : SelMsg)
        c.setValue(1);
    Check_FastMode.setCaption("Fast Mode");
    Check_Heater.setCaption("Enable strategy");
    Check_WarmInit.setCaption("Warm at init");
    for (CheckBox* c : {&Format_Intel, &SelMsg[0], &SelMsg[1], &SelMsg[2], &Check_FastMode, &Check_Heater,
                        &Check_WarmInit}) {
        c->setBackColour(colours::ButtonFace);
        c->setEnabled(true);
        c->setVisible(true);
    }
    Check_FastMode.setValue(0);
    Check_Heater.setValue(0);
    Check_WarmInit.setValue(0);

    const char* idTexts[] = {"0x200", "0x204", "0x208", "0x005AFF00", "0x00000400"};
    for (size_t k = 0; k < ID.size(); ++k) {
        ID[k].setText(idTexts[k]);
        ID[k].setBackColour(colours::White);
        ID[k].setEnabled(true);
        ID[k].setVisible(true);
        ID[k].setTooltip("Write 0x000 for hexa format 11bit or 0x00000000 for 29bit format");
    }
    ID[3].locked = true;

    struct TextDesign {
        TextBox& box;
        const char* text;
    };
    TextDesign texts[] = {
        {Vout_NOT, "2500"},
        {Vout_HS, "100"},
        {Rich_NOT, "1"},
        {Rich_HS, "0"},
        {RPM_threshold, "RPM threshold"},
        {Heater_Timeout, "Heater timeout"},
        {Heater_Delai, "Heater delay"},
        {Text_HC[0], "1.0"},
        {Text_HC[1], "2.0"},
        {Text_HC[2], "1.0"},
        {W_Stoichio, "14.57"},
        {Set_Time, "0000:00:00"},
    };
    for (TextDesign& t : texts) {
        t.box.setText(t.text);
        t.box.setBackColour(colours::White);
        t.box.setEnabled(true);
        t.box.setVisible(true);
    }

    Label1.setCaption("Richness on invalid measurement");
    Label2.setCaption("Baud Rate");
    Label3.setCaption("ID 1");
    Label4.setCaption("ID 2");
    Label5.setCaption("ID Display");
    Label7.setCaption("ID msg ECU");
    Label8.setCaption("Word4");
    Label9.setCaption("Vout on invalid measurement");
    Label10.setCaption("Vout on probe out of order");
    Label11.setCaption("Richness on probe out of order");
    Label20.setCaption("ECU protocol");
    Label22.setCaption("Richness filter coefficient");
    Label_NotAllowed.setCaption("Table not allowed in Display mode (Only for Vexilo)");
    for (Label* l : {&Label1, &Label2, &Label3, &Label4, &Label5, &Label7, &Label8, &Label9, &Label10,
                     &Label11, &Label20, &Label22, &Label_NotAllowed})
        l->setVisible(true);

    // A fresh window: no cell keeps a text or colour from the previous opening.
    GrilleCan.resize(0, 0);
    GrilleCan.resize(10, 15);
    GrilleCan.move(120, 2280, 9255, 1575);
    GrilleCan.setVisible(true);
    GrilleConversion.resize(0, 0);
    GrilleConversion.resize(33, 3);
    GrilleConversion.setVisible(true);
    SaisieText.setVisible(false);
    SaisieTextCan.setVisible(false);

    TabStripCarto.tabs = {"T1", "T2", "T3", "T4", "T5"};
    TabStripCarto.setSelected(1);
    for (int t = 1; t <= 5; ++t)
        TabStripCarto.setHighlighted(t, false);
    TabStripCarto.setVisible(true);
    OptionRich.setCaption("Rich");
    OptionLbda.setCaption("Lbda");
    OptionAF.setCaption("AF");
    OptionRich.setValue(true);

    ReadVout.setCaption("Read");
    WriteVout.setCaption("Write");
    FactorySet.setCaption("Factory set");
    FactorySet.setVisible(true);
    Send_Time.setCaption("SEND TIME");
    ReadCfg_Selection.setCaption("Read selected cells");
    WriteCfg_selection.setCaption("Write selected cells");
    ReadCfgCAN.setCaption("Read all");
    WriteCfgCAN.setCaption("Write all");
    const char* tips[] = {"Open", "Save", "Read from Vexilo", "Write to Vexilo"};
    const int images[] = {1, 2, 4, 3};
    for (size_t k = 0; k < SetupToolBarre.size(); ++k) {
        SetupToolBarre[k].setTooltip(tips[k]);
        SetupToolBarre[k].setImage(images[k]);
    }
    CurrentGridRow = 1;
    CurrentGridCol = 1;
    designing_ = false;
}

void VexiSetup::Form_Load() {
    ResetToDesign();
    loaded = true;
    window.setVisible(true);
    SendStopStream(p_);
    p_.main.Timer2.stop();
    p_.shared.SetupOpen = true;
    p_.link.Timer2HoldOff = 3;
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
    ListeProtocoles.setListIndex(0);
    Option_User_Click();
    BaudRateList.setListIndex(0);
    TypeDataMSG1.setListIndex(1);
    if (!p_.hyper.isVisible()) {
        SelMsg[2].setValue(0);
        SelMsg[2].setEnabled(false);
        ID[2].setEnabled(false);
    }
    GrilleCan.resize(p_.shared.UserLevel == 4 ? 13 : 11, 15);
    LayOutForDevice();

    MsgAnswer answer =
        p_.MsgBox("Would you load last Setup file?", MsgButtons::YesNo, MsgIcon::None, "Setup File");
    InitConversionGrid(p_);
    InitCanGrid(p_);

    if (answer == MsgAnswer::Yes) {
        // Reloading the last setup file belongs to the setup-file reader; without it nothing is read.
    } else if (p_.link.LinkSeen) {
        ReadCfgCAN_Click();
        if (p_.link.identity.DeviceType != "KMV") {
            ReadVout_Click();
        } else {
            p_.link.Timer2HoldOff = 2;
            for (int block = 0; block < 10; ++block)
                RequestMemoryBlock(p_, 0x0E00 + 0x20 * block, 32);
            if (p_.link.Running)
                SendStartStream(p_);
        }
        CurrentGridRow = 1;
        CurrentGridCol = 1;
        RefreshCanGrid(p_, 0);
        RefreshConversionGrid(p_, 0);
    } else {
        CurrentGridRow = 1;
        CurrentGridCol = 1;
        RefreshConversionGrid(p_, 0);
        RefreshCanGrid(p_, 0);
    }
    Set_Time.setText("0000:00:00");
    ApplyUserLevelToSetup();
    p_.shared.SetupModified = false;
    if (p_.link.Running)
        SendStartStream(p_);
}

void VexiSetup::LayOutForDevice() {
    const std::string& type = p_.link.identity.DeviceType;
    const int level = p_.shared.UserLevel;
    if (type == "QX3") {
        GrilleCan.move(GrilleCan.left(), 2280, GrilleCan.width(), 1575);
        Linearisation_Vout.setCaption("Vout=f(Richness)");
        GrilleConversion.setVisible(true);
        GrilleConversion.resize(33, 3);
        TabStripCarto.setVisible(false);
        FactorySet.setVisible(true);
        Label_NotAllowed.setVisible(false);
        Combo_Filtre.setVisible(true);
        Combo_Filtre.setEnabled(level >= 2 && (!p_.link.LinkSeen || p_.link.identity.FwMinor >= 7));
        Label22.setVisible(true);
        Label22.setCaption("Richness filter coefficient");
        Label5.setCaption("ID Display");
        ListeProtocoles.setVisible(true);
        Option_Ovrena.setVisible(false);
        Option_User.setVisible(false);
    } else if (type == "KMV") {
        GrilleCan.move(GrilleCan.left(), 2280, GrilleCan.width(), 1800);
        Linearisation_Vout.setEnabled(true);
        Linearisation_Vout.setCaption("Out=f(In)tables");
        GrilleConversion.setVisible(true);
        GrilleConversion.resize(17, 3);
        TabStripCarto.setVisible(true);
        FactorySet.setVisible(false);
        Label_NotAllowed.setVisible(true);
        Combo_Filtre.setVisible(true);
        Combo_Filtre.setEnabled(p_.link.identity.FwMinor >= 6);
        Label22.setCaption("Analog input filter coefficient");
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
        GrilleConversion.setVisible(false);
        GrilleConversion.resize(33, 3);
        TabStripCarto.setVisible(false);
        FactorySet.setVisible(false);
        Label_NotAllowed.setVisible(false);
        Label9.setCaption("Backligtht LED duty cycle");
        Label10.setCaption("Night mode LED duty cycle");
        for (Control* c : {static_cast<Control*>(&Label1), static_cast<Control*>(&Label11),
                           static_cast<Control*>(&Rich_NOT), static_cast<Control*>(&Rich_HS)})
            c->setVisible(false);
        Label5.setCaption("ID for ECU");
        ListeProtocoles.setVisible(false);
        Option_Ovrena.setVisible(false);
        Option_User.setVisible(false);
        for (Control* c :
             {static_cast<Control*>(&Label7), static_cast<Control*>(&ID[4]), static_cast<Control*>(&ID[1]),
              static_cast<Control*>(&Label4), static_cast<Control*>(&SelMsg[0]),
              static_cast<Control*>(&SelMsg[1]), static_cast<Control*>(&SelMsg[2])})
            c->setVisible(false);
    }
}

void VexiSetup::Form_Unload() {
    if (p_.shared.SetupModified)
        p_.MsgBox("Data not save. Do you want to save them?", MsgButtons::YesNo, MsgIcon::None,
                  "Setup message");
    HideCellEditors();
    window.setVisible(false);
    loaded = false;
    p_.main.Timer2.start();
    p_.shared.SetupOpen = false;
}

void VexiSetup::SetupToolBarre_ButtonClick(int button) {
    if (button == 3)
        ReadCfgCAN_Click();
    else if (button == 4)
        WriteCfgCAN_Click();
}

void VexiSetup::ShowNoDeviceMessage() {
    p_.MsgBox(p_.link.identity.DeviceType == "KMV"
                  ? "No Display detected. Quit setup window and connect again with a Display"
                  : "No Vexilo detected. Quit setup window and connect again with a Vexilo",
              MsgButtons::Ok, MsgIcon::Critical, "Error");
}

void VexiSetup::HideCellEditors() {
    SaisieText.setVisible(false);
    SaisieTextCan.setVisible(false);
}

void VexiSetup::Mark(Control& c) {
    c.setBackColour(ChangedColour);
}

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
        Linearisation_Vout.setEnabled(p_.link.identity.DeviceType == "KMV");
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
    Mark(ListeProtocoles);
    p_.shared.SetupModified = true;
    switch (ListeProtocoles.listIndex()) {
    case 0:
    case 2: {
        bool tarsel = ListeProtocoles.listIndex() == 2;
        Option_Ovrena.setValue(false);
        Option_User.setValue(true);
        BaudRateList.setEnabled(true);
        Label7.setVisible(tarsel);
        ID[3].setVisible(false);
        ID[3].setEnabled(false);
        ID[4].setVisible(tarsel);
        ID[4].setEnabled(tarsel);
        ListSensorOvrena.setVisible(false);
        ListSensorOvrena.setEnabled(false);
        Combo_Filtre.setEnabled(true);
        break;
    }
    case 1:
        Option_Ovrena.setValue(true);
        Option_User.setValue(false);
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

void VexiSetup::SelMsg_Click(int index) {
    if (index < 0 || index >= static_cast<int>(SelMsg.size()))
        return;
    Mark(SelMsg[static_cast<size_t>(index)]);
    p_.shared.SetupModified = true;
}

void VexiSetup::Combo_Filtre_Click() {
    Mark(Combo_Filtre);
    p_.shared.SetupModified = true;
}

void VexiSetup::Check_FastMode_Click() {
    Mark(Check_FastMode);
}
void VexiSetup::Check_Heater_Click() {
    Mark(Check_Heater);
}
void VexiSetup::Check_WarmInit_Click() {
    Mark(Check_WarmInit);
}

void VexiSetup::Option_User_Click() {
    Mark(Option_User);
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

void VexiSetup::TextEdited(TextBox& field) {
    Mark(field);
    p_.shared.SetupModified = true;
}

void VexiSetup::RewriteInColumn(const char* header) {
    HideCellEditors();
    for (int r = 1; r <= 32; ++r)
        GrilleConversion.setText(r, 1, VoutInText(p_, p_.config.VoutTable[static_cast<size_t>(r)].In));
    GrilleConversion.setText(0, 1, header);
}

void VexiSetup::OptionRich_Click() {
    RewriteInColumn("Richness");
}
void VexiSetup::OptionLbda_Click() {
    RewriteInColumn("Lambda");
}
void VexiSetup::OptionAF_Click() {
    RewriteInColumn("A/F");
}

void VexiSetup::ReadVout_Click() {
    HideCellEditors();
    if (!p_.link.LinkUp) {
        ShowNoDeviceMessage();
        return;
    }
    ReadTables(p_);
}

void VexiSetup::WriteVout_Click() {
    WriteTables(p_);
}

void VexiSetup::Send_Time_Click() {
    const std::string& t = Set_Time.text();
    auto part = [&t](size_t from, size_t count) {
        return from < t.size() ? LeadingNumber(std::string_view(t).substr(from, count)) : 0.0;
    };
    const double hundredths = RoundHalfEven((part(0, 4) * 3600 + part(5, 2) * 60 + part(8, 2)) * 100);
    // Four bytes hold at most 9999:99:99; a text the mask would not let through is not sent at all
    // rather than wrapped into another time.
    std::optional<std::string> bytes;
    if (hundredths >= 0 && hundredths <= 4294967295.0)
        bytes = ParameterBytes(static_cast<std::int64_t>(hundredths), 4);
    if (!bytes) {
        p_.MsgBox("Invalid time format(hhhhh:mm:ss)", MsgButtons::Ok, MsgIcon::Exclamation, "ERROR");
        return;
    }
    if (QueueRoom(p_) < 3) {
        ShowRingFullMessage(p_);
        return;
    }
    QueueRecord(p_, kParameterArea);
    WriteParameter(p_, 0x40, *bytes);
    SendCommand(p_, 4);
}

void VexiSetup::ReadCfg_Selection_Click() {
    SendStopStream(p_);
    ReadConfiguration(p_, false);
    if (p_.link.Running)
        SendStartStream(p_);
}

void VexiSetup::ReadCfgCAN_Click() {
    SendStopStream(p_);
    ReadConfiguration(p_, true);
    if (p_.link.Running)
        SendStartStream(p_);
}

void VexiSetup::WriteCfg_selection_Click() {
    SendStopStream(p_);
    WriteConfiguration(p_, false);
    if (p_.link.Running)
        SendStartStream(p_);
}

void VexiSetup::WriteCfgCAN_Click() {
    SendStopStream(p_);
    WriteConfiguration(p_, true);
    WriteVout_Click();
    if (p_.link.Running)
        SendStartStream(p_);
}

} // namespace vx
