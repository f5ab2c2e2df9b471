// The parameter decoder: one parameter value from the device into the setup window's controls and CAN
// grid, the service window's calibration fields, the channel table, the stoichiometric ratio and the
// user level. Each setup control it fills is painted as read back.
#include "config/Config.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/CanId.h"
#include "config/ChannelTable.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"

namespace vx {

namespace {

// A whole device value in the range of T, or nothing: a reply longer than the parameter it answers
// must not wrap into a plausible small number.
template <typename T> std::optional<T> Whole(double value) {
    if (!(value == std::floor(value)))
        return std::nullopt;
    return RoundTo<T>(value);
}

void PaintText(TextBox& box, const std::string& text) {
    box.setBackColour(ReadBackColour);
    box.setText(text);
}

void SetupTextField(Program& p, Param key, double value) {
    VexiSetup& s = p.setup;
    switch (key) {
    case Param::VoutInvalid:
        PaintText(s.Vout_NOT, value <= 5000 ? NumberText(value) : "5000");
        break;
    case Param::VoutProbeOut:
        // The field is hidden where the device has no such setting; a hidden field is left alone.
        if (s.Vout_HS.visible())
            PaintText(s.Vout_HS, value <= 5000 ? NumberText(value) : "5000");
        break;
    case Param::RichInvalid:
        PaintText(s.Rich_NOT, value <= 1750 ? NumberText(value / 1000) : "1.750");
        break;
    case Param::RichProbeOut:
        PaintText(s.Rich_HS, value <= 1750 ? NumberText(value / 1000) : "1.750");
        break;
    case Param::HeaterTimeout:
        PaintText(s.Heater_Timeout, NumberText(value));
        break;
    case Param::HeaterDelay:
        PaintText(s.Heater_Delai, NumberText(value));
        break;
    case Param::FuelCarbon:
    case Param::FuelHydrogen:
    case Param::FuelOxygen: {
        static const char* const erased[] = {"1", "2", "0"};
        const int k = key == Param::FuelCarbon ? 0 : key == Param::FuelHydrogen ? 1 : 2;
        PaintText(s.Text_HC[static_cast<size_t>(k)], value == 255 ? erased[k] : NumberText(value / 10));
        break;
    }
    default:
        break;
    }
}

// Returns false when the step fails and the decoder stops there.
bool RpmThreshold(Program& p, double value) {
    std::optional<std::int32_t> raw = Whole<std::int32_t>(value);
    if (!raw)
        return false;
    std::optional<std::uint16_t> word = Narrow<std::uint16_t>(*raw);
    if (!word)
        return false;
    std::optional<std::int32_t> shown = ChannelWordToValue(*word, p.config.ChannelTable[1]);
    if (!shown)
        return false;
    // Channel 1's coefficients are the program's, not the device's: the field keeps the word it shows,
    // so that the threshold goes back as the device holds it until someone gives the field a value.
    WordTextBox& field = p.setup.RPM_threshold;
    field.setBackColour(ReadBackColour);
    field.showWord(*word, NumberText(*shown));
    return true;
}

// The ratio behind the live A/F, the chart and the recording is the linked device's, whatever the setup
// window holds; only the window's own ratio waits until the window holds this device's values.
void StoichRatio(Program& p, double value) {
    p.shared.StoichRatio = value <= 5000 ? value / 100 : 14.57;
    // The caption names the ratio the live A/F is worked out with: after another device identified, the
    // one before's would stand beside values it did not give.
    p.main.UpdateAfLabel();
    if (p.shared.SetupOpen && p.setup.HoldsLinkedDevice())
        p.setup.RatioRead(p.shared.StoichRatio);
}

void BitRate(Program& p, double value) {
    VexiSetup& s = p.setup;
    s.BaudRateList.setText("???");
    if (value == 0 || value == 1 || value == 2 || value == 3) {
        s.BaudRateList.setListIndex(static_cast<int>(value));
        s.BaudRateList.showCode(static_cast<std::uint32_t>(value));
    }
    s.BaudRateList.setBackColour(ReadBackColour);
    p.shared.SetupModified = false;
}

bool CanOptions(Program& p, double value) {
    std::optional<std::uint8_t> byte = Whole<std::uint8_t>(value);
    if (!byte)
        return false;
    const unsigned b = *byte;
    VexiSetup& s = p.setup;
    // The fourth word's code is bits 0-1, with bit 4 for A/F (position 4) where bits 0-1 are clear. A
    // code the list does not have (bit 4 beside a quantity, or A/F on a device whose list lacks it)
    // is shown as no choice, which writes none of this byte: the device keeps it unless the user
    // chooses a word.
    const int position = !(b & 0x10) ? static_cast<int>(b & 3) : (b & 3) == 0 ? 4 : -1;
    if (position < 0 || !s.TypeDataMSG1.setListIndex(position))
        s.TypeDataMSG1.setText("???");
    s.TypeDataMSG1.setBackColour(ReadBackColour);

    if (b & 0x04) {
        s.Option_Ovrena.setValue(true);
        s.ApplyOvrenaConfiguration();
        s.Option_Ovrena.setBackColour(ReadBackColour);
    } else {
        s.Option_User.setValue(true);
        s.ApplyUserConfiguration();
        s.Option_User.setBackColour(ReadBackColour);
    }
    s.Format_Intel.setValue((b & 0x08) ? 1 : 0);
    s.Format_Intel.setBackColour(ReadBackColour);
    for (int k = 0; k < 3; ++k) {
        CheckBox& box = s.SelMsg[static_cast<size_t>(k)];
        box.setValue((b >> (5 + k)) & 1 ? 1 : 0);
        box.setBackColour(ReadBackColour);
    }
    p.shared.SetupModified = false;
    return true;
}

void TransmitId(Program& p, int index, double& value) {
    TextBox& box = p.setup.ID[static_cast<size_t>(index)];
    box.setBackColour(ReadBackColour);
    box.setText(FormatCanId(value, p.edition.keepsStandardIdInUpperWord(p.link.identity().DeviceType)));
}

bool SensorId(Program& p, double value) {
    // The sensor identifier is 0x005AFF0n with bit 31 set; n chooses the sensor. Without bit 31 the
    // device holds no sensor choice and sensor 0 is shown.
    if (!(value >= 0 && value <= 4294967295.0 && value == std::floor(value)))
        return false;
    int digit = 0;
    if (value >= 2147483648.0) {
        digit = static_cast<int>(std::fmod(value, 16.0));
        if (digit > 9)
            digit = 0;
    }
    VexiSetup& s = p.setup;
    s.ID[3].setEnabled(true);
    s.ID[3].setText("0x005AFF0" + std::to_string(digit));
    s.ListSensorOvrena.setListIndex(digit);
    s.ID[3].setEnabled(false);
    s.ListSensorOvrena.setBackColour(ReadBackColour);
    s.ID[3].setBackColour(colours::White);
    p.shared.SetupModified = false;
    return true;
}

void Filter(Program& p, double& value) {
    ListBox& list = p.setup.Combo_Filtre;
    // A device whose filter choice is hidden gets no choice made for it: its value is neither shown
    // nor marked for writing.
    if (!list.visible())
        return;
    int position = value == 0 ? 0 : value == 8 ? 1 : value == 16 ? 2 : value == 64 ? 3 : -1;
    if (position >= 0) {
        list.setListIndex(position);
        list.setBackColour(ReadBackColour);
    } else {
        value = 16;
        list.setListIndex(2);
        list.setBackColour(ChangedColour);
    }
}

bool Protocol(Program& p, double value) {
    std::optional<std::uint8_t> code = Whole<std::uint8_t>(value);
    if (!code)
        return false;
    VexiSetup& s = p.setup;
    ListBox& list = s.ListeProtocoles;
    // An erased protocol (255) stands for the one the ECU-maker option implies; it goes back as 255
    // until the user chooses one.
    const int position = *code == 255 ? (s.Option_Ovrena.value() ? 1 : 0) : *code;
    if (position >= list.count()) {
        // A protocol the list does not have is shown as no choice, and sent only once the user
        // chooses one: the device keeps its own.
        list.setText("???");
        list.setBackColour(ReadBackColour);
        return true;
    }
    s.ProtocolRead(position);
    p.config.EcuProtocolIndex = position;
    list.setBackColour(ReadBackColour);
    list.showCode(*code);
    return true;
}

void FastMode(Program& p, double value) {
    CheckBox& box = p.setup.Check_FastMode;
    box.setBackColour(ReadBackColour);
    box.setValue(value == 0 ? 1 : 0);
}

bool HeaterFlags(Program& p, double value) {
    std::optional<std::int32_t> v = Whole<std::int32_t>(value);
    if (!v)
        return false;
    p.setup.Check_Heater.setValue((*v & 1) ? 1 : 0);
    p.setup.Check_WarmInit.setValue((*v & 2) ? 1 : 0);
    p.setup.Check_Heater.setBackColour(ReadBackColour);
    p.setup.Check_WarmInit.setBackColour(ReadBackColour);
    return true;
}

void ChannelId(Program& p, int channel, double& value) {
    Grid& grid = p.setup.GrilleCan;
    grid.setCellColour(channel, 2, ReadBackColour);
    grid.setText(channel, 2,
                 FormatCanId(value, p.edition.keepsStandardIdInUpperWord(p.link.identity().DeviceType)));
    p.config.ChannelTable[static_cast<size_t>(channel)].ID = grid.text(channel, 2);
}

void BytePosition(Program& p, int channel, bool msb, double& value) {
    if (value > 8)
        value = 8;
    ChannelRecord& rec = p.config.ChannelTable[static_cast<size_t>(channel)];
    auto position = static_cast<std::uint8_t>(value); // 0..8: the reply is unsigned
    (msb ? rec.MSB : rec.LSB) = position;
    int col = msb ? 3 : 4;
    Grid& grid = p.setup.GrilleCan;
    grid.setCellColour(channel, col, ReadBackColour);
    grid.setText(channel, col, NumberText(position));
}

struct Calibration {
    TextBox& field;
    ScrollBar& bar;
    std::int16_t& global;
};

void ServiceValue(Program& p, const ParameterInfo& row, double value) {
    HyperUser& h = p.hyper;
    ConfigState& c = p.config;
    const bool visible = h.isVisible();
    auto apply = [&](Calibration cal, bool accepted, std::int16_t shown, int barValue, std::int16_t global,
                     bool negateBar) {
        if (visible) {
            cal.field.setText(accepted ? NumberText(shown) : "Overflow");
            cal.bar.setValue(negateBar ? -barValue : barValue);
        }
        cal.global = global;
    };
    switch (row.key) {
    case Param::VgndOffset: {
        bool ok = value <= 4095;
        std::int16_t v = ok ? static_cast<std::int16_t>(value) : 4095; // 0..4095 fits
        apply({h.OffsetVgnd, h.Scroll_Vgnd, c.VgndOffset}, ok, v, v, v, true);
        break;
    }
    case Param::VoutOffset:
    case Param::VoutGain: {
        bool ok = value >= 0 && value <= 255;
        std::int16_t v =
            ok ? static_cast<std::int16_t>(row.isSigned ? SignedParameterValue(value, 1) : value) : 0;
        if (row.key == Param::VoutOffset)
            apply({h.OffsetVout, h.Scroll_OffVout, c.VoutOffset}, ok, v, v, v, false);
        else
            apply({h.GainVout, h.Scroll_GVout, c.VoutGain}, ok, v, v, v, false);
        break;
    }
    case Param::VddAdjust: {
        bool ok = value <= 5100;
        std::int16_t v = ok ? static_cast<std::int16_t>(value) : 4099;
        apply({h.VDD, h.Scroll_VDD, c.VddAdjust}, ok, v, v, v, true);
        break;
    }
    case Param::TpropGain:
    case Param::TintGain: {
        std::optional<std::uint16_t> word = Whole<std::uint16_t>(value);
        if (!word)
            return;
        auto fast = static_cast<std::uint8_t>(*word >> 8);
        auto slow = static_cast<std::uint8_t>(*word & 0xFF);
        if (row.key == Param::TpropGain) {
            c.TpropFast = fast;
            c.TpropSlow = slow;
            h.W_Tprop.setText(NumberText(fast));
            h.W_Tprop_Sl.setText(NumberText(slow));
        } else {
            c.TintFast = fast;
            c.TintSlow = slow;
            h.W_Tint.setText(NumberText(fast));
            h.W_Tint_Sl.setText(NumberText(slow));
        }
        break;
    }
    case Param::Watchdog:
        if (visible)
            h.WDT_CNT.setText(NumberText(value));
        break;
    default:
        break;
    }
}

// The gain pairs keep the fast gain in their high byte, so a reply of that byte alone (the read-back
// of a one-byte write there) is the fast gain; the slow gain has not been read and stays as it is.
void FastGainOnly(Program& p, Param key, double value) {
    std::optional<std::uint8_t> fast = Whole<std::uint8_t>(value);
    if (!fast)
        return;
    HyperUser& h = p.hyper;
    if (key == Param::TpropGain) {
        p.config.TpropFast = *fast;
        h.W_Tprop.setText(NumberText(*fast));
    } else {
        p.config.TintFast = *fast;
        h.W_Tint.setText(NumberText(*fast));
    }
}

void UserLevelReply(Program& p, double value) {
    int& level = p.shared.UserLevel;
    if (value != 255 && (value >= 5 || value <= 0)) {
        level = 1;
    } else {
        if (level == 4)
            p.hyper.W_Userlevel.setText(NumberText(value));
        else
            level = value == 255 ? 1 : static_cast<int>(value); // 1..4 here
    }
    p.main.ApplyUserLevel();
}

// The coefficient blocks of channels 1 to CanChannelCount (at most 5) hold signed 16-bit words.
void ChannelBlock(Program& p, const ParameterInfo* row, double& value) {
    if (value > 32767)
        value -= 65536;
    const int channels = std::min(p.shared.CanChannelCount, 5);
    if (!row || row->channel < 1 || row->channel > channels)
        return;
    int col = 0;
    switch (row->key) {
    case Param::BlockA:
        col = 6;
        break;
    case Param::BlockB:
        col = 7;
        break;
    case Param::BlockC:
        col = 8;
        break;
    case Param::BlockD:
        col = 9;
        break;
    case Param::BlockDec:
        col = 10;
        break;
    case Param::BlockMin:
        col = 11;
        break;
    case Param::BlockMax:
        col = 12;
        break;
    case Param::BlockMap:
        col = 5;
        break;
    default:
        return;
    }
    const int n = row->channel;
    ChannelRecord& rec = p.config.ChannelTable[static_cast<size_t>(n)];
    std::string text;
    if (col == 10) {
        double dec = value > 3 ? 0 : value;
        if (!Whole<std::uint8_t>(dec))
            return;
        text = NumberText(dec);
    } else if (col == 5) {
        if (!Whole<std::uint8_t>(value))
            return;
        text = NumberText(value);
    } else if (col == 11 || col == 12) {
        text = NumberText(value / std::pow(10.0, rec.Dec));
    } else {
        text = NumberText(value);
    }
    Grid& grid = p.setup.GrilleCan;
    grid.setCellColour(n, col, ReadBackColour);
    grid.setText(n, col, text);
    double stored = LeadingNumber(text);
    switch (col) {
    case 6:
        rec.A = stored;
        break;
    case 7:
        rec.B = stored;
        break;
    case 8:
        rec.C = stored;
        break;
    case 9:
        rec.D = stored;
        break;
    case 10:
        rec.Dec = static_cast<std::uint8_t>(stored);
        break; // 0..3
    case 11:
        rec.Min = stored;
        break;
    case 12:
        rec.Max = stored;
        break;
    case 5:
        rec.Map = static_cast<std::uint8_t>(stored);
        break; // 0..255
    default:
        break;
    }
}

// The case of one parameter; false when its step fails and the decoder stops there.
bool ApplyRow(Program& p, const ParameterInfo* row, double& value) {
    if (!row)
        return true;
    bool carryOn = true;
    switch (row->key) {
    case Param::VoutInvalid:
    case Param::VoutProbeOut:
    case Param::RichInvalid:
    case Param::RichProbeOut:
    case Param::HeaterTimeout:
    case Param::HeaterDelay:
    case Param::FuelCarbon:
    case Param::FuelHydrogen:
    case Param::FuelOxygen:
        SetupTextField(p, row->key, value);
        break;
    case Param::HeaterRpm:
        carryOn = RpmThreshold(p, value);
        break;
    case Param::StoichRatio:
        StoichRatio(p, value);
        break;
    case Param::CanBitRate:
        BitRate(p, value);
        break;
    case Param::CanOptions:
        carryOn = CanOptions(p, value);
        break;
    case Param::TransmitId1:
        TransmitId(p, 0, value);
        break;
    case Param::TransmitId2:
        TransmitId(p, 1, value);
        break;
    case Param::TransmitId3:
        TransmitId(p, 2, value);
        break;
    case Param::EcuId:
        TransmitId(p, 4, value);
        break;
    case Param::SensorId:
        carryOn = SensorId(p, value);
        break;
    case Param::Filter:
        Filter(p, value);
        break;
    case Param::EcuProtocol:
        carryOn = Protocol(p, value);
        break;
    case Param::FastMode:
        FastMode(p, value);
        break;
    case Param::HeaterFlags:
        carryOn = HeaterFlags(p, value);
        break;
    case Param::ChannelId:
        ChannelId(p, row->channel, value);
        break;
    case Param::ChannelMsb:
    case Param::ChannelLsb:
        BytePosition(p, row->channel, row->key == Param::ChannelMsb, value);
        break;
    case Param::VgndOffset:
    case Param::VoutOffset:
    case Param::VoutGain:
    case Param::VddAdjust:
    case Param::TpropGain:
    case Param::TintGain:
    case Param::Watchdog:
        ServiceValue(p, *row, value);
        break;
    case Param::UserLevel:
        UserLevelReply(p, value);
        break;
    default:
        break;
    }
    return carryOn;
}

// Parameters that only the setup window's controls show.
bool SetupWindowOnly(Param key) {
    switch (key) {
    case Param::CanBitRate:
    case Param::CanOptions:
    case Param::TransmitId1:
    case Param::TransmitId2:
    case Param::TransmitId3:
    case Param::SensorId:
    case Param::EcuId:
    case Param::Filter:
    case Param::EcuProtocol:
    case Param::VoutInvalid:
    case Param::VoutProbeOut:
    case Param::RichInvalid:
    case Param::RichProbeOut:
    case Param::FastMode:
    case Param::FuelCarbon:
    case Param::FuelHydrogen:
    case Param::FuelOxygen:
    case Param::HeaterRpm:
    case Param::HeaterTimeout:
    case Param::HeaterFlags:
    case Param::HeaterDelay:
        return true;
    default:
        return false;
    }
}

// Parameters whose reply goes into the setup window's values alone: its own controls, the channel grid
// and table.
bool FillsSetupWindow(Param key) {
    switch (key) {
    case Param::ChannelId:
    case Param::ChannelMsb:
    case Param::ChannelLsb:
        return true;
    default:
        return IsChannelBlock(key) || SetupWindowOnly(key);
    }
}

} // namespace

void ApplyParameterValue(Program& p, int& address, double& value, int replyBytes) {
    DecodeParameterValue(p, address, value, replyBytes, nullptr);
}

void DecodeParameterValue(Program& p, int& address, double& value, int replyBytes,
                          EditionRowDecoder editionRows) {
    // Until a device this program knows has identified, whatever answers on the port may be a device
    // of another kind: a value it sends means nothing here and changes nothing.
    if (!p.link.LinkUp)
        return;
    address &= 0xFF;
    if (!(value >= 0) || !std::isfinite(value))
        return; // a reply is an unsigned number; anything else is not a device value
    const ParameterInfo* row = p.edition.parameterMap().replyRow(address);
    if (row && replyBytes < row->width) {
        // A shorter reply holds only the parameter's leading bytes. Only the gain pairs give those a
        // meaning of their own; read as the whole parameter they would put a wrong value in place.
        if (row->key == Param::TpropGain || row->key == Param::TintGain)
            FastGainOnly(p, row->key, value);
        return;
    }
    // A reply that arrives after the setup window closed has no window to fill: it must neither ask
    // about that window nor mark the setup as changed.
    if (!p.shared.SetupOpen && row && SetupWindowOnly(row->key)) {
        if (row->key == Param::EcuProtocol && value <= 2 && value == std::floor(value))
            p.config.EcuProtocolIndex = static_cast<int>(value);
        return;
    }
    // An open window that holds another device's setup (or no device's) keeps it as it is: the linked
    // device's values are not that setup's, and only a read (which first makes the window the linked
    // device's) or a setup file brings them in.
    if (p.setup.loaded && row && FillsSetupWindow(row->key) && !p.setup.HoldsLinkedDevice())
        return;
    bool carryOn = true;
    if (!(row && editionRows && editionRows(p, *row, value, carryOn)))
        carryOn = ApplyRow(p, row, value);
    if (carryOn && p.setup.loaded && row && SetupWindowOnly(row->key))
        p.setup.ParameterRead(row->key);
    if (carryOn)
        ChannelBlock(p, row, value);
}

} // namespace vx
