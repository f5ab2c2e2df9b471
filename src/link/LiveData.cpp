// The live-data record: the values the device streams many times a second, decoded per device type
// into the live values that the display, the lamps, the service window and the chart read.
#include <algorithm>
#include <cmath>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "chart/Chart.h"
#include "config/ChannelTable.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "link/ReceivedRecord.h"

namespace vx {

namespace {

// Decodes each live-data record into the shared live values. ApplyLiveData is the entry point. It
// first decodes the values every device shares, then hands the record to the edition's controller
// procedures or to the decoder for the device type. It then marks the values decoded and feeds the
// chart. Slow values arrive one at a time: addressLow carries a one-bit selector, and data bytes 9
// and 10 carry its value. KeepDataWithItsDevice must run on identification, so that values from an
// earlier device are dropped before the new device's first record.
const char* const kCrLf = "\r\n";

// A value whose conversion does not fit keeps what it had.
template <typename T> void SetIf(int& target, std::optional<T> value) {
    if (value)
        target = static_cast<int>(*value);
}

void CommonValues(Program& p, const ReceivedRecord& r) {
    LiveValues& v = p.link.live;
    v.LiveVout = std::min(r.word(1), 5000);
    v.LiveRichness = std::min(r.word(3), 2000);
    // With the hyper window shown, lambda is read raw from word 5. Otherwise it is derived from
    // richness: richness 1000 gives 1000000/1000 = 1000. A richness of 0 sets 99999 instead of
    // dividing.
    if (p.hyper.isVisible())
        v.LiveLambda = r.word(5);
    else if (v.LiveRichness == 0)
        v.LiveLambda = 99999;
    else
        SetIf(v.LiveLambda, RoundTo<std::int32_t>(1000000.0 / v.LiveRichness));
    int o2 = r.word(7);
    // Reads word 7 as signed 16-bit, so 65535 becomes -1.
    v.LiveO2 = o2 > 32767 ? o2 - 65536 : o2;
    // AFR is StoichRatio×100000/richness, capped at 65535. For example, StoichRatio 14.7 with
    // richness 1000 gives 1470. A richness below 2 sets 65535 directly.
    if (v.LiveRichness >= 2) {
        if (auto afr = RoundTo<std::int32_t>(p.shared.StoichRatio * 100000.0 / v.LiveRichness))
            v.LiveAfr = std::min(*afr, 65535);
    } else {
        v.LiveAfr = 65535;
    }
}

std::string ErrorCountText(int count) {
    return "Error count = " + NumberText(count);
}

void ControllerSlowValues(Program& p, int selector, int b1, int b2, const SlowValueScale& scale) {
    LiveValues& v = p.link.live;
    // Big-endian word: b1 2 and b2 16 give 528.
    int w = 256 * b1 + b2;
    switch (selector) {
    case 1:
        v.LiveProbeTemp = std::min(w, 1500);
        break;
    case 2:
        v.LiveHeaterVoltage = b1;
        // With pwmIn256ths set, b2 128 becomes 50.
        v.LiveHeaterPwm = scale.pwmIn256ths ? b2 * 100 / 256 : b2;
        break;
    case 4:
        v.LiveBatteryVoltage = b1;
        v.LiveHeaterCurrent = b2 - scale.heaterCurrentOffset;
        break;
    case 8:
        // Scales the ADC reading to millivolts: with adcFullScale 1024, w 512 gives 2500.
        v.LiveVgnd = std::min(w * 5000 / scale.adcFullScale, 5000);
        break;
    case 16: {
        v.ProbeCoefficient = w;
        std::int32_t coefficient = w;
        p.main.DisplayLabel[5].setTooltip("KTsonde: " + FormatFixed(coefficient, false, 5, 4));
        break;
    }
    case 32:
        v.DiagBits = b1;
        v.CanDiagBits = b2 & 63;
        break;
    case 64:
        // Subtracts the Vgnd held from the last selector-8 record, so it depends on that record
        // having arrived earlier.
        v.LiveVs = std::min(w * 5000 / scale.adcFullScale - v.LiveVgnd, 5000);
        break;
    case 128:
        v.LiveSlewRate = b1;
        v.CanErrorCount = b2;
        p.main.Alarme_DiagRouge[8].setTooltip(ErrorCountText(b2));
        p.main.Alarme_DiagVert[8].setTooltip(ErrorCountText(b2));
        break;
    default:
        break; // not one of the eight selectors: no slow value in this record
    }
}

void KmvSlowValues(Program& p, int selector, int b1, int b2) {
    LiveValues& v = p.link.live;
    int w = 256 * b1 + b2;
    switch (selector) {
    case 1:
        v.LiveVin = w;
        break;
    case 2:
        v.LiveShownChannel = b1;
        v.LiveFuelType = b2;
        break;
    case 4:
        v.LiveBatteryVoltage = b1;
        // Brightness steps 1..11 map to 0..250 in steps of 25. Any other step leaves the last
        // brightness.
        if (b2 >= 1 && b2 <= 11)
            v.LiveBrightness = (b2 - 1) * 25;
        break;
    case 8:
        // Scales a 10-bit reading to millivolts: 1023 gives 5000.
        SetIf(v.LiveVlux, RoundTo<std::int32_t>(w * 5000.0 / 1023));
        break;
    case 32:
        v.DiagBits = b1;
        v.CanDiagBits = b2 & 63;
        break;
    case 64:
        v.LiveKlux = w;
        break;
    case 128:
        v.CanErrorCount = b2;
        p.main.Alarme_DiagRouge[8].setTooltip(ErrorCountText(b2));
        break;
    default:
        break;
    }
}

void GrvValues(Program& p, const ReceivedRecord& r) {
    LiveValues& v = p.link.live;
    v.LiveVgnd = r.byte(1);
    v.DiagBits = r.byte(2);
    v.LiveVs = r.byte(3);
    v.LiveBatteryVoltage = r.byte(4);
    v.LiveVout = 2 * r.byte(5);
    v.LiveRichness = 2 * r.byte(6);
    v.LiveLambda = 2 * r.byte(7);
    v.LiveO2 = r.byte(8);
    v.LiveAfr = r.word(9);
    v.LiveHeaterCurrent = r.byte(11);
    SetIf(v.LiveProbeTemp, RoundTo<std::int32_t>(r.byte(12) / 5.0));
    // The first four channels mirror Vout, richness, lambda and O2. The fifth channel keeps its
    // value.
    v.LiveChannel = {v.LiveVout, v.LiveRichness, v.LiveLambda, v.LiveO2, v.LiveChannel[4]};
}

void KrbValues(Program& p, const ReceivedRecord& r) {
    LiveValues& v = p.link.live;
    v.LiveChannel[0] = r.word(1);
    v.LiveChannel[1] = r.word(3);
    v.LiveChannel[2] = r.word(5);
    v.LiveChannel[3] = r.byte(8);
    v.DiagBits = r.byte(7);
}

void CanChannels(Program& p, const ReceivedRecord& r, bool display) {
    LiveValues& v = p.link.live;
    // The display has five channels and the other devices four. They are read from words 11, 13,
    // 15, 17 and 19, and ChannelTable is indexed from 1.
    int count = display ? 5 : 4;
    for (int k = 1; k <= count; ++k) {
        const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(k)];
        std::int32_t raw = r.word(9 + 2 * k);
        // The display sends the channel's own value: with A 1, B 0, C 0 and D 10^Dec the conversion
        // gives the raw word back, read as signed for a channel whose maximum is below 32768.
        auto value = display ? ChannelRawToValue(raw, 1, 0, 0, std::pow(10.0, ch.Dec), ch.Dec, ch.Max)
                             : ChannelRawToValue(raw, ch.A, ch.B, ch.C, ch.D, ch.Dec, ch.Max);
        if (value)
            v.LiveChannel[static_cast<size_t>(k - 1)] = *value;
    }
}

} // namespace

