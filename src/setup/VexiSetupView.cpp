// The setup window's widgets. Every widget is bound to its field; the window closes through the form's
// unload so that the usage-time poll restarts and the unsaved-changes question is asked.
#include "setup/VexiSetupView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "apps/Program.h"
#include "forms/FieldBindingView.h"

namespace vx {

namespace {

QComboBox* List(QWidget* parent, ListBox& field) {
    auto* w = new QComboBox(parent);
    BindListBox(w, field);
    return w;
}

QCheckBox* Check(QWidget* parent, CheckBox& field) {
    auto* w = new QCheckBox(parent);
    BindCheckBox(w, field);
    return w;
}

QRadioButton* Option(QWidget* parent, OptionButton& field) {
    auto* w = new QRadioButton(ToQt(field.caption()), parent);
    BindOptionButton(w, field);
    return w;
}

QPushButton* Push(QWidget* parent, Button& field) {
    auto* w = new QPushButton(parent);
    BindButton(w, field);
    return w;
}

QLabel* Caption(QWidget* parent, Label& field) {
    auto* w = new QLabel(parent);
    BindLabel(w, field);
    return w;
}

} // namespace

VexiSetupView::VexiSetupView(Program& program, QWidget* parent) : QDialog(parent), p_(program) {
    VexiSetup& s = p_.setup;
    // A user's typing marks the field as changed; values set by the program do not.
    auto edit = [this, &s](QWidget* parentWidget, TextBox& field) {
        auto* w = new QLineEdit(parentWidget);
        BindTextBox(w, field);
        return w;
    };

    auto* canBox = new QGroupBox(this);
    BindFrame(canBox, s.CAN_SETUP);
    auto* can = new QGridLayout(canBox);
    can->addWidget(Caption(canBox, s.Label2), 0, 0);
    can->addWidget(List(canBox, s.BaudRateList), 0, 1);
    can->addWidget(Option(canBox, s.Option_User), 0, 2);
    can->addWidget(Option(canBox, s.Option_Ovrena), 0, 3);
    can->addWidget(Check(canBox, s.Format_Intel), 0, 4);
    Label* idLabels[] = {&s.Label3, &s.Label4, &s.Label5};
    for (int k = 0; k < 3; ++k) {
        can->addWidget(Caption(canBox, *idLabels[k]), 1 + k, 0);
        can->addWidget(edit(canBox, s.ID[static_cast<size_t>(k)]), 1 + k, 1);
        can->addWidget(Check(canBox, s.SelMsg[static_cast<size_t>(k)]), 1 + k, 2);
    }
    can->addWidget(Caption(canBox, s.Label8), 1, 3);
    can->addWidget(List(canBox, s.TypeDataMSG1), 1, 4);
    can->addWidget(Caption(canBox, s.Label20), 2, 3);
    can->addWidget(List(canBox, s.ListeProtocoles), 2, 4);
    can->addWidget(Caption(canBox, s.Label7), 3, 3);
    auto* ecu = new QHBoxLayout;
    ecu->addWidget(edit(canBox, s.ID[3]));
    ecu->addWidget(edit(canBox, s.ID[4]));
    ecu->addWidget(List(canBox, s.ListSensorOvrena));
    can->addLayout(ecu, 3, 4);
    auto* canGrid = new QTableWidget(canBox);
    BindGrid(canGrid, s.GrilleCan);
    can->addWidget(canGrid, 4, 0, 1, 5);

    auto* voutBox = new QGroupBox(this);
    BindFrame(voutBox, s.VOUT_SETUP);
    auto* vout = new QFormLayout(voutBox);
    vout->addRow(Caption(voutBox, s.Label9), edit(voutBox, s.Vout_NOT));
    vout->addRow(Caption(voutBox, s.Label10), edit(voutBox, s.Vout_HS));
    vout->addRow(Caption(voutBox, s.Label1), edit(voutBox, s.Rich_NOT));
    vout->addRow(Caption(voutBox, s.Label11), edit(voutBox, s.Rich_HS));
    vout->addRow(Caption(voutBox, s.Label22), List(voutBox, s.Combo_Filtre));
    vout->addRow(Check(voutBox, s.Check_FastMode));

    auto* heaterBox = new QGroupBox(this);
    BindFrame(heaterBox, s.Frame_Heater);
    auto* heater = new QFormLayout(heaterBox);
    heater->addRow(Check(heaterBox, s.Check_Heater));
    heater->addRow(Check(heaterBox, s.Check_WarmInit));
    heater->addRow(tr("RPM threshold"), edit(heaterBox, s.RPM_threshold));
    heater->addRow(tr("Timeout (s)"), edit(heaterBox, s.Heater_Timeout));
    heater->addRow(tr("Delay"), edit(heaterBox, s.Heater_Delai));

    auto* fuelBox = new QGroupBox(this);
    BindFrame(fuelBox, s.Frame_FuelType);
    auto* fuel = new QFormLayout(fuelBox);
    const char* atoms[] = {"C", "H", "O"};
    for (size_t k = 0; k < 3; ++k)
        fuel->addRow(QString::fromLatin1(atoms[k]), edit(fuelBox, s.Text_HC[k]));
    fuel->addRow(tr("Stoichiometric"), edit(fuelBox, s.W_Stoichio));

    // The used time is not part of the configuration: typing it marks nothing.
    auto* timeBox = new QGroupBox(this);
    BindFrame(timeBox, s.Time_setup);
    auto* time = new QHBoxLayout(timeBox);
    auto* timeEdit = new QLineEdit(timeBox);
    BindTextBox(timeEdit, s.Set_Time);
    time->addWidget(timeEdit);
    time->addWidget(Push(timeBox, s.Send_Time));

    auto* tableBox = new QGroupBox(this);
    BindFrame(tableBox, s.Linearisation_Vout);
    auto* table = new QVBoxLayout(tableBox);
    auto* tabs = new QTabBar(tableBox);
    BindTabStrip(tabs, s.TabStripCarto);
    table->addWidget(tabs);
    auto* tableGrid = new QTableWidget(tableBox);
    BindGrid(tableGrid, s.GrilleConversion);
    table->addWidget(tableGrid);
    auto* units = new QHBoxLayout;
    units->addWidget(Option(tableBox, s.OptionRich));
    units->addWidget(Option(tableBox, s.OptionLbda));
    units->addWidget(Option(tableBox, s.OptionAF));
    table->addLayout(units);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(Push(tableBox, s.ReadVout));
    tableButtons->addWidget(Push(tableBox, s.WriteVout));
    table->addLayout(tableButtons);
    table->addWidget(Caption(tableBox, s.Label_NotAllowed));

    auto* buttons = new QGridLayout;
    buttons->addWidget(Push(this, s.ReadCfg_Selection), 0, 0);
    buttons->addWidget(Push(this, s.WriteCfg_selection), 0, 1);
    buttons->addWidget(Push(this, s.ReadCfgCAN), 1, 0);
    buttons->addWidget(Push(this, s.WriteCfgCAN), 1, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(voutBox);
    lower->addWidget(heaterBox);
    lower->addWidget(fuelBox);
    auto* left = new QVBoxLayout;
    left->addWidget(canBox, 1);
    left->addLayout(lower);
    auto* right = new QVBoxLayout;
    right->addWidget(tableBox, 1);
    right->addWidget(timeBox);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 3);
    top->addLayout(right, 1);

    s.window.observer = [this, &s] { setWindowTitle(ToQt(s.window.caption())); };
    setWindowTitle(ToQt(s.window.caption()));
    resize(1100, 700);
}

VexiSetupView::~VexiSetupView() {
    p_.setup.window.observer = nullptr;
}

void VexiSetupView::done(int result) {
    if (p_.setup.loaded && !p_.setup.Form_Unload())
        return;
    QDialog::done(result);
}

} // namespace vx
