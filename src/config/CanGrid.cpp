// The setup window's CAN channel grid, drawn from the channel table, and the main window's captions of
// channels 1 to 5.
#include <string>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "chart/Chart.h"
#include "config/ChannelTable.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"

namespace vx {

namespace {

// Column 0 holds the channel number, columns 1 to 13 the fields CellText gives, and column 14 the
// colour swatch.
constexpr int kCanGridCols = 15;
constexpr int kShownChannels = 10;
constexpr int kRowHeight = 240; // the grid's row height in twips: the colour column is square

// A state below 1, or one that CellStateColour gives no colour for, leaves the cell's colour as it
// is.
void PaintByState(Grid& grid, int r, int c, int state) {
    if (state >= 1)
        if (std::optional<Colour> colour = CellStateColour(state))
            grid.setCellColour(r, c, *colour);
}

Colour ChannelColour(const ChannelRecord& ch) {
    // A stored colour that does not fit Colour shows as black.
    return Narrow<Colour>(ch.Colour).value_or(colours::Black);
}

// The columns follow the header order; 0, 14 and any other column give empty text.
std::string CellText(const ChannelRecord& ch, int col) {
    switch (col) {
    case 1:
        return ch.Name;
    case 2:
        return ch.ID;
    case 3:
        return NumberText(ch.MSB);
    case 4:
        return NumberText(ch.LSB);
    case 5:
        return NumberText(ch.Map);
    case 6:
        return NumberText(ch.A);
    case 7:
        return NumberText(ch.B);
    case 8:
        return NumberText(ch.C);
    case 9:
        return NumberText(ch.D);
    case 10:
        return NumberText(ch.Dec);
    case 11:
        return NumberText(ch.Min);
    case 12:
        return NumberText(ch.Max);
    case 13:
        return ch.Unit;
    default:
        return {};
    }
}

} // namespace

void InitCanGrid(Program& p) {
    Grid& grid = p.setup.GrilleCan;
    // Widths cover columns 0 to 13 only; column 14 is given the row height, so its swatch is
    // square.
    static const int widths[] = {300, 1200, 1000, 500, 500, 500, 600, 600, 600, 600, 500, 1000, 1000, 1000};
    for (int c = 0; c < 14; ++c)
        grid.setColWidth(c, widths[c]);
    grid.setColWidth(14, kRowHeight);
    static const char* const headers[kCanGridCols] = {"Ch", "Name", "ID",  "MSB", "LSB", "Map",  "A", "B",
                                                      "C",  "D",    "Dec", "Min", "Max", "Unit", " "};
    for (int c = 0; c < kCanGridCols; ++c) {
        grid.setText(0, c, headers[c]);
        grid.setCellAlign(0, c, Align::Centre);
    }
    // The numbers follow the grid's own row count, which may go past the ten rows filled.
    for (int r = 1; r < grid.rows(); ++r) {
        grid.setText(r, 0, NumberText(r));
        for (int c = 0; c < kCanGridCols; ++c)
            grid.setCellAlign(r, c, Align::Centre);
    }
}

void RefreshCanGrid(Program& p, int state) {
    Grid& grid = p.setup.GrilleCan;
    const bool display = p.setup.LaidOutType() == "KMV";
    // State 1 redraws only ID, MSB and LSB; any other state redraws columns 1 to 14.
    const int firstCol = state == 1 ? 2 : 1;
    const int lastCol = state == 1 ? 4 : 14;
    for (int r = 1; r <= kShownChannels; ++r) {
        // It tests the setup's laid-out type, not the linked device's.
        if (r == 5 && !display)
            continue; // the fifth channel is the display's own input
        const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(r)];
        for (int c = firstCol; c <= lastCol; ++c) {
            // The swatch column is never painted by state and never gets text.
            if (c == 14) {
                grid.setCellColour(r, c, ChannelColour(ch));
                continue;
            }
            // Cells of rows 6 to 10 are still painted by state, even where their text is skipped
            // below.
            PaintByState(grid, r, c, state);
            if (c >= 2 && c <= 10 && r > 5)
                continue; // rows 6 to 10 are fixed quantities: no identifier or coefficients
            grid.setText(r, c, CellText(ch, c));
        }
    }
    RefreshChannelLabels(p);
    RedrawChart(p);
    VexiSetup& s = p.setup;
    // The current cell may come from the table grid, whose rows go further.
    int row = s.CurrentGridRow < grid.rows() ? s.CurrentGridRow : 1;
    int col = s.CurrentGridCol < grid.cols() ? s.CurrentGridCol : 1;
    grid.setCurrent(row, col);
    // The user goes on editing in the grid after a refresh.
    if (grid.visible())
        grid.requestFocus();
}

// Labels 13 to 17 show channels 1 to 5 by colour, name and tooltip.
void RefreshChannelLabels(Program& p) {
    for (int k = 1; k <= 5; ++k) {
        const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(k)];
        Label& label = p.main.DisplayLabel[static_cast<size_t>(12 + k)];
        label.setForeColour(ChannelColour(ch));
        label.setCaption(ch.Name);
        label.setTooltip(FormatChannelTooltip(p, k));
    }
    // This tests the linked device, unlike RefreshCanGrid's test of the setup's layout.
    if (p.link.identity().DeviceType == "KMV") {
        const ChannelRecord& ch = p.config.ChannelTable[5];
        Label& label = p.main.DisplayLabel[8];
        label.setCaption(ch.Name + " (" + ch.Unit + ")");
        label.setTooltip(FormatChannelTooltip(p, 5));
    }
}

} // namespace vx
