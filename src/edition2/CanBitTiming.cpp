// Reading a CAN bit timing into a bit rate, the timings written for each bit rate, and the tool tip.
#include "edition2/CanBitTiming.h"

#include "apps/Program.h"
#include "base/NumberText.h"

namespace vx {

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int ByteAt(std::string_view digits, size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        int d = i < digits.size() ? DigitValue(digits[i]) : -1;
        value = value * 16 + (d < 0 ? 0 : d);
    }
    return value;
}

} // namespace

// Each register field holds its length minus one. Example "40B703" at 40 MHz: CNF1 0x40 masks to
// 0, so a quantum is 2/40 = 0.05 µs. CNF2 0xB7 gives tseg1 (0x30/8)+1 = 7 and tprop 7+1 = 8. CNF3
// gives tseg2 4. That is 8+7+1+4 = 20 quanta, 1000 kbit/s, and a sample point of 100·16/20 = 80%.
CanBitTimingInfo DecodeCanBitTiming(std::string_view digits, int oscillatorMHz) {
    const int cnf1 = ByteAt(digits, 0), cnf2 = ByteAt(digits, 2), cnf3 = ByteAt(digits, 4);
    CanBitTimingInfo t;
    t.tseg2 = (cnf3 & 7) + 1;
    t.tseg1 = ((cnf2 & 0x38) / 8) + 1;
    t.tprop = (cnf2 & 7) + 1;
    // An oscillator of zero or less is taken as 40 MHz, so the quantum never divides by zero.
    const int mhz = oscillatorMHz > 0 ? oscillatorMHz : 40;
    t.quantumUs = (2.0 * (cnf1 & 0x3F) + 2) / mhz;
    const int quanta = t.tprop + t.tseg1 + 1 + t.tseg2;
    // The rate is 0 when the rounded value does not fit 16 bits.
    t.kbps = RoundTo<std::int16_t>(1000.0 / (quanta * t.quantumUs)).value_or(0);
    t.samplePointPercent = 100 * (t.tprop + t.tseg1 + 1) / quanta;
    return t;
}

// This overwrites the program's timing state, including the quantum, on every call.
int CanBitRateFromTiming(Program& p, const std::string& digits) {
    const CanBitTimingInfo t = DecodeCanBitTiming(digits, p.shared.CanOscillatorMHz);
    ConfigState& c = p.config;
    c.CanTprop = t.tprop;
    c.CanTseg1 = t.tseg1;
    c.CanTseg2 = t.tseg2;
    c.CanTimeQuantum = t.quantumUs;
    return t.kbps;
}

std::optional<std::string> CanBitTimingPresets(std::string_view listText) {
    struct Preset {
        const char* text;
        const char* digits;
    };
    static const Preset presets[] = {
        {"1Mb", kCanBitTiming1Mb}, {"500k", "01B505"}, {"250k", "04AA05"}, {"125k", "0F9103"}};
    for (const Preset& preset : presets)
        if (listText == preset.text)
            return std::string(preset.digits);
    return std::nullopt;
}

// Unlike the decoder, a lower-case or non-hexadecimal digit makes the whole text give nothing.
std::optional<std::string> CanBitTimingBytes(std::string_view digits) {
    if (digits.size() != 6)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < 6; i += 2) {
        int high = DigitValue(digits[i]), low = DigitValue(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string CanBitTimingTooltip(const CanBitTimingInfo& t) {
    return "Tprop:" + NumberText(t.tprop) + "; Tseg1:" + NumberText(t.tseg1) +
           "; Tseg2:" + NumberText(t.tseg2) + "; SP:" + NumberText(t.samplePointPercent) + "%";
}

} // namespace vx
