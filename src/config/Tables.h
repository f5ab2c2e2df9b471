// The lookup tables' data: the output linearisation table's factory points, the origin of a setup
// value (CellState) and its colour, the one-line text form of a table and its loaders, and the texts
// the table grid shows for an input value in each unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigState.h"
#include "forms/Fields.h"

namespace vx {

// Where a value shown in a setup control or grid cell came from.
namespace CellState {
constexpr std::uint8_t None = 0;     // as initialised
constexpr std::uint8_t ReadBack = 1; // read back from the device
constexpr std::uint8_t FromFile = 2; // loaded from a setup or table file
constexpr std::uint8_t Changed = 3;  // changed, or set by default, not yet written to the device
} // namespace CellState

constexpr Colour ReadBackColour = 0xC8FFC8; // light green
constexpr Colour FromFileColour = 0xFFC0C0; // light blue
constexpr Colour ChangedColour = 0xC0C0FF;  // pink

// The one mapping from a cell state to the back colour that shows it: 0 white, 1 to 3 their colours;
// empty for any other code (the cell keeps its colour).
std::optional<Colour> CellStateColour(int state);

// The 32 factory points of the output linearisation table, In (richness × 1000) and Out (mV), each
// as 32 numbers separated by ";".
struct FactoryVoutTexts {
    std::string_view In;
    std::string_view Out;
};
extern const FactoryVoutTexts FactoryVoutTable;
// The factory table as one table line: In texts, ";", Out texts.
std::string FactoryVoutLine();

// Table lines: every In value in point order, then every Out value, each as number text followed by
// ";" (" 0; 0;...").
std::string FormatVoutTableLine(const ConfigState& config);
std::string FormatConversionTableLine(const ConfigState& config, int table);

// The most fields a table line's reader takes: the output table's 32 In and 32 Out values.
constexpr size_t kMostTableLineFields = 64;

// Splits a table line at ";" into SplitFields; a trailing empty field is dropped, and fields after the
// first kMostTableLineFields, which no table reads, are not kept.
void SplitTableLine(ConfigState& config, std::string_view line);

// Fill VoutTable points 1 to 32 (In from fields 0..31, × 1000 when the text holds a ".", Out from
// fields 32..63), or display table t's 16 points (In 0..15, Out 16..31, both states := state), from
// SplitFields. A missing field or a value outside 16 bits fails: false, and the table is unchanged.
bool LoadVoutTableFromFields(ConfigState& config);
bool LoadConversionTableFromFields(ConfigState& config, int table, std::uint8_t state);

// The unit the table grid shows the output table's In column in.
enum class TableUnit { Richness, Lambda, AirFuel };
// The column header of that unit: "Richness", "Lambda" or "A/F".
std::string TableUnitHeader(TableUnit unit);
// An In value (richness × 1000) in that unit: richness " 1.755"; lambda " 1.176"; A/F with the
// stoichiometric ratio " 17.14"; "65535" for lambda and A/F of 0. Values above 65535 thousandths or
// hundredths show as 65535 of them.
std::string TableInText(std::int16_t in, TableUnit unit, double stoichRatio);
// The output table's Out cell ("4702") and a display table's cell (" 4702").
std::string VoutOutText(std::int16_t out);
std::string ConversionValueText(std::int16_t value);

} // namespace vx
