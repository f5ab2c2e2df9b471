// The second-generation procedures that differ from the third generation's: control bytes (a refused
// record is sent again), identification of its five devices, the lambda controllers' live data, the
// rows of its parameter map that decode differently, and configuration read and write with the live
// data stopped and restarted inside them.
#include "edition2/SecondGeneration.h"
#include "edition2/SecondGenerationService.h"
#include "edition2/SecondGenerationSettings.h"
#include "edition2/SecondGenerationSetup.h"
#include "edition2/SecondGenerationSetupFile.h"

#include <algorithm>
#include <cmath>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/Config.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "edition2/CanBitTiming.h"
#include "link/Codec.h"
#include "link/Identification.h"
#include "link/Link.h"
#include "link/ReceivedRecord.h"

namespace vx {

namespace {

const char* const kCrLf = "\r\n";

void Log(Program& p, const std::string& line) {
    p.hyper.AppendHyperLog(line + kCrLf);
}

void Tick(Program& p, CheckBox& box) {
    if (p.hyper.isVisible())
        box.setValue(1);
}

// The device refused the record it last received: the slot it came from becomes the next to send.
// Only a slot that was sent is stepped back to, and only once per record sent, so the ring never
// looks empty while records wait and one error byte never sends a record twice.
void StepRingBack(Program& p) {
    p.link.ring.stepBack();
}

// A version held as version × 10: 12 is " 1.2".
std::string VersionB(int x) {
    return FormatFixedOf(x, false, 1);
}

const DeviceRow kDevices[] = {
    {"QX2", true, &Main::Vexilo_OffLine, "Vexilo_Monitor ", "Vexilo V2  S/N:", 4},
    {"QXA", true, &Main::Vexilo_OffLine, "Vexilo_Monitor ", "Vexilo  S/N:", 4, true},
    {"KMV", true, &Main::Kalto_OffLine, "Kalto_Monitor ", "Display CAN  S/N:", 4},
    {"KRB", false, &Main::Kalto_OffLine, "KRB_Monitor ", "Steering Wheel  S/N:", 4},
    {"GRV", false, &Main::GRV_OffLine, "GRV_Monitor ", "Siphora  S/N:", 5},
};

// The controllers' 10-bit converter; the internal temperature sent offset by 20 where the third
// generation sends the heater current.
void SlowValues(Program& p, const ReceivedRecord& r) {
    const DeviceIdentity& id = p.link.identity();
    SlowValueScale scale;
    scale.adcFullScale = 1023;
    scale.heaterCurrentOffset = 20;
    // The first-generation controller's early firmware sends the duty cycle in 256ths.
    scale.pwmIn256ths = id.DeviceType == "QXA" && id.FwMajor <= 16;
    ApplyControllerSlowValues(p, r, scale);
}

// The rows this edition's map decodes otherwise; false when the row is decoded as the third
// generation decodes it.
bool DecodeRow(Program& p, const ParameterInfo& row, double& value, bool& carryOn) {
    VexiSetup& s = p.setup;
    HyperUser& h = p.hyper;
    ConfigState& c = p.config;
    const bool display = p.link.identity().DeviceType == "KMV";
    switch (row.key) {
    case Param::CanBitRate: {
        std::optional<std::uint32_t> timing = RoundTo<std::uint32_t>(value);
        if (!timing || *timing > 0xFFFFFF)
            return true;
        std::int32_t digits = static_cast<std::int32_t>(*timing);
        std::string text = HexText(digits, 6);
        c.CanBitRateKbps = CanBitRateFromTiming(p, text);
        s.BaudRateList.setText("???");
        static const int rates[] = {1000, 500, 250, 125};
        for (int k = 0; k < 4; ++k)
            if (c.CanBitRateKbps == rates[k]) {
                s.BaudRateList.setListIndex(k);
                // The rate's item shows a timing that may spell it otherwise than the item's preset:
                // the timing goes back as read until the user chooses.
                s.BaudRateList.showCode(*timing);
            }
        if (h.isVisible())
            s.BaudRateList.setTooltip(
                CanBitTimingTooltip(DecodeCanBitTiming(text, p.shared.CanOscillatorMHz)));
        s.BaudRateList.setBackColour(ReadBackColour);
        p.shared.SetupModified = false;
        return true;
    }
    case Param::TpropGain:
    case Param::TintGain: {
        const bool tprop = row.key == Param::TpropGain;
        if (display) {
            // The display keeps its thresholds here, shown as they come whether or not the window is.
            (tprop ? h.SeuilG : h.SIteration).setText(NumberText(value));
            return true;
        }
        TextBox& field = tprop ? h.W_Tprop : h.W_Tint;
        const double shown = value > 250 && h.isVisible() ? 250 : value;
        field.setText(NumberText(shown));
        if (auto gain = RoundTo<std::uint8_t>(LeadingNumber(field.text())))
            (tprop ? c.TpropFast : c.TintFast) = *gain;
        return true;
    }
    case Param::SeuilD:
        if (display)
            h.SeuilD.setText(NumberText(value));
        return true;
    case Param::VsOffset: {
        const bool ok = value <= 4095;
        const auto offset = static_cast<std::int16_t>(ok ? value : 4095); // 0..4095 fits
        if (h.isVisible()) {
            // The bar first: its handler writes the magnitude, which must not cover "Overflow".
            h.Scroll_Vs.setValue(-offset);
            h.OffsetVs.setText(ok ? NumberText(offset) : "Overflow");
        }
        c.VsOffset = offset;
        return true;
    }
    case Param::VoutProbeOut:
        s.Vout_HS.setBackColour(ReadBackColour);
        s.Vout_HS.setText(value <= 5000 ? NumberText(value) : "5000");
        return true;
    default:
        (void)carryOn;
        return false;
    }
}

class SecondGeneration final : public EditionProcedures {
public:
    bool ControlByte(Program& p, std::uint8_t byte) const override {
        LinkState& l = p.link;
        HyperUser& h = p.hyper;
        switch (byte) {
        case 0x13:
            l.TxOn = false;
            return true;
        case 0x11:
            TakeXon(p);
            return true;
        case 0xC3:
            StepRingBack(p);
            Log(p, "Checksum error");
            Tick(p, h.Check1);
            return true;
        case 0xC6:
            Log(p, "Blank error");
            Tick(p, h.Check2);
            return true;
        case 0xCC:
            Log(p, "Verify error");
            Tick(p, h.Check3);
            return true;
        case 0xD8:
            StepRingBack(p);
            Log(p, "OverRun error");
            Tick(p, h.Check4);
            return true;
        case 0xF0:
            // The loader refused the image as a whole: the firmware window reports the upload failed
            // rather than leave it looking done. The other error bytes are answered by sending the
            // record again and keep no state.
            l.FlashErrorSeen = true;
            l.FlashErrorCode = 0xF0;
            Log(p, "Firmware checksum error");
            Tick(p, h.Check3);
            return true;
        case 0xFA:
            Log(p, "Udate successful : " + NumberText(byte));
            if (UpdateConfirmationDue(p))
                l.FlashUpdateDone = true;
            Tick(p, h.Check3);
            return true;
        default:
            return false;
        }
    }

