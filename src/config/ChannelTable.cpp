// Channel definition lines, tooltips and the raw/value conversion of a channel.
#include "config/ChannelTable.h"

#include <array>
#include <cmath>
#include <vector>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "base/TextFile.h"

namespace vx {

namespace {

// Channel 11's unit is the degree sign of the files' 8-bit code page (0xBA) and "C".
constexpr std::array<std::string_view, kChannelCount> kDefaultLines{
    "CAN1;0x100;1;2;1;0;0;1;0;0;5000;mV;255;NO",
    "CAN2;0x101;1;2;1;0;0;1;0;0;5000;mV;16776960;NO",
    "CAN3;0x102;1;2;1;0;0;1;0;0;5000;mV;65535;NO",
    "CAN4;0x103;1;2;1;0;0;1;0;0;5000;mV;65280;NO",
    "Vin;0x000;1;2;1;0;0;1;0;-100;5100;mV;16777215;NO",
    "Vout;0x000;1;2;1;0;0;1;0;-100;5100;mV;16777215;NO",
    "Richness;0x000;1;2;1;0;0;1;3;0;1800;;16777215;YES",
    "O2;0x000;1;2;1;0;0;1;2;-1500;2200;%;16777215;NO",
    "Lambda;0x000;1;2;1;0;0;1;3;0;9999;;16777215;NO",
    "A/F;0x000;1;2;1;0;0;1;2;0;9000;;16777215;NO",
    "Tprobe;0x000;1;2;1;0;0;10;;0;1000;\xBA"
    "C;16777215;NO",
    "Vs;0x000;1;2;1;0;0;1;0;0;1500;mV;16777215;NO",
    "Diag;0x000;1;2;1;0;0;1;0;0;256;;16777215;NO",
};

// Channels are numbered from 1; each function here that takes a channel number refuses 0 and
// anything above kChannelCount.
bool ValidChannel(int channel) {
    return channel >= 1 && channel <= kChannelCount;
}

// Empty when LeadingWholeNumber finds no value in the range of a byte; ParseChannelLine then
// refuses the whole line.
std::optional<std::uint8_t> ByteField(std::string_view text) {
    return LeadingWholeNumber<std::uint8_t>(text);
}

// Exactly three letters in any case: "yes" counts, "Y" or "YES " does not, and any other text
// means not shown.
bool IsYes(std::string_view text) {
    return text.size() == 3 && (text[0] == 'Y' || text[0] == 'y') && (text[1] == 'E' || text[1] == 'e') &&
           (text[2] == 'S' || text[2] == 's');
}

// A text field must not carry the line's separator or end a line, or the fields after it would
// shift when the line is read back.
std::string LineSafeText(const std::string& text) {
    // Works on a copy, so the record keeps its own text and only the written line changes.
    std::string out = text;
    for (char& c : out) {
        if (c == ';')
            c = ',';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

double PowerOfTen(int dec) {
    return std::pow(10.0, dec);
}

} // namespace

std::string_view DefaultChannelLine(int channel) {
    if (!ValidChannel(channel))
        return {};
    return kDefaultLines[static_cast<size_t>(channel - 1)];
}

bool ParseChannelLine(ConfigState& config, int channel, std::string_view line) {
    if (!ValidChannel(channel))
        return false;
    // Fields after the last one a channel has are ignored, however many separators follow.
    std::vector<std::string_view> f = SplitFieldsUpTo(line, kChannelLineFields);
    // A short line reads its missing fields as empty.
    if (f.size() < kChannelLineFields)
        f.resize(kChannelLineFields);

    // Built apart from the table, so a refused line leaves the channel as it was.
    ChannelRecord r;
    r.Name = std::string(f[0]);
    r.ID = std::string(f[1]);
    auto msb = ByteField(f[2]);
    auto lsb = ByteField(f[3]);
    // A number beyond a double's range is no coefficient or limit: the line is refused, not read as 0.
    auto a = LeadingNumberInRange(f[4]);
    auto b = LeadingNumberInRange(f[5]);
    auto c = LeadingNumberInRange(f[6]);
    auto d = LeadingNumberInRange(f[7]);
    auto dec = ByteField(f[8]);
    auto min = LeadingNumberInRange(f[9]);
    auto max = LeadingNumberInRange(f[10]);
    r.Unit = std::string(f[11]);
    auto colour = LeadingWholeNumber<std::int32_t>(f[12]);
    r.Show = IsYes(f[13]);
    auto map = ByteField(f[14]);
    // Name, ID and Unit are taken as they stand and Show is only true or false; any other field
    // without a value refuses the line.
    if (!msb || !lsb || !a || !b || !c || !d || !dec || !min || !max || !colour || !map)
        return false;
    r.A = *a;
    r.B = *b;
    r.C = *c;
    r.D = *d;
    r.Min = *min;
    r.Max = *max;
    r.MSB = *msb;
    r.LSB = *lsb;
    r.Dec = *dec;
    r.Colour = *colour;
    r.Map = *map;

    // The table is indexed by the channel number itself, not by channel − 1 as the defaults are.
    config.ChannelTable[static_cast<size_t>(channel)] = std::move(r);
    // The callback runs only after the record is stored, only for channels 1 to 5, and only when
    // one is set.
    if (channel <= 5 && config.onChannelParsed)
        config.onChannelParsed(channel);
    return true;
}

bool ParseChannelLine(Program& p, int channel, std::string_view line) {
    return ParseChannelLine(p.config, channel, line);
}

std::string FormatChannelLine(const ConfigState& config, int channel) {
    if (!ValidChannel(channel))
        return {};
    const ChannelRecord& r = config.ChannelTable[static_cast<size_t>(channel)];
    std::string line;
    // The field order matches the order in which ParseChannelLine reads the fields, so a written
    // line reads back into the same record.
    line += LineSafeText(r.Name) + ";";
    line += LineSafeText(r.ID) + ";";
    line += NumberText(r.MSB) + ";";
    line += NumberText(r.LSB) + ";";
    line += NumberText(r.A) + ";";
    line += NumberText(r.B) + ";";
    line += NumberText(r.C) + ";";
    line += NumberText(r.D) + ";";
    line += NumberText(r.Dec) + ";";
    line += NumberText(r.Min) + ";";
    line += NumberText(r.Max) + ";";
    line += LineSafeText(r.Unit) + ";";
    line += NumberText(r.Colour) + ";";
    line += std::string(r.Show ? "YES" : "NO") + ";";
    line += NumberText(r.Map);
    return line;
}

std::string FormatChannelLine(const Program& p, int channel) {
    return FormatChannelLine(p.config, channel);
}

std::string FormatChannelTooltip(const ConfigState& config, int channel) {
    if (!ValidChannel(channel))
        return {};
    const ChannelRecord& r = config.ChannelTable[static_cast<size_t>(channel)];
    // Name, ID and Unit go in unchanged here, and the coefficients, Dec, Colour and Show are left
    // out.
    return r.Name + "; ID=" + r.ID + "; MSB=" + NumberText(r.MSB) + "; LSB=" + NumberText(r.LSB) +
           "; Scale=" + NumberText(r.Min) + " to " + NumberText(r.Max) + "; Unit=" + r.Unit + ";" +
           NumberText(r.Map);
}

std::string FormatChannelTooltip(const Program& p, int channel) {
    return FormatChannelTooltip(p.config, channel);
}

double SafeDivide(double a, double b) {
    // Only an exact zero is caught; a tiny divisor still divides.
    return b == 0 ? kZeroDivisorValue : a / b;
}

std::optional<std::int32_t> ChannelRawToValue(std::int32_t raw, double A, double B, double C, double D,
                                              int Dec, double Max) {
    double r = raw;
    // With Max below 32768 the raw word counts as signed 16-bit: 65535 becomes −1 and 32768
    // becomes −32768.
    if (Max < 32768 && raw > 32767)
        r = static_cast<double>(raw) - 65536.0;
    // With A = 1, B = 0, C = 0, D = 1 and Dec = 2, raw 123 gives 12300 / 1 = 12300, that is 123.00
    // of the unit.
    double numerator = (A * r + B) * PowerOfTen(Dec);
    double denominator = C * r + D;
    // A zero denominator gives 99999 before rounding, which fits 32 bits and so still comes back
    // as a value.
    return RoundTo<std::int32_t>(SafeDivide(numerator, denominator));
}

std::optional<std::int32_t> ChannelRawToValue(std::int32_t raw, const ChannelRecord& channel) {
    return ChannelRawToValue(raw, channel.A, channel.B, channel.C, channel.D, channel.Dec, channel.Max);
}

// Passing 65536 as Max turns off the signed reading, so 65535 stays 65535 whatever the channel's
// own Max is.
std::optional<std::int32_t> ChannelWordToValue(std::uint16_t word, const ChannelRecord& channel) {
    // A Max of 32768 or more takes every raw value as unsigned.
    return ChannelRawToValue(word, channel.A, channel.B, channel.C, channel.D, channel.Dec, 65536);
}

std::optional<std::int32_t> ChannelValueToRaw(double value, double A, double B, double C, double D, int Dec) {
    // Solves y = (A·r + B)/(C·r + D) for r: y·(C·r + D) = A·r + B gives r·(A − C·y) = D·y − B.
    const double y = value / PowerOfTen(Dec);
    const double divisor = A - C * y;
    // When A equals C·y no raw word reaches this value: with A = 2, C = 1 and y = 2 the quotient
    // only approaches 2.
    if (divisor == 0)
        return std::nullopt;
    // The inverse of the example above: value 12300 with Dec 2 gives y = 123, divisor 1 and raw
    // 123.
    return RoundTo<std::int32_t>((D * y - B) / divisor);
}

std::optional<std::int32_t> ChannelValueToRaw(double value, const ChannelRecord& channel) {
    return ChannelValueToRaw(value, channel.A, channel.B, channel.C, channel.D, channel.Dec);
}

} // namespace vx
