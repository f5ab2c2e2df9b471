// Chart drawing: scaling, grid steps and labels, trace segments, decimation and the zoom band.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ChartTestSupport.h"

namespace vx::test {
namespace {

using Kind = RecordingCanvas::Kind;

TEST(ScaleToPixel, MapsClampsAndWidensAnEmptyRange) {
    struct Case {
        double value, lo, hi, p0;
        std::int16_t p1;
        int pixel;
        double hiAfter;
    };
    const Case cases[] = {
        {500, 0, 1000, 0, 700, 350, 1000},  // middle of the time axis
        {625, 0, 1000, 0, 700, 437, 1000},  // rounded down
        {0, 0, 1800, 300, 0, 300, 1800},    // value axis: low end at the bottom
        {1800, 0, 1800, 300, 0, 0, 1800},   //  and high end at the top
        {2000, 0, 1800, 300, 0, -34, 1800}, // above the range: above the top edge
        {5, 5, 5, 0, 700, 0, 6},            // equal ends widened to one step
        {6, 5, 5, 0, 700, 700, 6},          //
        {1e12, 0, 1, 0, 700, 32767, 1},     // far off: held at the pixel bounds
        {-1e12, 0, 1, 0, 700, -32768, 1},   //
        {-0.5, 0, 1000, 0, 700, -1, 1000},  // toward minus infinity
    };
    for (const Case& c : cases) {
        double hi = c.hi;
        EXPECT_EQ(ScaleToPixel(c.value, c.lo, hi, c.p0, c.p1), c.pixel) << c.value << " in " << c.lo;
        EXPECT_EQ(hi, c.hiAfter);
    }
    long viewEnd = 40;
    ScaleToPixel(40, 40, viewEnd, 0, 700);
    EXPECT_EQ(viewEnd, 41); // the view's own end is widened for the caller
}

TEST(ChartAxes, TimeStepFitsTheWidestLabel) {
    // " 1000" is 30 pixels: 700 x 50 / 1000 = 35 is enough, so a line every second.
    ChartProgram t;
    RedrawChart(t.program);
    std::vector<std::string> expected;
    for (int s = 0; s <= 20; ++s)
        expected.push_back(" " + std::to_string(s));
    EXPECT_EQ(t.zoom.texts(), expected);
    auto grid = t.osc.of(Kind::Dotted);
    ASSERT_GE(grid.size(), 21u);
    EXPECT_EQ(grid[0].x1, 0);
    EXPECT_EQ(grid[1].x1, 35);
    EXPECT_EQ(grid[0].colour, 0x404040u);
}

TEST(ChartAxes, StepDoublesAndTheFirstLineMayStandLeftOfTheChart) {
    // A 400-pixel strip: 400 x 50 / 1000 = 20 < 30, 400 x 100 / 1000 = 40 >= 30.
    ChartProgram t(ThirdGenerationEdition(), 400, 200);
    t.program.chart.ViewStart = 130;
    t.program.chart.ViewEnd = 1130;
    RedrawChart(t.program);
    std::vector<std::string> expected;
    for (int s = 2; s <= 22; s += 2)
        expected.push_back(" " + std::to_string(s));
    EXPECT_EQ(t.zoom.texts(), expected);
    auto grid = t.osc.of(Kind::Dotted);
    EXPECT_EQ(grid[0].x1, -12); // sample 100, clipped at the left
}

TEST(ChartAxes, ValueGridOfTheMainTrace) {
    struct Case {
        int option;
        std::vector<std::string> labels;
    };
    // The start-up channels: richness 0..1800 with 3 decimals, O2 -15.00..22.00 % with 2.
    const Case cases[] = {
        {1,
         {" 0.000", " 0.180", " 0.360", " 0.540", " 0.720", " 0.900", " 1.080", " 1.260", " 1.440", " 1.620",
          " 1.800"}},
        {3,
         {"-15.00", "-11.30", "-7.60", "-3.90", "-0.20", " 3.50", " 7.20", " 10.90", " 14.60", " 18.30",
          " 22.00"}},
    };
    for (const Case& c : cases) {
        ChartProgram t;
        t.program.main.OptionChOscillo[static_cast<size_t>(c.option)].setValue(true);
        t.osc.ops.clear();
        RedrawChart(t.program);
        EXPECT_EQ(t.osc.texts(), c.labels) << c.option;
        auto grid = t.osc.of(Kind::Dotted);
        const auto& bottom = grid[grid.size() - 11];
        EXPECT_EQ(bottom.y1, 300); // the low end on the bottom edge
        EXPECT_EQ(grid.back().y1, 0);
    }
}

TEST(ChartAxes, EndValueLabelsStayInsideTheChart) {
    ChartProgram t;
    t.osc.ops.clear();
    RedrawChart(t.program);
    auto labels = t.osc.of(Kind::Text);
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels.front().y1, 300 - 12) << "bottom label";
    EXPECT_EQ(labels.back().y1, 0) << "top label";
    EXPECT_EQ(labels[5].y1, 150 - 6) << "a middle label is centred on its line";
}

TEST(ChartAxes, NarrowRangeDrawsNoValueGridAndEnds) {
    ChartProgram t;
    ChannelRecord& r = t.program.config.ChannelTable[7];
    r.Min = 0, r.Max = 9;
    RedrawChart(t.program);
    EXPECT_TRUE(t.osc.texts().empty());
}

TEST(ChartAxes, ChartWithoutItsStripKeepsItsTimeGrid) {
    ChartProgram t;
    t.program.chart.CtrlZoom = nullptr;
    t.program.main.OptionChOscillo[1].setValue(false);
    t.osc.ops.clear();
    RedrawChart(t.program);
    EXPECT_EQ(t.osc.of(Kind::Dotted).size(), 21u + 11u);
}

TEST(ChartAxes, EmptyViewBecomesOneSecond) {
    ChartProgram t;
    t.program.chart.ViewStart = t.program.chart.ViewEnd = 0;
    RedrawChart(t.program);
    EXPECT_EQ(t.program.chart.ViewEnd, 50);
}

TEST(ChartAxes, ZeroSizedSurfacesDrawWithoutLooping) {
    ChartProgram t(ThirdGenerationEdition(), 0, 0);
    t.recordCounting(3000);
    RedrawChart(t.program);
    EXPECT_TRUE(t.osc.of(Kind::Line).empty());
}

// Samples whose richness climbs 0, 100, 200 ... and whose CAN1 is the sample number.
ChartProgram& Ramp(ChartProgram& t, long n) {
    for (long i = 0; i < n; ++i) {
        SampleRecord s;
        s.Richness = static_cast<std::int16_t>(100 * i);
        s.Can1 = static_cast<std::int32_t>(i);
        s.Vin = 50;
        s.AFR = 1470;
        t.record(s);
    }
    return t;
}

TEST(ChartTraces, SegmentsOfTheMainTraceInItsColour) {
    ChartProgram t(ThirdGenerationEdition(), 100, 180);
    t.program.chart.ViewEnd = 10;
    Ramp(t, 6);
    t.osc.ops.clear();
    RedrawChart(t.program);
    auto lines = t.osc.of(Kind::Line);
    // Samples 0..4: the newest segment (4 to 5) is left to the receiver.
    ASSERT_EQ(lines.size(), 4u);
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].x1, static_cast<int>(10 * k));
        EXPECT_EQ(lines[k].x2, static_cast<int>(10 * (k + 1)));
        EXPECT_EQ(lines[k].y1, 180 - static_cast<int>(10 * k));
        EXPECT_EQ(lines[k].colour, 0xFFFFFFu);
    }
}

