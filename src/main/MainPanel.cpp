// The live panel dressed for the device type: slot captions, lamp names and help texts, the
// fifth-channel group, the button captions and the device's CAN channel count.
#include "apps/Program.h"
#include "main/Main.h"

namespace vx {

namespace {

const char* const kDesignSlot0Tooltip = "Output voltage on analogique out";
constexpr int kSteeringWheelChannels = 4;

struct PanelConfig {
    MenuItem Main::*checkedItem;
    // Captions of slots 0..12; nullptr shows the design caption, in slot 4 the A/F with its ratio.
    const char* captions[13];
    bool channel5Label;       // slot 8 shows channel 5's name and unit
    const char* slot0Tooltip; // nullptr: the design's
    bool fifthChannel;
    const char* searchCaption;
    const char* identifyCaption;
    const char* namesOk;
    const char* namesErr;
    const char* lampHelp[9];
    int canChannels;
    bool tpropEnabled;
};

const PanelConfig kLambdaController = {
    &Main::Vexilo_OffLine,
    {"Vout (mV)", nullptr, nullptr, nullptr, nullptr,
     "Probe T (\xBA"
     "C)",
     "I Heat (A)", nullptr, "V Heat (V)", "PWM (%)", "Vgnd (mV)", "Vs (mV)", "Slew Rate"},
    false,
    "Output voltage on analogique out",
    false,
    "Search Vexilo",
    "Vexilo info",
    "Warm Up,Open Circuit,Short Circuit,Probe Temp.,Power GND,Vgnd,VBat,Vs,CAN ok",
    "Warm Up,Open Circuit,Short Circuit,Probe Temp.,Power GND,Vgnd,VBat,Vs,CAN Err",
    {"Probe is warming", "Probe unconnected or probe heater out of order",
     "Short circuit detected on heater wire",
     "Probe temperature <700\xBA"
     "C. standard value is 780\xBA"
     "C",
     "Power GND wire could be unconnect and put to high level on Pgnd",
     "Virtual ground must be closed to 2500mV", "Vbat must be higher than 6.5V",
     "Vs have to be very closed to 450mV", "CAN error. Check cables or CAN configuration"},
    4,
    true};

const PanelConfig kDisplay = {&Main::Kalto_OffLine,
                              {"V Richness (mV)", nullptr, nullptr, nullptr, nullptr, "Vin (mV)", "Vlux (mV)",
                               nullptr, nullptr, "Klux (%)", "Channel", "Fuel Type", "Brightness (%)"},
                              true,
                              "Input voltage. Could be from analog input or CANbus.",
                              true,
                              "Search Display",
                              "Display info",
                              "Right Push,Left Push,Analog Mode,CAN Mode,No Msg,,,,CAN ok",
                              "Right Push,Left Push,Analog Mode,CAN Mode,Showing Msg,,,,CAN Err",
                              {"Right switch pushed", "Left switch pushed",
                               "Richness values come from analog input", "Richness values come from CAN bus",
                               "", "", "", "", "CAN error. Check cables or CAN configuration"},
                              5,
                              false};

const PanelConfig kDrainTool = {
    &Main::GRV_OffLine,
    {"I pump", "I filtered", "Delta", "CNT", "I2T", "I overload", "Pos SW", nullptr, nullptr, "-", "Fused",
     "Out", "-"},
    true,
    nullptr,
    true,
    "Search Device",
    "Device info",
    "Manual,n.u.,Inrush delay,Bat Low,Empty,Blink Slow,Blink fast,,",
    "Manual,n.u.,Inrush delay,Bat Low,Empty,Blink Slow,Blink fast,,",
    {"", "", "", "", "", "", "", "", "CAN error. Check cables or CAN configuration"},
    5,
    false};

} // namespace

void Main::ConfigurePanelForDevice() {
    const std::string& type = p_.link.identity().DeviceType;
    const PanelConfig* cfg = nullptr;
    if (p_.edition.isLambdaController(type))
        cfg = &kLambdaController;
    else if (type == "KMV")
        cfg = &kDisplay;
    else if (type == "GRV")
        cfg = &kDrainTool;
    // A steering-wheel unit keeps the panel it had, but never the channel count of the device before it:
    // its grid shows four channels, and a write or read of a fifth would reach a block it does not show.
    if (type == "KRB")
        p_.shared.CanChannelCount = kSteeringWheelChannels;
    // Any other device keeps the panel it had.
    if (!cfg)
        return;

    // The off-line menu ticks the device type the panel is now dressed for.
    for (MenuItem Main::*item : {&Main::Vexilo_OffLine, &Main::Kalto_OffLine, &Main::GRV_OffLine})
        (this->*item).setChecked(item == cfg->checkedItem);
    // Each device type starts from the design captions: nothing stays from the device before.
    afSlot_ = cfg->captions[4] == nullptr;
    for (size_t k = 0; k < 13; ++k)
        DisplayLabel[k].setCaption(cfg->captions[k] ? cfg->captions[k]
                                   : k == 4         ? afCaption_
                                                    : DesignCaption(k));
    if (cfg == &kLambdaController && !p_.edition.controllerField6Caption.empty())
        DisplayLabel[6].setCaption(p_.edition.controllerField6Caption);
    if (cfg->channel5Label) {
        const ChannelRecord& ch5 = p_.config.ChannelTable[5];
        DisplayLabel[8].setCaption(ch5.Name + " (" + ch5.Unit + ")");
    }
    DisplayLabel[0].setTooltip(cfg->slot0Tooltip ? cfg->slot0Tooltip : kDesignSlot0Tooltip);
    // Only some device types have a fifth channel: its display, cursor value and chart switch.
    Display[17].setVisible(cfg->fifthChannel);
    DisplayLabel[17].setVisible(cfg->fifthChannel);
    ShowCanal[4].setVisible(cfg->fifthChannel);
    ValCurseur[9].setVisible(cfg->fifthChannel);
    SearchPort.setCaption(cfg->searchCaption);
    Identifie.setCaption(cfg->identifyCaption);
    // The lamps' names and help texts tell what each diagnostic bit means for this device type.
    DiagNamesOk = SplitNames(cfg->namesOk);
    DiagNamesErr = SplitNames(cfg->namesErr);
    for (size_t i = 0; i < 9; ++i)
        Alarme_DiagRouge[i].setTooltip(cfg->lampHelp[i]);
    p_.shared.CanChannelCount = cfg->canChannels;
    p_.hyper.SendTpropInt.setEnabled(cfg->tpropEnabled);
}

} // namespace vx
