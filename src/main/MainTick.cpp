// The monitor tick: link watchdog, keep-alive byte, the live displays and the diagnostic lamps, and
// the texts of the usage time and of the A/F caption.
#include <cstdint>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "main/Main.h"

namespace vx {

namespace {

constexpr Colour kFresh = 0xF800;    // green
constexpr Colour kStale = 0xFFFF;    // yellow
constexpr Colour kNoLink = 0xA0A0A0; // grey

std::string Fixed(int value, int decimals, bool isSigned = false) {
    return FormatFixedOf(static_cast<std::int32_t>(value), isSigned, decimals);
}

const char* ShownChannelName(int index) {
    static const char* const names[] = {"Richness",  "Lambda",    "O2",        "A/F",
                                        "mV",        "Vin",       "Channel 1", "Channel 2",
                                        "Channel 3", "Channel 4", "Ubat",      "Used Time"};
    return index >= 0 && index < 12 ? names[index] : "";
}

// Only the two fuels the display knows have a name; anything else shows nothing rather than a
// leftover text.
const char* FuelName(int code) {
    switch (code) {
    case 0:
        return "Gasoline";
    case 1:
        return "Diesel";
    default:
        return "";
    }
}

// Whether the linked device's live records carry the value display slot k shows: a steering wheel
// sends only its channels, a drain tool no heater voltage, duty cycle, slew rate or fifth channel, the
// first-generation controller no channel at all, and only the display has a fifth channel.
bool DeviceFeedsSlot(const Edition& edition, const std::string& type, size_t k) {
    if (type == "KMV")
        return true;
    if (k == 17)
        return false;
    if (edition.isLambdaController(type))
        return k < 13 || edition.controllerSendsChannels(type);
    if (type == "GRV")
        return k != 8 && k != 9 && k != 12;
    return k >= 13 && k <= 16;
}

} // namespace

void Main::FormatDisplayFields(std::array<bool, 19>& changed) {
    const LiveValues& v = p_.link.live;
    const std::string& type = p_.link.identity().DeviceType;
    const auto& channels = p_.config.ChannelTable;
    std::array<std::string, 18> text;

    if (p_.edition.isLambdaController(type) || type == "KMV") {
        text[0] = Fixed(v.LiveVout, 0);
        text[1] = Fixed(v.LiveRichness, 3);
        text[2] = Fixed(v.LiveLambda, 3);
        text[3] = Fixed(v.LiveO2, 2, true);
        text[4] = Fixed(v.LiveAfr, 2);
        text[7] = Fixed(v.LiveBatteryVoltage, 1);
    } else if (type == "GRV") {
        text[0] = Fixed(v.LiveVout, 1);
        text[1] = Fixed(v.LiveRichness, 1);
        text[2] = Fixed(v.LiveLambda, 1);
        text[3] = Fixed(v.LiveO2, 0, true);
        text[4] = Fixed(v.LiveAfr, 0);
        text[7] = Fixed(v.LiveBatteryVoltage, 1);
    }

    if (type != "KMV") {
        text[5] = Fixed(v.LiveProbeTemp, 0);
        text[6] = Fixed(v.LiveHeaterCurrent, p_.edition.field6Decimals, p_.edition.field6Signed);
        text[8] = Fixed(v.LiveHeaterVoltage, 1);
        text[9] = v.LiveHeaterPwm < 2 ? p_.edition.heaterOffText : Fixed(v.LiveHeaterPwm, 0);
        text[10] = Fixed(v.LiveVgnd, 0);
        text[11] = Fixed(v.LiveVs, 0);
        text[12] = Fixed(v.LiveSlewRate, 0);
    } else {
        text[5] = Fixed(v.LiveVin, 0);
        text[6] = Fixed(v.LiveVlux, 0);
        text[8] = Fixed(v.LiveChannel[4], channels[5].Dec);
        text[9] = Fixed(v.LiveKlux, 1);
        text[10] = ShownChannelName(v.LiveShownChannel);
        text[11] = FuelName(v.LiveFuelType);
        text[12] = v.LiveBrightness == 0 ? std::string("Auto") : Fixed(v.LiveBrightness, 0);
        text[17] = text[8];
    }

    for (size_t ch = 1; ch <= 4; ++ch)
        text[12 + ch] = Fixed(v.LiveChannel[ch - 1], channels[ch].Dec);

    // A slot shows a value only where the linked device sent one: never what the device before it
    // left, nor a 0 it never sent.
    for (size_t k = 0; k < text.size(); ++k) {
        if (!v.HoldValues() || !DeviceFeedsSlot(p_.edition, type, k))
            text[k].clear();
        if (DisplayText[k] != text[k]) {
            DisplayText[k] = std::move(text[k]);
            changed[k] = true;
        }
    }
    // A heater that has timed out is drawn again on every tick, so that it catches the eye.
    if (p_.edition.heaterOffRedrawnEveryTick && DisplayText[9] == p_.edition.heaterOffText)
        changed[9] = true;
}

void Main::Timer1_Timer() {
    LinkState& l = p_.link;
    HyperUser& h = p_.hyper;

    // Link watchdog: the fifth tick without a received character, and every tick after it until
    // the receiver resets the count, drops the link and asks again who is there.
    if (l.LinkSilenceCount < 4) {
        ++l.LinkSilenceCount;
    } else {
        if (!p_.edition.hasBootMode || Panel(3).text() != "BOOT Mode")
            Panel(3).setText(p_.edition.linkTimeoutText);
        // No known device holds the port any more: whatever answers there next must identify in time.
        if (l.LinkUp)
            l.hold.silenced(p_.svc.clock.steadyMs());
        l.LinkUp = false;
        l.FrameIdle = true;
        l.LinkSeen = false;
        l.ring.empty();
        Panel(2).setText("Link OFF");
        OfferOfflineDevices(true);
        SendIdentify(p_);
    }

    // Keep-alive: an XON tells the device we are still listening.
    if (p_.svc.port.isOpen() && l.LinkUp && QueueIsEmpty(p_)) {
        if (!p_.svc.port.write(std::string(1, '\x11'))) {
            PortFailed(p_);
            return;
        }
    }

    // Reading the visibility loads a window that was closed, and its load shows it again.
    if (h.Visible()) {
        h.DEBUG_RX.setText(l.RxPrevFrameText);
        if (h.isVisible())
            h.DEBUG_TX.setText(l.LastSentRecord);
    }

    // A display is drawn again only when its text changed, unless everything was asked for.
    std::array<bool, 19> changed{};
    if (RefreshAll) {
        RefreshAll = false;
        changed.fill(true);
    }

    FormatDisplayFields(changed);

    // Colours: a display is cleared and drawn only when its text or its colour changed.
    for (size_t k = 0; k < 18; ++k) {
        Picture& d = Display[k];
        Colour before = d.textColour();
        Colour colour = kNoLink;
        if (l.LinkSeen) {
            if (l.DataFresh) {
                colour = kFresh;
            } else {
                colour = kStale;
                if (l.Running)
                    SendStartStream(p_);
            }
        }
        if (colour != before)
            changed[k] = true;
        if (changed[k])
            d.redraw(DisplayText[k], colour);
    }

    if (h.isVisible()) {
        h.W_DIAG.setText(NumberText(l.live.DiagBits));
        h.CNTErrCAN.setText(NumberText(l.live.CanErrorCount));
    }

    // Lamps: bit i of the diagnostics for lamps 0 to 7, any CAN diagnostic for lamp 8.
    for (size_t i = 0; i < 9; ++i) {
        bool on = i < 8 ? ((l.live.DiagBits >> i) & 1) != 0 : l.live.CanDiagBits != 0;
        Alarme_DiagRouge[i].setVisible(on);
        Alarme_DiagVert[i].setVisible(!on);
        Alarme_DiagVert[i].redraw(i < DiagNamesOk.size() ? DiagNamesOk[i] : std::string(), colours::Black);
        Alarme_DiagRouge[i].redraw(i < DiagNamesErr.size() ? DiagNamesErr[i] : std::string(), colours::Black);
    }

    if (h.isVisible()) {
        for (size_t i = 0; i < 6; ++i)
            h.DiagCan[i].setValue((l.live.CanDiagBits >> i) & 1);
        h.Check5.setValue(0);
    }

    // Live data that arrives before the next tick marks the displays fresh again.
    l.DataFresh = false;
}

std::string FormatDuration(long seconds) {
    if (seconds < 0)
        seconds = 0;
    long hours = seconds / 3600;
    seconds %= 3600;
    long minutes = seconds / 60;
    seconds %= 60;
    return NumberText(static_cast<double>(hours)) + "h " + Fixed(static_cast<int>(minutes), 0) + "mn " +
           Fixed(static_cast<int>(seconds), 0) + "s";
}

void Main::UpdateAfLabel() {
    afCaption_ = "A/F (St:" + NumberText(p_.shared.StoichRatio) + " )";
    if (afSlot_)
        DisplayLabel[4].setCaption(afCaption_);
}

} // namespace vx
