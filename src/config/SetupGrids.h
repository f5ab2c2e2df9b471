// The setup window's two grids: the CAN channel grid drawn from the channel table, and the table grid
// drawn from the output linearisation table or the selected display conversion table.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

class Program;

// Cell states of a redraw: 0 keeps the colours, 1 read back, 2 loaded from a file, 3 changed. The grids
// are drawn for the device type the window is laid out for, whatever device is linked now.
void InitCanGrid(Program& p);
void RefreshCanGrid(Program& p, int state);
void RefreshChannelLabels(Program& p);

void InitConversionGrid(Program& p);
void RefreshConversionGrid(Program& p, int state);
// The table grid's In text of a linearisation point in the unit option that is set.
std::string VoutInText(const Program& p, std::int16_t in);

} // namespace vx
