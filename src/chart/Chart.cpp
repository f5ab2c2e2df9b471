// The sample ring, the chart drawing (axes, grid, traces, zoom band) and the cursor read-out.
#include "chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "chart/ChartInternal.h"
#include "link/Codec.h"

namespace vx {

using chart::OscilloCanvas;
using chart::SlotOf;
using chart::ZoomCanvas;

namespace {

constexpr Colour kGridColour = 0x404040;
constexpr Colour kZoomBandColour = 0x0F0F0F;
constexpr Colour kCursorColour = 0xF0F0F0;
constexpr Colour kValueLabelColour = 0xC0C0C0;
constexpr Colour kTimeLabelColour = 0x000000;

// Channel of the channel table that gives range, decimals and colour for each main-trace option.
constexpr int kMainTraceChannel[5] = {6, 7, 9, 8, 10};

// Gives the main-trace value for a SelectedTrace option, in the same order as kMainTraceChannel: 0
// Vout (channel 6), 1 Richness (7), 2 Lambda (9), 3 O2 (8); any other option gives AFR (channel
// 10).
double MainTraceValue(const SampleRecord& s, int option) {
    switch (option) {
    case 0:
        return s.Vout;
    case 1:
        return s.Richness;
    case 2:
        return s.Lambda;
    case 3:
        return s.O2;
    default:
        return s.AFR;
    }
}

// Boxes 0 to 3 give Can1 to Can4 and any other box gives Vin; callers read box's limits, decimals
// and colour from channel table entry box + 1.
double ExtraTraceValue(const SampleRecord& s, int box) {
    switch (box) {
    case 0:
        return s.Can1;
    case 1:
        return s.Can2;
    case 2:
        return s.Can3;
    case 3:
        return s.Can4;
    default:
        return s.Vin;
    }
}

// The AFR trace is drawn only for the edition's main controller or a "KMV" device.
bool AfrTraceApplies(const Program& p) {
    const std::string& type = p.link.identity().DeviceType;
    return type == p.edition.mainController || type == "KMV";
}

// Rounds a surface extent half to even and saturates it to int16, the type ScaleToPixel takes for
// its far pixel.
std::int16_t PixelBound(int extent) {
    return Saturate<std::int16_t>(RoundHalfEven(extent));
}

// Maps sample number n linearly onto 0..width over ViewStart..ViewEnd; ViewEnd is passed by
// reference, so an empty window (ViewStart == ViewEnd) is widened to one sample there. Example:
// view 0..500 on a 1000-pixel chart puts sample 250 at x 500.
int SampleX(Program& p, long n) {
    Canvas& c = OscilloCanvas(p);
    return ScaleToPixel(static_cast<double>(n), static_cast<double>(p.chart.ViewStart), p.chart.ViewEnd, 0.0,
                        PixelBound(c.width()));
}

} // namespace

namespace chart {

// The first checked option wins; -1 means no main trace, which DrawChartAxes answers with its
// default range and DrawSampleSegment by drawing none.
int SelectedTrace(const Program& p) {
    for (int k = 0; k < 5; ++k)
        if (p.main.OptionChOscillo[static_cast<size_t>(k)].value())
            return k;
    return -1;
}

} // namespace chart

// ---- Sample ring ----

void AddSample(Program& p) {
    ChartState& c = p.chart;
    const LiveValues& v = p.link.live;
    // Set on every sample, so any recording leaves data to be saved.
    c.DataNotSaved = true;
    c.Source.Recorded(p.link.identity());
    SampleRecord& s = c.Samples[static_cast<size_t>(SlotOf(c.SampleWriteIndex))];
    // The live values are clamped well inside these widths already; saturating keeps an odd value
    // from wrapping into a different sample.
    s.Vout = Saturate<std::int16_t>(v.LiveVout);
    s.Richness = Saturate<std::int16_t>(v.LiveRichness);
    s.O2 = v.LiveO2;
    s.Lambda = v.LiveLambda;
    s.AFR = v.LiveAfr;
    s.TProbe = Saturate<std::int16_t>(v.LiveProbeTemp);
    s.Vs = Saturate<std::int16_t>(v.LiveVs);
    s.Diag = Saturate<std::uint8_t>(v.DiagBits);
    s.Can1 = v.LiveChannel[0];
    s.Can2 = v.LiveChannel[1];
    s.Can3 = v.LiveChannel[2];
    s.Can4 = v.LiveChannel[3];
    s.Vin = v.LiveChannel[4];
    // The next write goes to the slot SampleCount maps to; BufferWrapped, once set here, is never
    // cleared in this function.
    c.SampleWriteIndex = SlotOf(c.SampleCount);
    if (c.SampleCount >= SampleRingSize)
        c.BufferWrapped = true;
    if (!c.RecordPaused && c.SampleCount > c.ViewEnd) {
        // A page jump rather than a scroll: the chart stands still until the newest sample reaches
        // the right edge, then leaves a tenth of the window free beyond it.
        c.ViewEnd = c.TimeBaseSamples / 10 + c.SampleCount;
        c.ViewStart = c.ViewEnd - c.TimeBaseSamples;
        // A time base longer than the samples so far would start the view before sample 0, so the
        // window is pinned to 0..TimeBaseSamples instead.
        if (c.ViewStart < 0) {
            c.ViewStart = 0;
            c.ViewEnd = c.TimeBaseSamples;
        }
        // The order matters: the axes clear the chart, so the traces come after them, and the band
        // must be current before the axes draw it.
        UpdateZoomBand(p);
        ResetChart(p);
        RedrawTraces(p);
    }
    // The memory read-out and cursor values are refreshed for every sample, even when paused.
    ShowDataMemoryUsed(p);
    ShowCursorValues(p, c.CursorSample);
}

void ClearSamples(Program& p, long first, long last) {
    // A negative start or a reversed range is ignored.
    if (first < 0 || last < first)
        return;
    // Beyond one turn of the ring every slot is cleared anyway.
    if (last - first >= SampleRingSize - 1) {
        // Exactly SampleRingSize slots are reset, whatever the vector's size.
        std::fill(p.chart.Samples.begin(), p.chart.Samples.begin() + SampleRingSize, SampleRecord{});
        return;
    }
    for (long n = first; n <= last; ++n)
        p.chart.Samples[static_cast<size_t>(SlotOf(n))] = SampleRecord{};
}

void ShowDataMemoryUsed(Program& p) {
    const ChartState& c = p.chart;
    std::string text;
    // Full once the ring has wrapped; before that the share of the ring between OldestSampleIndex
    // and SampleWriteIndex, floored to whole percent.
    if (c.BufferWrapped || c.SampleCount >= SampleRingSize)
        text = "Data memory used : 100%";
    else
        text = "Data memory used : " +
               NumberText(std::floor(static_cast<double>(c.SampleWriteIndex - c.OldestSampleIndex) * 100.0 /
                                     static_cast<double>(SampleRingSize))) +
               "%";
    p.main.Panel(6).setText(std::move(text));
}

// ---- Drawing ----

int ScaleToPixel(double value, double lo, double& hi, double p0, std::int16_t p1) {
    // Linear map of lo..hi onto p0..p1; p1 below p0 turns the axis over, as DrawSampleSegment uses
    // it for y. An empty range is widened to one unit and written back through hi. Example: value
    // 5 on 0..10 with p0 300 and p1 0 gives 300 - 150 = 150.
    if (hi == lo)
        hi = lo + 1;
    double r = p0 + (value - lo) * (static_cast<double>(p1) - p0) / (hi - lo);
    // NaN fails r == r and becomes 0; the clamp to the int16 range keeps the floor and the int
    // cast in range.
    if (!(r == r))
        r = 0;
    r = std::clamp(r, -32768.0, 32767.0);
    return static_cast<int>(std::floor(r));
}

int ScaleToPixel(double value, double lo, long& hi, double p0, std::int16_t p1) {
    // Works on a double copy; only when the double version widened an empty range is lo + 1
    // written back into the long bound.
    double h = static_cast<double>(hi);
    int r = ScaleToPixel(value, lo, h, p0, p1);
    if (h != static_cast<double>(hi))
        hi = Saturate<long>(lo + 1);
    return r;
}

void UpdateZoomBand(Program& p) {
    ChartState& c = p.chart;
    // The strip stands for the whole ring: its left edge is sample 0, or the oldest kept sample
    // SampleCount - SampleRingSize once wrapped.
    double base = c.BufferWrapped ? static_cast<double>(c.SampleCount - SampleRingSize) : 0.0;
    double w = ZoomCanvas(p).width();
    c.ZoomBandLeft = Saturate<std::int16_t>(
        RoundHalfEven(w * (static_cast<double>(c.ViewStart) - base) / static_cast<double>(SampleRingSize)));
    c.ZoomBandRight = Saturate<std::int16_t>(
        RoundHalfEven(w * (static_cast<double>(c.ViewEnd) - base) / static_cast<double>(SampleRingSize)));
}

void ApplyZoomWindow(Program& p) {
    p.chart.ViewStart = p.chart.ZoomStart;
    p.chart.ViewEnd = p.chart.ZoomEnd;
    UpdateZoomBand(p);
}

void DrawChartAxes(Program& p) {
    ChartState& c = p.chart;
    Canvas& osc = OscilloCanvas(p);
    Canvas& zoom = ZoomCanvas(p);
    osc.clear();
    zoom.clear();
    // The band is drawn as its outline: a filled one would hide the time labels drawn over it.
    {
        // With a strip of no height the bottom edge stays at row 0 instead of -1.
        const int l = c.ZoomBandLeft, r = c.ZoomBandRight, b = std::max(0, zoom.height() - 1);
        zoom.line(l, 0, l, b, kZoomBandColour);
        zoom.line(r, 0, r, b, kZoomBandColour);
        zoom.line(l, 0, r, 0, kZoomBandColour);
        zoom.line(l, b, r, b, kZoomBandColour);
    }

    // A reversed or zero-ended view is repaired to 50 samples from ViewStart, so the grid below
    // has a span.
    if (c.ViewStart > c.ViewEnd || c.ViewEnd == 0)
        c.ViewEnd = c.ViewStart + 50;

    // Time grid: one line per 50 x 2^n samples, doubled until the labels no longer overlap.
    const long long span = std::max<long long>(1, static_cast<long long>(c.ViewEnd) - c.ViewStart);
    // The strip is as wide as the chart; a chart shown without its strip still gets its time grid.
    Canvas& ruler = zoom.width() > 0 ? zoom : osc;
    const int stripWidth = ruler.width();
    // The width of the ViewEnd number serves as the widest label for spacing the grid.
    const int labelWidth = std::max(1, ruler.textWidth(NumberText(static_cast<double>(c.ViewEnd))));
    if (stripWidth > 0 && osc.width() > 0) {
        // Starting from one second, the step doubles while its spacing on the strip, stripWidth *
        // step / span, is narrower than a label; the 2^40 cap ends the loop. Example: strip 800,
        // span 4000, label 30, starting step 50: 10 and 20 pixels are too narrow, 200 samples give
        // 40.
        long long step = SamplesPerSecond;
        while (static_cast<float>(static_cast<double>(stripWidth) * static_cast<double>(step) /
                                  static_cast<double>(span)) < static_cast<float>(labelWidth) &&
               step < (1LL << 40))
            step *= 2;
        for (long long t = c.ViewStart; t <= c.ViewEnd; t += step) {
            // Rounds t down to a multiple of step, negatives included: t -30 with step 50 gives
            // -50, so the first line may lie left of the view.
            long long g = (t >= 0 ? t / step : -((-t + step - 1) / step)) * step;
            int x = SampleX(p, static_cast<long>(g));
            osc.dottedLine(x, 0, x, osc.height(), kGridColour);
            // Labels show whole seconds: the integer division drops the fraction.
            std::string label = NumberText(static_cast<double>(g / SamplesPerSecond));
            // Centred on its grid line, but kept inside the strip: the last label is not cut at its edge.
            const int labelWidthNow = zoom.textWidth(label);
            int labelLeft = x - labelWidthNow / 2;
            // Only a label that crosses the left or right edge is moved; one wholly outside is
            // left where it is.
            if (labelLeft < 0 && labelLeft + labelWidthNow > 0)
                labelLeft = 0;
            else if (labelLeft < zoom.width() && labelLeft + labelWidthNow > zoom.width())
                labelLeft = std::max(0, zoom.width() - labelWidthNow);
            zoom.text(labelLeft, 0, label, kTimeLabelColour);
        }
    }

    // Value grid of the main trace's channel, ten steps over its range.
    double lo = 0, hi = 1800;
    int dec = 0;
    if (int option = chart::SelectedTrace(p); option >= 0) {
        const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(kMainTraceChannel[option])];
        lo = ch.Min;
        hi = ch.Max;
        dec = ch.Dec;
    }
    // The grid runs in whole-unit steps of a tenth of the range: 0..1800 gives steps of 180 and
    // lines at 0, 180, ... 1800. A range under 10 gives a step under 1 and no value grid; at most
    // 1001 lines are drawn.
    const double vstep = std::floor((hi - lo) / 10);
    const int h = osc.height();
    if (h > 0 && std::isfinite(vstep) && vstep >= 1) {
        const double from = RoundHalfEven(lo), to = RoundHalfEven(hi);
        const double lines = std::floor((to - from) / vstep);
        for (double n = 0; n <= lines && n <= 1000; ++n) {
            double v = from + n * vstep;
            double top = hi;
            // A copy of hi is passed so that any widening stays out of the loop's range; y counts
            // up from the bottom.
            int y = h - ScaleToPixel(v, lo, top, 0.0, PixelBound(h));
            osc.dottedLine(0, y, osc.width(), y, kGridColour);
            std::int32_t label = Saturate<std::int32_t>(v);
            // Centred on its line, but kept inside the chart so that the top and bottom labels stay whole.
            const int th = osc.textHeight();
            const int labelTop = std::clamp(y - th / 2, 0, std::max(0, h - th));
            osc.text(0, labelTop, FormatFixed(label, false, 0, dec), kValueLabelColour);
        }
    }
}