TEST(ChartTraces, ExtraTracesFollowTheirBoxesAndTheDevice) {
    struct Case {
        const char* device;
        int option;
        int box;
        size_t linesPerSegment;
    };
    const Case cases[] = {
        {"QX3", 1, 0, 2}, // richness and CAN1
        {"QX3", 1, 4, 1}, // no channel 5 trace for the lambda controller
        {"KMV", 1, 4, 2}, // the display draws it
        {"GRV", 4, 0, 1}, // no A/F trace for the drain tool: CAN1 only
        {"QX3", 4, 0, 2},
    };
    for (const Case& c : cases) {
        ChartProgram t(ThirdGenerationEdition(), 100, 180);
        t.program.link.device.ChooseType(c.device);
        t.program.main.OptionChOscillo[static_cast<size_t>(c.option)].setValue(true);
        t.program.main.ShowCanal[static_cast<size_t>(c.box)].setValue(1);
        t.program.chart.ViewEnd = 10;
        Ramp(t, 6);
        t.osc.ops.clear();
        RedrawChart(t.program);
        EXPECT_EQ(t.osc.of(Kind::Line).size(), 4 * c.linesPerSegment) << c.device << " box " << c.box;
    }
}

TEST(ChartTraces, SecondEditionDrawsAfForItsOwnController) {
    ChartProgram t(SecondGenerationEdition(), 100, 180);
    t.program.main.OptionChOscillo[4].setValue(true);
    t.program.chart.ViewEnd = 10;
    Ramp(t, 3);
    for (const char* device : {"QX3", "QX2"}) {
        t.program.link.device.ChooseType(device);
        t.osc.ops.clear();
        RedrawChart(t.program);
        EXPECT_EQ(t.osc.of(Kind::Line).size(), std::string(device) == "QX2" ? 1u : 0u) << device;
    }
}