    void ApplyIdentification(Program& p, const ReceivedRecord& r) const override {
        const DeviceRow* row = BeginIdentification(p, r, kDevices);
        if (!row)
            return;
        const DeviceIdentity& id = p.link.identity();
        Main& m = p.main;
        const std::string serial = std::to_string(id.DeviceSerial); // no leading blank in this edition
        const bool firstGeneration = row->versionsInTenths;
        if (firstGeneration)
            m.Panel(3).setText(row->panelPrefix + serial + "   HW:" + VersionB(id.HwMajor) +
                               "   FW:" + VersionB(id.FwMajor) + " ");
        else
            m.Panel(3).setText(row->panelPrefix + serial + VersionsPanelText(id));
        LinkIdentifiedDevice(p);
        AskForLiveData(p);
    }

    bool ApplyControllerLiveData(Program& p, const ReceivedRecord& r) const override {
        const std::string& type = p.link.identity().DeviceType;
        if (type != "QX2" && type != "QXA")
            return false;
        SlowValues(p, r);
        // The first-generation controller carries no CAN channels and no frame counter worth testing.
        if (p.edition.controllerSendsChannels(type))
            ApplyCanChannelsAndFrameTest(p, r, false);
        return true;
    }

    void ApplyParameterValue(Program& p, int& address, double& value, int replyBytes) const override {
        DecodeParameterValue(p, address, value, replyBytes, DecodeRow);
    }

