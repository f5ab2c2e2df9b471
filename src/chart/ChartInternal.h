// Helpers shared by the chart's source files: the surfaces, slots and channel choices.
#pragma once

#include <string>

#include "apps/Program.h"
#include "chart/Canvas.h"

namespace vx::chart {

inline Canvas& OscilloCanvas(Program& p) {
    static NullCanvas none;
    return p.chart.Oscillo ? *p.chart.Oscillo : none;
}
inline Canvas& ZoomCanvas(Program& p) {
    static NullCanvas none;
    return p.chart.CtrlZoom ? *p.chart.CtrlZoom : none;
}

// The ring slot of a sample number; never negative, whatever the number.
inline long SlotOf(long n) {
    long s = n % SampleRingSize;
    return s < 0 ? s + SampleRingSize : s;
}

// A channel's colour as the drawing takes it: the BGR bytes of the stored number.
inline Colour ChannelColour(std::int32_t c) {
    return static_cast<Colour>(c & 0xFFFFFF);
}

// The folder and name joined with the platform's separator; a name alone when there is no folder.
std::string JoinPath(const std::string& dir, const std::string& name);

// The main-trace option that is set, or -1.
int SelectedTrace(const Program& p);

} // namespace vx::chart
