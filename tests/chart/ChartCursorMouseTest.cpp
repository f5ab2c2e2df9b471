// The cursor and its read-out, pan and zoom with the mouse, the trace choices and the time base.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"

namespace vx::test {
namespace {

using Kind = RecordingCanvas::Kind;

TEST(ChartCursor, LineAndTimeBoxFollowTheSample) {
    struct Case {
        long pos;
        int x;
        const char* time;
    };
    // With the default view of 1000 samples over 700 pixels, sample 625 maps to 437.5 pixels,
    // rounded down to 437. The time is the sample divided by 50, so 625 shows as 12.5 and 25 as "
    // .5" with no leading zero. Sample 1500 lands at 1050, past the right edge.
    const Case cases[] = {{625, 437, " 12.5"}, {25, 17, " .5"}, {0, 0, " 0"}, {1500, 1050, " 30"}};
    for (const Case& c : cases) {
        ChartProgram t;
        Main& m = t.program.main;
        // The chart sits at left 16, top 344 and is 700 by 300 pixels, so the read-out box is
        // placed just above its top edge and centred on the cursor line.
        m.Oscillo.move(16, 344, 700, 300);
        m.WCuseur.move(0, 0, 50, 18);
        long pos = c.pos;
        DrawCursor(t.program, pos);
        // The cursor is an XOR line, so a single stroke must be recorded for it to show once.
        auto xor_ = t.osc.of(Kind::Xor);
        ASSERT_EQ(xor_.size(), 1u);
        EXPECT_EQ(xor_[0].x1, c.x);
        EXPECT_EQ(xor_[0].x2, c.x);
        EXPECT_EQ(xor_[0].y2, 300);
        EXPECT_EQ(xor_[0].colour, 0xF0F0F0u);
        EXPECT_EQ(m.WCuseur.caption(), c.time);
        EXPECT_EQ(m.WCuseur.top(), 344 - 18);
        EXPECT_EQ(m.WCuseur.left(), 16 + c.x - 25);
    }
}

// A position below zero means no cursor, so nothing is drawn and the value captions keep their old
// text.
TEST(ChartCursor, NegativePositionDrawsAndChangesNothing) {
    ChartProgram t;
    long pos = -1;
    t.program.main.ValCurseur[0].setCaption("kept");
    DrawCursor(t.program, pos);
    EXPECT_TRUE(t.osc.ops.empty());
    EXPECT_EQ(t.program.main.ValCurseur[0].caption(), "kept");
}

TEST(ChartCursor, ValuesOfTheSampleUnderTheCursor) {
    ChartProgram t;
    ChannelRecord& ch1 = t.program.config.ChannelTable[1];
    ch1.Dec = 1;
    ch1.Colour = 0x0000FF;
    t.program.config.ChannelTable[5].Dec = 2;
    // Fields not named in the designated initializer are zero, which is why captions 6 to 8 read "
    // 0".
    t.record(
        {.Vout = 2500, .Richness = 1000, .O2 = -150, .Lambda = 1000, .AFR = 1470, .Can1 = 125, .Vin = 1234});
    t.record({.Can1 = -5});
    long pos = 0;
    ShowCursorValues(t.program, pos);
    const auto& v = t.program.main.ValCurseur;
    const char* expected[10] = {" 2500", " 1.000", " 1.000", "-1.50", " 14.70",
                                " 12.5", " 0",     " 0",     " 0",    " 12.34"};
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ(v[k].caption(), expected[k]) << k;
    // Caption 5 takes its text colour from ChannelTable[1], the CAN1 channel.
    EXPECT_EQ(v[5].foreColour(), 0x0000FFu);
    pos = 1;
    ShowCursorValues(t.program, pos);
    // A negative value with one decimal drops its leading zero as well: -5 becomes "-.5".
    EXPECT_EQ(v[5].caption(), "-.5");
}

TEST(ChartCursor, WrappedRingReadsTheNewerSampleInTheSlot) {
    ChartProgram t;
    // Without a chart surface the value read-out still works, since it only reads the ring.
    t.program.chart.Oscillo = nullptr;
    // After 65010 samples, slot 5 of the 65000-slot ring holds sample 65005, not sample 5.
    t.recordCounting(65010);
    long pos = 5;
    ShowCursorValues(t.program, pos);
    EXPECT_EQ(t.program.main.ValCurseur[0].caption(), " 5");     // Vout: 65005 mod 5000
    EXPECT_EQ(t.program.main.ValCurseur[5].caption(), " 65005"); // CAN1 holds the number
}

// Button 0 is a plain move. The old cursor at sample 100 (pixel 70) is XORed away first, then
// pixel 350 becomes sample 500 and is drawn.
TEST(ChartMouse, MoveRemovesTheOldCursorAndDrawsTheNew) {
    ChartProgram t;
    t.program.chart.CursorSample = 100;
    t.program.main.Oscillo_MouseMove(0, 350, 10);
    auto xor_ = t.osc.of(Kind::Xor);
    ASSERT_EQ(xor_.size(), 2u);
    EXPECT_EQ(xor_[0].x1, 70);
    EXPECT_EQ(xor_[1].x1, 350);
    EXPECT_EQ(t.program.chart.CursorSample, 500);
}

// Pixel x of a sample in the 700-pixel chart over the current view.
double XOf(const ChartProgram& t, long sample) {
    const ChartState& c = t.program.chart;
    // This inverts the sample-to-pixel mapping; for example, sample 500 in a 0..1000 view gives
    // 350.0.
    return static_cast<double>(sample - c.ViewStart) * 700.0 / static_cast<double>(c.ViewEnd - c.ViewStart);
}

struct ZoomCase {
    const char* name;
    long count;
    bool wrapped;
    long viewStart, viewEnd;
    long press, release;
    long zoomStart, zoomEnd;
};

// A press and release under 30 samples apart zooms out, and a wider drag zooms in to the pair in
// sample order. An unwrapped view never ends past 65000. A wrapped view stays between count minus
// 65000 and count minus 1; for example, a count of 70000 gives 5000..69999.
TEST(ChartMouse, RightButtonZoomsInOrOut) {
    const ZoomCase cases[] = {
        {"out around one sample", 2000, false, 0, 1000, 500, 500, 0, 1600},
        {"20 apart is still out", 2000, false, 0, 1000, 400, 420, 0, 1520},
        {"30 apart zooms in", 2000, false, 0, 1000, 400, 430, 400, 430},
        {"release past the edge is held", 2000, false, 0, 1000, 990, 1050, 990, 1015},
        {"backwards drag", 2000, false, 0, 1000, 700, 300, 300, 700},
        {"out near the end of the ring", 64000, false, 64000, 65000, 64500, 64500, 63400, 65000},
        {"out at the newest of a wrapped ring", 100000, true, 99000, 100000, 99900, 99900, 97799, 99999},
        {"out held to the oldest kept sample", 70000, true, 5000, 61000, 29000, 29000, 5000, 69999},
    };
    for (const ZoomCase& zc : cases) {
        ChartProgram t;
        ChartState& c = t.program.chart;
        c.SampleCount = zc.count;
        c.BufferWrapped = zc.wrapped;
        c.ViewStart = zc.viewStart;
        c.ViewEnd = zc.viewEnd;
        // Button 2 is the right button. Pressing it records the sample under the pointer as
        // ZoomStart and shows the zoom pointer until release.
        t.program.main.Oscillo_MouseDown(2, XOf(t, zc.press), 0);
        EXPECT_EQ(c.OscilloPointer, ChartPointer::Zoom);
        EXPECT_EQ(c.ZoomStart, zc.press) << zc.name;
        t.program.main.Oscillo_MouseUp(2, XOf(t, zc.release), 0);
        EXPECT_EQ(c.OscilloPointer, ChartPointer::Default);
        EXPECT_EQ(c.ViewStart, zc.zoomStart) << zc.name;
        EXPECT_EQ(c.ViewEnd, zc.zoomEnd) << zc.name;
    }
}

TEST(ChartMouse, ZoomInLeavesTheCursorAtZero) {
    ChartProgram t;
    // Pixels 70 and 210 are samples 100 and 300 in the default view.
    t.program.main.Oscillo_MouseDown(2, 70, 0);
    t.program.main.Oscillo_MouseUp(2, 210, 0);
    EXPECT_EQ(t.program.chart.CursorSample, 0);
    EXPECT_EQ(t.program.chart.ViewStart, 100);
    EXPECT_EQ(t.program.chart.ViewEnd, 300);
}

struct PanCase {
    const char* name;
    long count;
    bool wrapped;
    long viewStart, viewEnd;
    double fromX, toX;
    long start, end;
};

// Dragging left by 210 pixels moves a 1000-sample view 300 samples later. Each move is clamped at
// both ends with its width kept; for example, a wrapped 99500..99900 view pushed past the newest
// stops at 99600..100000.
TEST(ChartMouse, LeftDragPansWithinTheKeptSamples) {
    const PanCase cases[] = {
        {"earlier than zero", 5000, false, 0, 1000, 100, 400, 0, 1000},
        {"later by 300 samples", 5000, false, 1000, 2000, 400, 190, 1300, 2300},
        {"not past the end of the ring", 5000, false, 64500, 65000, 600, 100, 64500, 65000},
        {"wrapped: not before the oldest kept", 100000, true, 35500, 36500, 100, 600, 35000, 36000},
        {"wrapped: earlier samples", 100000, true, 99000, 99900, 0, 700, 98100, 99000},
        {"wrapped: stopped at the newest", 100000, true, 99500, 99900, 700, 0, 99600, 100000},
    };
    for (const PanCase& pc : cases) {
        ChartProgram t;
        ChartState& c = t.program.chart;
        c.SampleCount = pc.count;
        c.BufferWrapped = pc.wrapped;
        c.ViewStart = pc.viewStart;
        c.ViewEnd = pc.viewEnd;
        // Button 1 is the left button, and pressing it alone starts a pan.
        t.program.main.Oscillo_MouseDown(1, pc.fromX, 0);
        EXPECT_EQ(c.OscilloPointer, ChartPointer::Pan);
        t.program.main.Oscillo_MouseMove(1, pc.toX, 0);
        EXPECT_EQ(c.ViewStart, pc.start) << pc.name;
        EXPECT_EQ(c.ViewEnd, pc.end) << pc.name;
        t.program.main.Oscillo_MouseUp(1, pc.toX, 0);
        EXPECT_EQ(c.OscilloPointer, ChartPointer::Default);
    }
}

TEST(ChartMouse, OtherButtonsMoveOnlyTheCursor) {
    ChartProgram t;
    ChartState& c = t.program.chart;
    // Button 4 is neither left nor right, so the press only sets the cursor sample without drawing
    // or changing the pointer.
    t.program.main.Oscillo_MouseDown(4, 350, 0);
    EXPECT_EQ(c.CursorSample, 500);
    EXPECT_EQ(c.OscilloPointer, ChartPointer::Default);
    EXPECT_TRUE(t.osc.ops.empty());
    t.program.main.Oscillo_MouseMove(3, 100, 0); // left and right together: no pan
    EXPECT_EQ(c.ViewStart, 0);
    EXPECT_EQ(c.ViewEnd, 1000);
}

// Each pointer file name is appended to AppPath with a slash, and the default pointer has no file.
TEST(ChartMouse, PointerFilesLieInTheProgramFolder) {
    ChartProgram t;
    t.program.shared.AppPath = "/opt/vexilo";
    EXPECT_EQ(ChartPointerFile(t.program, ChartPointer::Pan), "/opt/vexilo/hmove.cur");
    EXPECT_EQ(ChartPointerFile(t.program, ChartPointer::Zoom), "/opt/vexilo/MyZoom.cur");
    EXPECT_EQ(ChartPointerFile(t.program, ChartPointer::Default), "");
}

// Each width is the seconds times 50 samples. The lookup needs an exact match, so wrong case, a
// leading space or an unknown text returns zero.
TEST(TimeBase, TableOfTextsAndWidths) {
    const std::pair<const char*, long> table[] = {{"5s", 250},    {"10s", 500},   {"20s", 1000},
                                                  {"50s", 2500},  {"100s", 5000}, {"200s", 10000},
                                                  {"500s", 25000}};
    ASSERT_EQ(TimeBaseTexts().size(), 7u);
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(TimeBaseTexts()[k], table[k].first);
        EXPECT_EQ(TimeBaseSamplesFor(table[k].first), table[k].second);
    }
    for (const char* text : {"15s", "20S", "", "TimeBase", " 20s"})
        EXPECT_FALSE(TimeBaseSamplesFor(text)) << text;
}

// Picking a list entry keeps ViewStart and sets ViewEnd to start plus the new width.
TEST(TimeBase, ChoiceKeepsTheStartAndTakesTheWidth) {
    ChartProgram t;
    ChartState& c = t.program.chart;
    c.TimeBaseSamples = 500;
    c.ViewStart = 300;
    t.program.main.TimeBase.setListIndex(2); // "20s"
    EXPECT_EQ(c.TimeBaseSamples, 1000);
    EXPECT_EQ(c.ViewStart, 300);
    EXPECT_EQ(c.ViewEnd, 1300);
    // An unknown text leaves the width unchanged, but validation still clears and redraws the
    // chart.
    t.program.main.TimeBase.setText("15s");
    t.osc.ops.clear();
    t.program.main.TimeBase_Validate();
    EXPECT_EQ(c.TimeBaseSamples, 1000);
    EXPECT_EQ(c.ViewEnd, 1300);
    EXPECT_FALSE(t.osc.of(Kind::Clear).empty());
}

// ShowCanal[2] controls ChannelTable[3]. Of four samples, the redraw leaves the newest segment to
// the receiver, so only two richness segments remain once the box is cleared.
TEST(TraceChoice, UncheckingABoxHidesItsChannel) {
    ChartProgram t(ThirdGenerationEdition(), 100, 100);
    t.program.chart.ViewEnd = 10;
    t.program.main.ShowCanal[2].setValue(1);
    EXPECT_TRUE(t.program.config.ChannelTable[3].Show);
    t.recordCounting(4);
    t.osc.ops.clear();
    t.program.main.ShowCanal[2].setValue(0);
    EXPECT_FALSE(t.program.config.ChannelTable[3].Show);
    EXPECT_EQ(t.osc.of(Kind::Line).size(), 2u); // richness only
    t.osc.ops.clear();
    // The trace options are exclusive: choosing option 0 clears option 1 and redraws.
    t.program.main.OptionChOscillo[0].setValue(true);
    EXPECT_FALSE(t.osc.of(Kind::Clear).empty());
    EXPECT_FALSE(t.program.main.OptionChOscillo[1].value());
}

} // namespace
} // namespace vx::test
