// The setup window's table grid: the output linearisation table of the lambda controller, or the
// display table of the selected tab on the CAN display.
#include <string>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"

namespace vx {

namespace {

// Holds 32 rows, one for each of the output table's points 1 to 32; the display tables use 16
// rows, one for each of points 1 to 16.
constexpr int kVoutRows = 32;
constexpr int kDisplayRows = 16;

// The option buttons are tested in a fixed order, so Lambda wins over air/fuel when both read as
// set, and richness is the unit used when neither is set.
TableUnit ChosenUnit(const VexiSetup& s) {
    if (s.OptionLbda.value())
        return TableUnit::Lambda;
    if (s.OptionAF.value())
        return TableUnit::AirFuel;
    return TableUnit::Richness;
}

// This is true when no type is laid out yet, so an empty setup still shows the output table.
bool ShowsVoutTable(const Program& p) {
    const std::string& type = p.setup.LaidOutType();
    return type.empty() || type == p.edition.mainController;
}

// The display's row-number column is coloured by the range of the display's scale it stands for.
Colour DisplayRowColour(int r) {
    // Rows 1 to 4 get one colour, rows 5 and 6 share a colour with rows 11 and 12, rows 7 to 10
    // get a third, and rows 13 and up get a fourth.
    if (r <= 4)
        return 0x0000FF;
    if (r <= 6)
        return 0x00FFFF;
    if (r <= 10)
        return 0x00FF00;
    if (r <= 12)
        return 0x00FFFF;
    return 0xC08000;
}

} // namespace

std::string VoutInText(const Program& p, std::int16_t in) {
    return TableInText(in, ChosenUnit(p.setup), p.setup.Ratio());
}

void InitConversionGrid(Program& p) {
    VexiSetup& s = p.setup;
    const bool display = s.LaidOutType() == "KMV";
    if (display) {
        // Loads all five display tables with every cell in the None state, then selects and
        // highlights tab 1 so that the refresh below has a valid table to show.
        for (int t = 1; t <= 5; ++t)
            LoadConversionTableFromFields(p.config, t, CellState::None);
        s.TabStripCarto.setSelected(1);
        s.TabStripCarto.setHighlighted(1, true);
    } else {
        LoadVoutTableFromFields(p.config);
    }
    Grid& grid = s.GrilleConversion;
    grid.setColWidth(0, 350);
    grid.setColWidth(1, 900);
    grid.setColWidth(2, 900);
    s.SaisieText.setWidth(900);
    s.SaisieText.setHeight(240);
    // The row-number and two value columns plus 300 make 2450; the frame around the grid is 350
    // wider, at 2800.
    const int gridWidth = 350 + 900 + 900 + 300;
    grid.setWidth(gridWidth);
    s.Linearisation_Vout.setWidth(gridWidth + 350);
    // State 0 gives no state colour, so cells keep their colours. The refresh only aligns row 0,
    // so the headers written next are not overwritten.
    RefreshConversionGrid(p, 0);
    if (display) {
        grid.setText(0, 1, "In");
        grid.setText(0, 2, "Out");
    } else {
        grid.setText(0, 1, TableUnitHeader(ChosenUnit(s)));
        grid.setText(0, 2, "Vout (mV)");
    }
}

void RefreshConversionGrid(Program& p, int state) {
    VexiSetup& s = p.setup;
    Grid& grid = s.GrilleConversion;
    const bool display = s.LaidOutType() == "KMV";
    const bool vout = ShowsVoutTable(p);
    const int last = display ? kDisplayRows : kVoutRows;
    const int table = s.TabStripCarto.selected();
    // Guards the index into ChannelConversionTables. With no tab from 1 to 5 selected, only the
    // row numbers are written.
    const bool tableKnown = table >= 1 && table <= 5;
    const TableUnit unit = ChosenUnit(s);
    // Only a state of 1 or more recolours the output table's value cells; the memory-block reply
    // passes 1.
    std::optional<Colour> stateColour = state >= 1 ? CellStateColour(state) : std::nullopt;

    for (int c = 0; c <= 2; ++c) {
        for (int r = 0; r <= last; ++r) {
            grid.setCellAlign(r, c, Align::Centre);
            if (r == 0)
                continue;
            if (c == 0) {
                grid.setText(r, 0, NumberText(r));
                grid.setCellColour(r, 0, display ? DisplayRowColour(r) : colours::ButtonFace);
            } else if (vout) {
                const VoutPoint& pt = p.config.VoutTable[static_cast<size_t>(r)];
                if (stateColour)
                    grid.setCellColour(r, c, *stateColour);
                grid.setText(r, c, c == 1 ? TableInText(pt.In, unit, s.Ratio()) : VoutOutText(pt.Out));
            } else if (display && tableKnown) {
                const ConversionPoint& pt =
                    p.config.ChannelConversionTables[static_cast<size_t>(table)][static_cast<size_t>(r)];
                if (std::optional<Colour> own = CellStateColour(c == 1 ? pt.InState : pt.OutState))
                    grid.setCellColour(r, c, *own);
                grid.setText(r, c, ConversionValueText(c == 1 ? pt.In : pt.Out));
            }
        }
    }
    // A row past 32 or a column past 2 is put back to 1 before it becomes the grid's current cell.
    if (s.CurrentGridRow > 32)
        s.CurrentGridRow = 1;
    if (s.CurrentGridCol > 2)
        s.CurrentGridCol = 1;
    grid.setCurrent(s.CurrentGridRow, s.CurrentGridCol);
}

} // namespace vx