void ResetChart(Program& p) {
    DrawChartAxes(p);
}

void DrawSampleSegment(Program& p, long i, long j) {
    Canvas& osc = OscilloCanvas(p);
    // An empty surface draws nothing; DrawChartAxes still runs in that case.
    if (osc.width() <= 0 || osc.height() <= 0)
        return;
    const ChartState& c = p.chart;
    const SampleRecord& a = c.Samples[static_cast<size_t>(SlotOf(i))];
    const SampleRecord& b = c.Samples[static_cast<size_t>(SlotOf(j))];
    const int x1 = SampleX(p, i);
    const int x2 = SampleX(p, j);
    const double bottom = osc.height();
    // lo maps to the bottom row and hi to the top.
    auto y = [&](double v, double lo, double hi) { return ScaleToPixel(v, lo, hi, bottom, 0); };

    int option = chart::SelectedTrace(p);
    // Option 4 (AFR) is drawn only where AfrTraceApplies; box 4 (Vin) below only for a "KMV"
    // device.
    if (option >= 0 && (option != 4 || AfrTraceApplies(p))) {
        const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(kMainTraceChannel[option])];
        double lo = RoundHalfEven(ch.Min), hi = RoundHalfEven(ch.Max);
        osc.line(x1, y(MainTraceValue(a, option), lo, hi), x2, y(MainTraceValue(b, option), lo, hi),
                 chart::ChannelColour(ch.Colour));
    }
    for (int box = 0; box < 5; ++box) {
        if (!p.main.ShowCanal[static_cast<size_t>(box)].checked())
            continue;
        if (box == 4 && p.link.identity().DeviceType != "KMV")
            continue;
        // CAN channels keep their limits in shown units, the samples in steps of 10^-Dec.
        const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(box + 1)];
        // Example: Dec 1 with limits 0..12.5 gives 0..125, the sample's own steps.
        const double scale = std::pow(10.0, ch.Dec);
        double lo = RoundHalfEven(scale * ch.Min), hi = RoundHalfEven(scale * ch.Max);
        osc.line(x1, y(ExtraTraceValue(a, box), lo, hi), x2, y(ExtraTraceValue(b, box), lo, hi),
                 chart::ChannelColour(ch.Colour));
    }
}