TEST(ChartTraces, ExtraTraceRangeScalesWithDecimals) {
    // Dec 1, Min -0.5, Max 10: the samples map over -5..100.
    ChartProgram t(ThirdGenerationEdition(), 100, 105);
    ChannelRecord& ch = t.program.config.ChannelTable[1];
    ch.Dec = 1, ch.Min = -0.5, ch.Max = 10;
    t.program.main.ShowCanal[0].setValue(1);
    t.program.main.OptionChOscillo[1].setValue(false);
    t.program.chart.ViewEnd = 10;
    for (std::int32_t v : {-5, 100, 0})
        t.record(SampleRecord{.Can1 = v});
    t.osc.ops.clear();
    RedrawChart(t.program);
    auto lines = t.osc.of(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y1, 105);
    EXPECT_EQ(lines[0].y2, 0);
}

TEST(ChartTraces, ViewPastTheNewestSampleDrawsNoTrace) {
    for (long start : {98L, 500L, 64990L}) {
        ChartProgram t;
        t.program.chart.RecordPaused = true; // keep the view where the test puts it
        t.recordCounting(100);
        t.program.chart.ViewStart = start;
        t.program.chart.ViewEnd = start + 1000;
        t.osc.ops.clear();
        RedrawChart(t.program);
        EXPECT_TRUE(t.osc.of(Kind::Line).empty()) << start;
        EXPECT_EQ(t.osc.of(Kind::Xor).size(), 1u); // the cursor is drawn all the same
    }
}

TEST(ChartTraces, FewerThanTwoSamplesDrawNoTrace) {
    ChartProgram t;
    t.recordCounting(1);
    t.osc.ops.clear();
    RedrawChart(t.program);
    EXPECT_TRUE(t.osc.of(Kind::Line).empty());
    EXPECT_EQ(t.program.chart.SampleCount, 1);
}

TEST(ChartTraces, WideViewDrawsAboutOneSegmentPerColumn) {
    ChartProgram t(ThirdGenerationEdition(), 1000, 300);
    t.program.chart.RecordPaused = true;
    t.recordCounting(30000);
    t.program.chart.ViewEnd = 25000;
    t.osc.ops.clear();
    RedrawChart(t.program);
    auto lines = t.osc.of(Kind::Line);
    EXPECT_EQ(lines.size(), 1000u); // 25 samples a column
    EXPECT_EQ(lines[0].x2 - lines[0].x1, 1);
}

TEST(ChartTraces, LiveSegmentFromTheReceiver) {
    ChartProgram t(ThirdGenerationEdition(), 100, 180);
    t.program.chart.ViewEnd = 10;
    Ramp(t, 3);
    t.osc.ops.clear();
    DrawSampleSegment(t.program, 1, 2);
    auto lines = t.osc.of(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, 10);
    EXPECT_EQ(lines[0].x2, 20);
    EXPECT_EQ(lines[0].y1, 170);
    EXPECT_EQ(lines[0].y2, 160);
}

