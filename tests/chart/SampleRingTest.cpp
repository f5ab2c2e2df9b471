// The sample ring: wrap, memory gauge, page jump and pause.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"

namespace vx::test {
namespace {

// One row per recorded sample count: the write index it should leave, whether the ring has
// wrapped, and the gauge text in main panel 6.
struct FillCase {
    long samples;
    long writeIndex;
    bool wrapped;
    const char* gauge;
};

TEST(SampleRing, FillLevelAndWrap) {
    // The ring has 65000 slots, so the index returns to 0 at sample 65000 and wrapped stays true
    // after that. The percentage is cut, not rounded: 26000/65000 is 40%, 64999/65000 (99.998)
    // shows 99%, and one sample shows 0%. Single-digit values are padded with a space.
    const FillCase cases[] = {
        {1, 1, false, "Data memory used :  0%"},          {26000, 26000, false, "Data memory used :  40%"},
        {64999, 64999, false, "Data memory used :  99%"}, {65000, 0, true, "Data memory used : 100%"},
        {65001, 1, true, "Data memory used : 100%"},
    };
    for (const FillCase& fc : cases) {
        ChartProgram t;
        t.program.chart.Oscillo = nullptr; // nothing to draw: only the ring counts here
        t.program.chart.CtrlZoom = nullptr;
        t.recordCounting(fc.samples);
        const ChartState& c = t.program.chart;
        // Failures are tagged with the sample count of the row that failed.
        SCOPED_TRACE(fc.samples);
        EXPECT_EQ(c.SampleWriteIndex, fc.writeIndex);
        EXPECT_EQ(c.BufferWrapped, fc.wrapped);
        EXPECT_TRUE(c.DataNotSaved);
        EXPECT_EQ(t.program.main.Panel(6).text(), fc.gauge);
    }
}

TEST(SampleRing, NewestSampleOverwritesTheOldest) {
    ChartProgram t;
    t.program.chart.Oscillo = nullptr;
    // With counting data, slot k holds sample k in O2. Sample 65001 therefore goes into slot 1,
    // not slot 0.
    t.recordCounting(65001);
    const auto& s = t.program.chart.Samples;
    EXPECT_EQ(s[0].O2, 65000); // sample 65000 replaced sample 0
    EXPECT_EQ(s[1].O2, 1);     // sample 1 is now the oldest, at the write index
    EXPECT_EQ(s[64999].O2, 64999);
    EXPECT_EQ(s[65000], SampleRecord{}); // the spare slot is never written
}

TEST(SampleRing, NarrowFieldsSaturateInsteadOfWrapping) {
    ChartProgram t;
    t.program.link.live.LiveVout = 70000;
    t.program.link.live.LiveVs = -70000;
    t.program.link.live.DiagBits = 300;
    // The count is raised before AddSample, and the record is then read back from slot 0.
    ++t.program.chart.SampleCount;
    AddSample(t.program);
    const SampleRecord& s = t.program.chart.Samples[0];
    // Out-of-range values are clamped to the field's limits instead of wrapping: 70000 becomes
    // 32767, -70000 becomes -32768, and a Diag of 300 becomes 255.
    EXPECT_EQ(s.Vout, 32767);
    EXPECT_EQ(s.Vs, -32768);
    EXPECT_EQ(s.Diag, 255);
}

// The view is 1000 samples wide. Sample 1001 falls past ViewEnd, so the window moves by whole
// steps to 101..1101. The newest sample then sits 900 into the window, with a tenth (100 samples)
// left free ahead of it.
TEST(SampleRing, PageJumpLeavesATenthFree) {
    ChartProgram t;
    t.recordCounting(1000);
    EXPECT_EQ(t.program.chart.ViewStart, 0);
    EXPECT_EQ(t.program.chart.ViewEnd, 1000);
    // The canvas log is emptied so that only the drawing done by the jump is checked.
    t.osc.ops.clear();
    t.recordCounting(1);
    EXPECT_EQ(t.program.chart.ViewStart, 101);
    EXPECT_EQ(t.program.chart.ViewEnd, 1101);
    // The jump redraws the whole chart.
    EXPECT_FALSE(t.osc.of(RecordingCanvas::Kind::Clear).empty());
    EXPECT_FALSE(t.osc.of(RecordingCanvas::Kind::Line).empty());
}

// With a 25000-sample time base, leaving a tenth free would put the start below zero (11 - 22500).
// The start is held at 0 instead, and the end becomes 0 + 25000.
TEST(SampleRing, PageJumpNearTheStartKeepsTheViewAtZero) {
    ChartProgram t;
    t.program.chart.TimeBaseSamples = 25000;
    t.program.chart.ViewEnd = 10;
    t.recordCounting(11);
    EXPECT_EQ(t.program.chart.ViewStart, 0);
    EXPECT_EQ(t.program.chart.ViewEnd, 25000);
}

TEST(SampleRing, PausedRingStoresButNeitherJumpsNorDraws) {
    ChartProgram t;
    t.recordCounting(1000);
    t.program.chart.RecordPaused = true;
    t.program.chart.CursorSample = 1200;
    t.osc.ops.clear();
    // While paused, samples are still stored (1000 + 300). The view stays at 1000 and nothing is
    // drawn. The gauge still updates: 1300/65000 is 2%.
    t.recordCounting(300);
    EXPECT_EQ(t.program.chart.SampleCount, 1300);
    EXPECT_EQ(t.program.chart.ViewEnd, 1000);
    EXPECT_TRUE(t.osc.ops.empty());
    EXPECT_EQ(t.program.main.Panel(6).text(), "Data memory used :  2%");
    // The read-out follows the data under the cursor.
    EXPECT_EQ(t.program.main.ValCurseur[0].caption(), " 1200");
}

TEST(SampleRing, ClearSamplesBlanksEverySlotOfTheRing) {
    ChartProgram t;
    t.program.chart.Oscillo = nullptr;
    t.recordCounting(65000);
    // The spare slot is marked so that the check below shows the clear range's end is exclusive.
    t.program.chart.Samples[65000].O2 = 7;
    ClearSamples(t.program, 0, 65000);
    for (long k = 0; k < 65000; ++k)
        ASSERT_EQ(t.program.chart.Samples[static_cast<size_t>(k)], SampleRecord{}) << k;
    EXPECT_EQ(t.program.chart.Samples[65000].O2, 7);
    ClearSamples(t.program, -5, 3); // no slot for a negative number: nothing happens
}

} // namespace
} // namespace vx::test