void RedrawTraces(Program& p) {
    ChartState& c = p.chart;
    long last = 0;
    // last is ViewEnd, but no later than SampleCount - 2; with fewer than two samples nothing is
    // drawn.
    if (c.ViewEnd <= c.SampleCount - 2)
        last = c.ViewEnd;
    else if (c.SampleCount >= 2)
        last = c.SampleCount - 2;
    const int w = OscilloCanvas(p).width();
    // A view that begins at or after the last drawable sample has no trace to draw.
    if (w > 0 && c.SampleCount >= 2 && last > c.ViewStart) {
        // The stride k gives about one segment per pixel: view 0..10000 on 1000 pixels draws 0-10,
        // 10-20, ... 9990-10000; more pixels than samples gives stride 1.
        long k = (last - c.ViewStart) / w;
        if (k == 0)
            k = 1;
        for (long i = c.ViewStart; i <= last - k; i += k)
            DrawSampleSegment(p, i, i + k);
    }
    // The cursor goes last, over the freshly cleared and redrawn chart.
    DrawCursor(p, c.CursorSample);
}

void RedrawChart(Program& p) {
    ResetChart(p);
    RedrawTraces(p);
}

// ---- Cursor ----

void DrawCursor(Program& p, long& pos) {
    // A negative position means no cursor.
    if (pos < 0)
        return;
    ChartState& c = p.chart;
    Canvas& osc = OscilloCanvas(p);
    // Like SampleX but floored and saturated to int, with an empty view taken as one sample. The
    // line is XORed, so drawing it twice at one position removes it.
    double span = static_cast<double>(c.ViewEnd - c.ViewStart);
    if (span == 0)
        span = 1;
    const int x = Saturate<int>(
        std::floor(static_cast<double>(osc.width()) * static_cast<double>(pos - c.ViewStart) / span));
    osc.xorLine(x, 0, x, osc.height(), kCursorColour);

    // The time box rides above the chart, centred over the line.
    Main& m = p.main;
    // The time box sits just above the chart, its centre over the cursor line.
    m.WCuseur.setTop(m.Oscillo.top() - m.WCuseur.height());
    m.WCuseur.setLeft(Saturate<int>(static_cast<double>(m.Oscillo.left()) + x - m.WCuseur.width() / 2));
    // The stored geometry in units follows only when both scale factors are known.
    if (m.unitsPerPixelX > 0 && m.unitsPerPixelY > 0) {
        UnitRect& g = m.Geometry(m.WCuseur);
        g.left = m.WCuseur.left() * m.unitsPerPixelX;
        g.top = m.WCuseur.top() * m.unitsPerPixelY;
    }
    m.WCuseur.setCaption(NumberText(static_cast<double>(pos) / SamplesPerSecond));
    ShowCursorValues(p, pos);
}

void ShowCursorValues(Program& p, long& pos) {
    if (pos < 0)
        return;
    // The read-out comes from the ring slot the position maps to.
    const SampleRecord& s = p.chart.Samples[static_cast<size_t>(SlotOf(pos))];
    auto& boxes = p.main.ValCurseur;
    boxes[0].setCaption(FormatFixedOf(s.Vout, false, 0));
    boxes[1].setCaption(FormatFixedOf(s.Richness, false, 3));
    boxes[2].setCaption(FormatFixedOf(s.Lambda, false, 3));
    boxes[3].setCaption(FormatFixedOf(s.O2, true, 2));
    boxes[4].setCaption(FormatFixedOf(s.AFR, false, 2));
    for (int box = 0; box < 5; ++box) {
        const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(box + 1)];
        Label& out = boxes[static_cast<size_t>(box + 5)];
        out.setForeColour(chart::ChannelColour(ch.Colour));
        // CAN values are stored in steps of 10^-Dec: stored 1234 with Dec 2 shows as 12.34.
        out.setCaption(NumberText(ExtraTraceValue(s, box) / std::pow(10.0, ch.Dec)));
    }
}

} // namespace vx
