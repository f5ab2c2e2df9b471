// Table lines, their loaders, the factory table and the unit texts of the table grid.
#include "config/Tables.h"

#include <array>

#include "base/NumberText.h"
#include "base/TextFile.h"
#include "link/Codec.h"

namespace vx {

// Any state outside the four known ones gives no colour, so the caller can leave the cell as it
// is.
std::optional<Colour> CellStateColour(int state) {
    switch (state) {
    case CellState::None:
        return Colour{0xFFFFFF}; // white
    case CellState::ReadBack:
        return ReadBackColour;
    case CellState::FromFile:
        return FromFileColour;
    case CellState::Changed:
        return ChangedColour;
    default:
        return std::nullopt;
    }
}

// 32 In points rising from 1 to 1755, paired by position with 32 Out values that fall from 4702 to
// 4.
const FactoryVoutTexts FactoryVoutTable{
    "1;50;100;150;200;250;300;350;400;450;500;550;600;650;700;750;"
    "800;850;900;950;1000;1050;1100;1150;1200;1250;1300;1350;1400;1450;1500;1755",
    "4702;4576;4449;4324;4201;4080;3961;3844;3729;3616;3504;3395;3288;3183;3079;2978;"
    "2879;2781;2686;2592;2500;2303;2107;1914;1725;1540;1360;1185;1014;850;693;4",
};

// Joins the two halves with one ';', giving 64 fields with no trailing separator.
std::string FactoryVoutLine() {
    return std::string(FactoryVoutTable.In) + ";" + std::string(FactoryVoutTable.Out);
}

// Uses indices 1 to 32, so entry 0 is never written. Every field is followed by ';', and
// SplitTableLine drops the empty field this leaves at the end.
std::string FormatVoutTableLine(const ConfigState& config) {
    std::string line;
    for (int k = 1; k <= 32; ++k)
        line += NumberText(config.VoutTable[static_cast<size_t>(k)].In) + ";";
    for (int k = 1; k <= 32; ++k)
        line += NumberText(config.VoutTable[static_cast<size_t>(k)].Out) + ";";
    return line;
}

// A table number outside 1 to 5 gives an empty line.
std::string FormatConversionTableLine(const ConfigState& config, int table) {
    if (table < 1 || table > 5)
        return {};
    const auto& points = config.ChannelConversionTables[static_cast<size_t>(table)];
    std::string line;
    for (int p = 1; p <= 16; ++p)
        line += NumberText(points[static_cast<size_t>(p)].In) + ";";
    for (int p = 1; p <= 16; ++p)
        line += NumberText(points[static_cast<size_t>(p)].Out) + ";";
    return line;
}

void SplitTableLine(ConfigState& config, std::string_view line) {
    // One field more than a table takes, to tell a last field that ends the line from one that does not.
    std::vector<std::string_view> fields = SplitFieldsUpTo(line, kMostTableLineFields + 1);
    // A trailing ';' leaves an empty last field, which is dropped here so that it is not read as a
    // value.
    if (fields.back().empty())
        fields.pop_back();
    if (fields.size() > kMostTableLineFields)
        fields.resize(kMostTableLineFields);
    config.SplitFields.assign(fields.begin(), fields.end());
}

namespace {

// An index past the split fields, or text that does not start with a number, gives nothing. With
// pointMeansRichness, text containing a '.' is scaled by 1000, e.g. "0.85" becomes 850.
std::optional<std::int16_t> FieldValue(const ConfigState& config, size_t index, bool pointMeansRichness) {
    if (index >= config.SplitFields.size())
        return std::nullopt;
    const std::string& text = config.SplitFields[index];
    // A number beyond a double's range fits no table value, as one beyond 16 bits does not.
    std::optional<double> v = LeadingNumberInRange(text);
    if (!v)
        return std::nullopt;
    if (pointMeansRichness && text.find('.') != std::string::npos)
        *v *= 1000;
    return RoundTo<std::int16_t>(*v);
}

} // namespace

// Works on a copy: one bad or missing field out of the 64 leaves VoutTable unchanged and returns
// false. In comes from fields 0–31 and Out from 32–63, and only In values scale decimals.
bool LoadVoutTableFromFields(ConfigState& config) {
    auto table = config.VoutTable;
    for (size_t k = 1; k <= 32; ++k) {
        auto in = FieldValue(config, k - 1, true);
        auto out = FieldValue(config, k + 31, false);
        if (!in || !out)
            return false;
        table[k].In = *in;
        table[k].Out = *out;
    }
    config.VoutTable = table;
    return true;
}

// In comes from fields 0–15 and Out from 16–31. Both status bytes of every point take the given
// state. A failure leaves the table unchanged.
bool LoadConversionTableFromFields(ConfigState& config, int table, std::uint8_t state) {
    if (table < 1 || table > 5)
        return false;
    auto points = config.ChannelConversionTables[static_cast<size_t>(table)];
    for (size_t p = 1; p <= 16; ++p) {
        auto in = FieldValue(config, p - 1, false);
        auto out = FieldValue(config, p + 15, false);
        if (!in || !out)
            return false;
        points[p] = ConversionPoint{*in, *out, state, state};
    }
    config.ChannelConversionTables[static_cast<size_t>(table)] = points;
    return true;
}

// Richness breaks out to the final return, which also answers any other value.
std::string TableUnitHeader(TableUnit unit) {
    switch (unit) {
    case TableUnit::Lambda:
        return "Lambda";
    case TableUnit::AirFuel:
        return "A/F";
    case TableUnit::Richness:
        break;
    }
    return "Richness";
}

// A zero In gives "65535" rather than dividing by zero. Lambda: 1000000/850 ≈ 1176.5 rounds to
// 1176, shown with 3 decimals. Air/fuel with a ratio of 14.7: 14.7·100000/850 ≈ 1729.4 rounds to
// 1729, shown with 2 decimals.
std::string TableInText(std::int16_t in, TableUnit unit, double stoichRatio) {
    switch (unit) {
    case TableUnit::Richness:
        return FormatFixedOf(in, false, 3);
    case TableUnit::Lambda:
        if (in == 0)
            return "65535";
        return FormatFixedOf(Saturate<std::int32_t>(RoundHalfEven(1000000.0 / in)), false, 3);
    case TableUnit::AirFuel:
        if (in == 0)
            return "65535";
        // A ratio typed far out of range must not wrap into a plausible value: it saturates, and the
        // text shows 65535 as for any value too large for the column.
        return FormatFixedOf(Saturate<std::int32_t>(RoundHalfEven(stoichRatio * 100000.0 / in)), false, 2);
    }
    return {};
}

// Out values are shown as plain whole numbers, in the device's own units.
std::string VoutOutText(std::int16_t out) {
    return std::to_string(out);
}

std::string ConversionValueText(std::int16_t value) {
    return NumberText(value);
}

} // namespace vx
