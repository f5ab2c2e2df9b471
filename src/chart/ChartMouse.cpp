// Steering the chart: cursor, pan and zoom with the mouse, the trace choices and the time base.
#include <algorithm>
#include <cmath>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "chart/Chart.h"
#include "chart/ChartInternal.h"

namespace vx {

namespace {

// Codes as ChartView hands them over: a press or release gives one button (left 1, right 2, middle
// 4, other 0), while a move gives the sum of all buttons held.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
// A right release this close to its press zooms out instead of in; no zoom is narrower.
constexpr long kZoomMinimum = 25;

struct TimeBaseRow {
    const char* text;
    long samples;
};
// Each width is the seconds of its text times SamplesPerSecond (50): "5s" is 250 samples and
// "500s" is 25000.
constexpr TimeBaseRow kTimeBaseTable[] = {{"5s", 250},    {"10s", 500},    {"20s", 1000},  {"50s", 2500},
                                          {"100s", 5000}, {"200s", 10000}, {"500s", 25000}};

// The sample under a chart x.
long SampleAt(Program& p, double x) {
    // Maps x in proportion onto the view. For example, width 500, view 1000..1250 and x 100 give
    // floor(100 * 250 / 500) + 1000 = 1050; a canvas without width gives ViewStart, which avoids
    // dividing by zero.
    const ChartState& c = p.chart;
    const double width = chart::OscilloCanvas(p).width();
    if (width <= 0)
        return c.ViewStart;
    return Saturate<long>(std::floor(x * static_cast<double>(c.ViewEnd - c.ViewStart) / width) +
                          static_cast<double>(c.ViewStart));
}

} // namespace

const std::vector<std::string>& TimeBaseTexts() {
    // Built once, on the first call, in the table's order; the combo's items come from here.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const TimeBaseRow& r : kTimeBaseTable)
            t.emplace_back(r.text);
        return t;
    }();
    return texts;
}

// An unknown text gives nothing, and TimeBase_Click then keeps the previous width.
std::optional<long> TimeBaseSamplesFor(const std::string& text) {
    for (const TimeBaseRow& r : kTimeBaseTable)
        if (text == r.text)
            return r.samples;
    return std::nullopt;
}

std::string ChartPointerFile(const Program& p, ChartPointer pointer) {
    switch (pointer) {
    case ChartPointer::Pan:
        // The default pointer gives an empty name, which LoadCursorFile refuses.
        return chart::JoinPath(p.shared.AppPath, "hmove.cur");
    case ChartPointer::Zoom:
        return chart::JoinPath(p.shared.AppPath, "MyZoom.cur");
    default:
        return {};
    }
}

void Main::Oscillo_MouseDown(int button, double x, double) {
    ChartState& c = p_.chart;
    // Every press moves the cursor sample; only left and right go on to start a pan or a zoom
    // selection.
    c.CursorSample = SampleAt(p_, x);
    if (button == kLeftButton) {
        c.OscilloPointer = ChartPointer::Pan;
        c.DragStart = c.CursorSample;
    } else if (button == kRightButton) {
        c.OscilloPointer = ChartPointer::Zoom;
        c.ZoomStart = c.CursorSample;
        // The pointer's own cursor line stands here already: drawing it again removes it, and the
        // next move puts it back as the marker of the zoom's start.
        DrawCursor(p_, c.CursorSample);
    }
}

void Main::Oscillo_MouseMove(int buttons, double x, double) {
    ChartState& c = p_.chart;
    // The cursor line is XOR-drawn, so it is drawn again at the old sample to erase it before
    // being drawn at the new one; reversing these steps would leave stray lines.
    DrawCursor(p_, c.CursorSample);
    c.CursorSample = SampleAt(p_, x);
    DrawCursor(p_, c.CursorSample);
    // Only the left button held alone pans: a right drag, or left and right held together (sum 3),
    // only moves the cursor.
    if (buttons != kLeftButton)
        return;

    // Pan: keep the sample grabbed at the press under the pointer, within the samples kept.
    const long span = c.ViewEnd - c.ViewStart;
    // Example: grabbed 1050, pointer now over 1030 gives d = 20. The view then moves 20 later, so
    // 1050 is under the pointer again.
    const long d = c.DragStart - c.CursorSample;
    c.ViewStart += d;
    c.ViewEnd += d;
    if (!c.BufferWrapped) {
        if (c.ViewStart < 0) {
            c.ViewStart = 0;
            c.ViewEnd = span;
        }
        if (c.ViewEnd > SampleRingSize) {
            c.ViewStart = SampleRingSize - span;
            c.ViewEnd = SampleRingSize;
        }
    } else {
        // The view is kept between the oldest sample still in the ring and the newest one, keeping
        // its width.
        const long oldest = c.SampleCount - SampleRingSize;
        if (c.ViewStart < oldest) {
            c.ViewStart = oldest;
            c.ViewEnd = oldest + span;
        }
        if (c.ViewEnd > c.SampleCount) {
            c.ViewStart = c.SampleCount - span;
            c.ViewEnd = c.SampleCount;
        }
    }
    // The view has moved, so the sample under the pointer is worked out again; DragStart stays as
    // it was, so later moves keep the same grabbed sample.
    c.CursorSample = SampleAt(p_, x);
    UpdateZoomBand(p_);
    RedrawChart(p_);
}