void ApplyControllerSlowValues(Program& p, const ReceivedRecord& r, const SlowValueScale& scale) {
    ControllerSlowValues(p, r.addressLow, r.byte(9), r.byte(10), scale);
}

namespace {

void LostFrameTest(Program& p, const ReceivedRecord& r) {
    LinkState& l = p.link;
    int counter = r.addressHigh;
    // A counter of 0 is never tested. Any other counter must be exactly one more than the last
    // one.
    if (counter > 0 && p.hyper.isVisible() && counter != l.LastFrameCounter + 1) {
        p.hyper.Check5.setValue(1);
        p.hyper.AppendHyperLog(l.LastDataFrameText + kCrLf);
        p.hyper.AppendHyperLog("Trame perdu :" + NumberText(counter) + "-" + NumberText(l.LastFrameCounter) +
                               "-" + r.text + kCrLf);
    }
}

} // namespace

void ApplyCanChannelsAndFrameTest(Program& p, const ReceivedRecord& r, bool display) {
    CanChannels(p, r, display);
    LostFrameTest(p, r);
    // Stored after the test, so the next record is compared with this one.
    p.link.LastDataFrameText = r.text;
    p.link.LastFrameCounter = r.addressHigh;
}

void KeepDataWithItsDevice(Program& p) {
    // The help texts that carry a live value go with the values; the panel's layout gives the red
    // lamps their own help texts again.
    if (p.link.live.BelongTo(p.link.identity())) {
        p.main.DisplayLabel[5].setTooltip("");
        p.main.Alarme_DiagVert[8].setTooltip("");
    }
    KeepSamplesWithTheirDevice(p);
}

void ApplyLiveData(Program& p, const ReceivedRecord& r) {
    LinkState& l = p.link;
    // A record that arrives after stopping asks the device to stop again, but is still decoded.
    if (!l.Running)
        SendStopStream(p);
    l.DataFresh = true;
    CommonValues(p, r);

    const std::string& type = l.identity().DeviceType;
    // The edition's procedures get the first chance; true means they decoded the record.
    if (p.edition.procedures().ApplyControllerLiveData(p, r)) {
        // this edition's lambda controller
    } else if (type == "KMV") {
        KmvSlowValues(p, r.addressLow, r.byte(9), r.byte(10));
        ApplyCanChannelsAndFrameTest(p, r, true);
    } else if (type == "GRV") {
        GrvValues(p, r);
    } else if (type == "KRB") {
        KrbValues(p, r);
    }
    // From here on HoldValues is true for this device.
    l.live.Decoded();

    ChartState& c = p.chart;
    if (c.Recording) {
        ++c.SampleCount;
        AddSample(p);
    }
    // Draws a segment only once two samples exist and recording is not paused. For example, a
    // SampleCount of 5 joins samples 3 and 4.
    if (c.SampleCount > 1 && c.Recording && !c.RecordPaused)
        DrawSampleSegment(p, c.SampleCount - 2, c.SampleCount - 1);
}

} // namespace vx