TEST(ZoomBand, StandsForTheWholeRing) {
    struct Case {
        long count;
        bool wrapped;
        long start, end;
        int left, right;
    };
    const Case cases[] = {
        {1000, false, 0, 1000, 0, 10},      // 650 x 1000 / 65000
        {70000, true, 5000, 70000, 0, 650}, // oldest kept sample at the left edge
        {70000, true, 37500, 70000, 325, 650},
    };
    for (const Case& c : cases) {
        ChartProgram t(ThirdGenerationEdition(), 650, 100);
        t.program.chart.SampleCount = c.count;
        t.program.chart.BufferWrapped = c.wrapped;
        t.program.chart.ViewStart = c.start;
        t.program.chart.ViewEnd = c.end;
        UpdateZoomBand(t.program);
        EXPECT_EQ(t.program.chart.ZoomBandLeft, c.left);
        EXPECT_EQ(t.program.chart.ZoomBandRight, c.right);
        RedrawChart(t.program);
        // The band's outline: its two ends from top to bottom of the strip, joined along both edges.
        auto band = t.zoom.of(Kind::Line);
        ASSERT_EQ(band.size(), 4u);
        EXPECT_EQ(std::make_pair(band[0].x1, band[0].x2), std::make_pair(c.left, c.left));
        EXPECT_EQ(std::make_pair(band[1].x1, band[1].x2), std::make_pair(c.right, c.right));
        for (const auto& edge : band)
            EXPECT_EQ(edge.colour, 0x0F0F0Fu);
        EXPECT_EQ(std::make_pair(band[0].y1, band[0].y2), std::make_pair(0, 15));
        EXPECT_EQ(std::make_pair(band[2].x1, band[2].x2), std::make_pair(c.left, c.right));
        EXPECT_EQ(std::make_pair(band[3].y1, band[3].y2), std::make_pair(15, 15));
    }
}

TEST(ZoomBand, TimeLabelsStayReadableOverIt) {
    // A whole file in view (the band covers the strip) or a zoomed part: every time label is drawn on
    // a background it stands out from.
    auto luminance = [](Colour c) {
        return 0.114 * (c >> 16 & 0xFF) + 0.587 * (c >> 8 & 0xFF) + 0.299 * (c & 0xFF);
    };
    const std::pair<long, long> views[] = {{0, 65000}, {0, 1000}, {20000, 40000}};
    for (auto [start, end] : views) {
        ChartProgram t(ThirdGenerationEdition(), 650, 100);
        t.program.chart.SampleCount = 65000;
        t.program.chart.ViewStart = start;
        t.program.chart.ViewEnd = end;
        UpdateZoomBand(t.program);
        RedrawChart(t.program);
        auto labels = t.zoom.of(Kind::Text);
        ASSERT_GE(labels.size(), 2u) << start << ".." << end;
        for (const auto& label : labels) {
            const int right = label.x1 + t.zoom.textWidth(label.text),
                      bottom = label.y1 + t.zoom.textHeight();
            // A label at either end of the strip is kept inside it, not cut at its edge.
            if (right > 0 && label.x1 < t.zoom.width()) {
                EXPECT_GE(label.x1, 0) << label.text;
                EXPECT_LE(right, t.zoom.width()) << label.text;
            }
            // The strip's own background is light: black text is readable on it.
            EXPECT_GT(255 - luminance(label.colour), 100) << label.text;
            for (const auto& under : t.zoom.of(Kind::Box)) {
                bool overlaps =
                    under.x1 <= right && label.x1 <= under.x2 && under.y1 <= bottom && label.y1 <= under.y2;
                if (overlaps) {
                    EXPECT_GT(std::abs(luminance(under.colour) - luminance(label.colour)), 100)
                        << label.text << " over the box at " << under.x1 << ".." << under.x2;
                }
            }
        }
    }
}

} // namespace
} // namespace vx::test