void Main::Oscillo_MouseUp(int button, double x, double) {
    ChartState& c = p_.chart;
    c.CursorSample = SampleAt(p_, x);
    if (button == kLeftButton) {
        c.OscilloPointer = ChartPointer::Default;
        return;
    }
    if (button != kRightButton)
        return;
    c.OscilloPointer = ChartPointer::Default;
    // Example: view 1000..1250 gives half = 275, and a release at 1100 gives 825..1375, which is
    // 550 wide, or 2.2 times 250.
    if (c.CursorSample - kZoomMinimum <= c.ZoomStart && c.ZoomStart <= c.CursorSample + kZoomMinimum) {
        // Zoom out about 2.2 times around the release, held within the samples kept.
        const long half = Saturate<long>(std::floor(static_cast<double>(c.ViewEnd - c.ViewStart) * 1.1));
        c.ZoomStart = c.CursorSample - half;
        c.ZoomEnd = c.CursorSample + half;
        if (c.ZoomStart < 0)
            c.ZoomStart = 0;
        if (c.BufferWrapped) {
            // The end is held at the newest sample and the start is moved back to keep the width;
            // a start before the oldest sample then widens to the whole kept range.
            if (c.ZoomEnd > c.SampleCount - 1) {
                c.ZoomEnd = c.SampleCount - 1;
                c.ZoomStart = c.ZoomEnd - 2 * half;
            }
            // The oldest sample kept is SampleCount - 65000, as for the pan.
            const long oldest = c.SampleCount - SampleRingSize;
            if (c.ZoomStart < oldest) {
                c.ZoomStart = oldest;
                c.ZoomEnd = c.SampleCount - 1;
            }
        } else if (c.ZoomEnd > SampleRingSize) {
            c.ZoomEnd = SampleRingSize;
        }
    } else {
        // Zoom in: the release is held to 0..ViewEnd and ordered against the press, so either drag
        // direction works. Example: press 1200, release 1190 gives 1190..1215.
        c.CursorSample = std::clamp(c.CursorSample, 0L, std::max(0L, c.ViewEnd));
        const long press = c.ZoomStart;
        c.ZoomStart = std::min(press, c.CursorSample);
        c.ZoomEnd = std::max(press, c.CursorSample);
        if (c.ZoomEnd - c.ZoomStart < kZoomMinimum)
            c.ZoomEnd = c.ZoomStart + kZoomMinimum;
        c.CursorSample = 0;
    }
    // Both branches leave the new window in ZoomStart..ZoomEnd before it is applied and the chart
    // redrawn.
    ApplyZoomWindow(p_);
    RedrawChart(p_);
}

void Main::OptionChOscillo_Click(int) {
    RedrawChart(p_);
}

void Main::ShowCanal_Click(int index) {
    if (index < 0 || index > 4)
        return;
    // Boxes 0..4 set rows 1..5 of the channel table; row 0 is never changed here.
    p_.config.ChannelTable[static_cast<size_t>(index + 1)].Show =
        ShowCanal[static_cast<size_t>(index)].checked();
    RedrawChart(p_);
}

void Main::TimeBase_Click() {
    ChartState& c = p_.chart;
    if (auto samples = TimeBaseSamplesFor(TimeBase.text()))
        c.TimeBaseSamples = *samples;
    // The view keeps its start and takes the new width; the zoom band, the reset and the trace
    // redraw then follow in that order.
    c.ViewEnd = c.ViewStart + c.TimeBaseSamples;
    UpdateZoomBand(p_);
    ResetChart(p_);
    RedrawTraces(p_);
}

void Main::TimeBase_Validate() {
    TimeBase_Click();
}

void ConnectChartControls(Program& p) {
    Main& m = p.main;
    // k is captured by value, so each control gets its own index; m is captured by reference and
    // must outlive the handlers.
    for (int k = 0; k < 5; ++k) {
        m.OptionChOscillo[static_cast<size_t>(k)].onClick = [&m, k] { m.OptionChOscillo_Click(k); };
        m.ShowCanal[static_cast<size_t>(k)].onClick = [&m, k] { m.ShowCanal_Click(k); };
    }
    // Joining and filling only when empty lets a second call leave the group and the combo as they
    // are.
    if (m.OptionChOscilloGroup.members().empty())
        for (OptionButton& o : m.OptionChOscillo)
            o.join(m.OptionChOscilloGroup);
    if (m.TimeBase.count() == 0)
        m.TimeBase.setItems(TimeBaseTexts());
    m.TimeBase.setTooltip("Time base");
    m.TimeBase.onClick = [&m] { m.TimeBase_Click(); };
    m.DataNew.onClick = [&m] { m.DataNew_Click(); };
    m.DataOpen.onClick = [&m] { m.DataOpen_Click(); };
    m.DataSave.onClick = [&m] { m.DataSave_Click(); };
    m.DataSaveAs.onClick = [&m] { m.DataSaveAs_Click(); };
}

} // namespace vx