    void RequestIdentityParameters(Program& p) const override {
        RequestParameter(p, 0x0A, 1);
        if (p.hyper.isVisible())
            for (auto [address, count] : {std::pair{0x34, 2}, {0x36, 2}, {0x28, 1}, {0x2A, 1}, {0x38, 2}})
                RequestParameter(p, address, count);
    }

    void ReadConfiguration(Program& p, bool readAll) const override { vx::ReadConfiguration(p, readAll); }

    void WriteConfiguration(Program& p, bool writeAll) const override {
        if (!p.setup.BeginWrite())
            return;
        if (!p.link.LinkUp) {
            p.setup.ShowNoDeviceMessage();
            return;
        }
        ConfigurationWrite plan = PlanConfigurationWrite(p, writeAll);
        std::vector<ParameterRequest> readBack = ConfigurationReadRequests(p, writeAll, plan.skipped);
        const bool running = p.link.Running;
        // Stop, the writes, the read-back (inside a stop and a start when all is read), command 3 and
        // the restart: all of it or none.
        const int total = 1 + static_cast<int>(plan.items.size() + readBack.size()) + (writeAll ? 2 : 0) + 1 +
                          (running ? 1 : 0);
        if (QueueRoom(p) < total) {
            ShowRingFullMessage(p);
            return;
        }
        SendStopStream(p);
        QueueConfigurationWrite(p, plan);
        if (writeAll)
            SendStopStream(p);
        QueueRequestsWhole(p, readBack, 0);
        SetSetupCaption(p);
        if (writeAll)
            SendStartStream(p);
        SendCommand(p, 3);
        if (running)
            SendStartStream(p);
        ShowSkippedItems(p, plan);
    }

    void ReadCfg_Selection_Click(Program& p) const override { vx::ReadConfiguration(p, false); }
    void ReadCfgCAN_Click(Program& p) const override {
        SendStopStream(p);
        vx::ReadConfiguration(p, true);
        SendStartStream(p);
    }
    void WriteCfg_selection_Click(Program& p) const override { WriteConfiguration(p, false); }
    void WriteCfgCAN_Click(Program& p) const override { WriteConfiguration(p, true); }
    std::optional<std::string> BitRateBytes(const std::string& listText) const override {
        if (std::optional<std::string> digits = CanBitTimingPresets(listText))
            return CanBitTimingBytes(*digits);
        return std::nullopt;
    }
    std::string EcuMakerBitRateBytes() const override { return *CanBitTimingBytes(kCanBitTiming1Mb); }
    // Only a text of exactly six hexadecimal digits is a bit timing; any other text writes 1 Mbit/s,
    // so that what the user typed never reaches a record unchecked.
    std::string BasicLevelBitRateBytes(const std::string& listText) const override {
        return CanBitTimingBytes(listText).value_or(EcuMakerBitRateBytes());
    }
    void Send2_Click(Program& p) const override { WriteIdentitySecondGeneration(p); }
    void DesignSetupWindow(VexiSetup& s) const override { DesignSecondGenerationSetup(s); }
    void LayOutSetupForDevice(Program& p) const override { LayOutSecondGenerationSetup(p); }
    const SetupFileFormat& SetupFile() const override { return SecondGenerationSetupFile(); }
    void ReadEditionSetting(Program& p, const std::string& line) const override {
        ReadHcRatioSetting(p, line);
    }
    std::vector<std::string> EditionSettingLines(const Program& p) const override {
        return {HcRatioSettingLine(p)};
    }
};

} // namespace

const EditionProcedures& SecondGenerationProcedures() {
    static const SecondGeneration procedures;
    return procedures;
}

} // namespace vx
