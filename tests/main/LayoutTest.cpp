// The main window's layout arithmetic in logical units.
#include "MainFixture.h"

#include <cmath>

namespace vx::test {
namespace {

using LayoutTest = MainTest;

// Client size in pixels whose width is exactly 1024 units at the start-up scale.
constexpr double kClientW = 935, kClientH = 744;

// Display[1] at 233.5 is 10 + 213.5 + 10, so the large displays start at a 10-unit margin. Two
// columns of 213.5 with a 10-unit gap end at 447, and the small displays begin 10 units later at
// 457. Three small columns of 142⅓ with two gaps span 447 units and end at 904. The lamps then
// start 10 units later at 914 and end 10 units inside the 1024-unit width.
TEST_F(LayoutTest, WidthsAndLeftsAtTheDeclaredWidth) {
    // The lamp width is fixed before the resize, so the lamps' left edge works out to 1024 - 10 -
    // 100 = 914.
    m.Geometry(m.Alarme_DiagVert[0]).width = 100;
    // The arguments are outer width, outer height, client width, client height, then the minimised
    // flag. Here outer and client sizes are equal, which means no frame.
    m.WindowResized(kClientW, kClientH, kClientW, kClientH, false);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Display[0]).width, 213.5);
    EXPECT_DOUBLE_EQ(m.Display[0].scaleWidth, 213.5);
    EXPECT_DOUBLE_EQ(m.Geometry(m.DisplayLabel[3]).width, 213.5);
    EXPECT_NEAR(m.Geometry(m.Display[4]).width, 142.0 + 1.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Display[1]).left, 233.5);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Display[4]).left, 457);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Display[10]).left, 457);
    EXPECT_NEAR(m.Geometry(m.Display[12]).left, 457 + 2 * (142.0 + 1.0 / 3 + 10), 1e-9);
    EXPECT_NEAR(m.Geometry(m.Alarme_DiagVert[0]).left, 914, 1e-9);
    EXPECT_NEAR(m.Geometry(m.Alarme_DiagRouge[8]).left, 914, 1e-9);
    // The red and green lamps in a slot share a width, so either one can be shown in the same
    // spot.
    EXPECT_DOUBLE_EQ(m.Geometry(m.Alarme_DiagRouge[8]).width, m.Geometry(m.Alarme_DiagVert[8]).width);
    EXPECT_NEAR(m.Geometry(m.SearchPort).left, 914, 1e-9);
    // The lamps' right edge lies 10 units inside the window.
    EXPECT_NEAR(m.Geometry(m.Alarme_DiagVert[0]).left + 100, 1024 - 10, 1e-9);
    // The small displays are right-aligned with the lamps.
    EXPECT_NEAR(m.Geometry(m.Display[15]).left + m.Geometry(m.Display[15]).width, 1014, 1e-9);
    // A resize that is not minimised asks for a full redraw.
    EXPECT_TRUE(m.RefreshAll);
}

// An option button sits 5 units inside its caption's right edge. It is centred vertically, with
// the odd unit dropped by floor, and its cursor value sits a further 5 units to its left.
TEST_F(LayoutTest, ButtonsAndCursorBoxesSitInTheirCaptions) {
    m.WindowResized(1200, 800, 1200, 780, false);
    const UnitRect& cap = m.Geometry(m.DisplayLabel[1]);
    const UnitRect& opt = m.Geometry(m.OptionChOscillo[1]);
    EXPECT_DOUBLE_EQ(opt.left, cap.left + cap.width - opt.width - 5);
    EXPECT_DOUBLE_EQ(opt.top, cap.top + std::floor((cap.height - opt.height) / 2));
    EXPECT_DOUBLE_EQ(m.Geometry(m.ValCurseur[1]).left, opt.left - m.Geometry(m.ValCurseur[1]).width - 5);

    // Caption 14 overlaps the last 4 units of its value. Value 15 starts right under that caption,
    // and the column of CAN slots starts level with the chart.
    const UnitRect& cap14 = m.Geometry(m.DisplayLabel[14]);
    const UnitRect& d14 = m.Geometry(m.Display[14]);
    EXPECT_DOUBLE_EQ(cap14.top, d14.top + d14.height - 4);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Display[15]).top, cap14.top + cap14.height);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Display[13]).top, m.Geometry(m.Oscillo).top);
    // Each CAN caption k pairs with ShowCanal[k - 13] and ValCurseur[k - 8], so caption 14 goes
    // with box 1 and cursor value 6.
    const UnitRect& box = m.Geometry(m.ShowCanal[1]);
    EXPECT_DOUBLE_EQ(box.left, cap14.left + cap14.width - box.width - 5);
    EXPECT_DOUBLE_EQ(m.Geometry(m.ValCurseur[6]).top, cap14.top);
}

TEST_F(LayoutTest, ChartFillsWhatThePanelLeaves) {
    m.WindowResized(1200, 800, 1200, 780, false);
    // This converts the 780-pixel client height into units.
    double H = 780 * m.unitsPerPixelY;
    const UnitRect& osc = m.Geometry(m.Oscillo);
    const UnitRect& zoom = m.Geometry(m.Ctrl_Zoom);
    // The chart keeps a 10-unit margin on the left and ends 10 units before the CAN column. The
    // zoom bar below it ends 10 units above the status bar.
    EXPECT_DOUBLE_EQ(osc.left, 10);
    EXPECT_DOUBLE_EQ(osc.width, m.Geometry(m.Display[13]).left - 10 - 10);
    EXPECT_NEAR(zoom.top + zoom.height, H - 10 - m.Geometry(m.StatusBarArea).height, 1e-9);
    EXPECT_DOUBLE_EQ(zoom.width, osc.width);
    // Controls get the pixel geometry of their units.
    EXPECT_EQ(m.Oscillo.left(), static_cast<int>(std::lround(10 / m.unitsPerPixelX)));
}

// Only the KMV device shows the channel list. Next to that list, caption 11 gives up 19 units of
// its value's width.
TEST_F(LayoutTest, QuickSettingListsOnlyForTheDisplay) {
    p.link.device.ChooseType("KMV");
    m.WindowResized(1200, 800, 1200, 780, false);
    EXPECT_TRUE(m.Combo_Channel.visible());
    EXPECT_DOUBLE_EQ(m.Geometry(m.DisplayLabel[11]).width, m.Geometry(m.Display[11]).width - 19);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Combo_TypeCarburant).width, m.Geometry(m.Display[11]).width);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Combo_Luminosité).top, m.Geometry(m.DisplayLabel[12]).top);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Combo_Luminosité).left, m.Geometry(m.Display[12]).left);

    p.link.device.ChooseType("QX3");
    // After the device type changes, Form_Resize lays out the window again at its last size, with
    // no new size given.
    m.Form_Resize();
    EXPECT_FALSE(m.Combo_Channel.visible());
    EXPECT_DOUBLE_EQ(m.Geometry(m.DisplayLabel[11]).width, m.Geometry(m.Display[11]).width);
}

// A minimised resize with a zero size changes no geometry and asks for no redraw. The next normal
// resize asks for one again.
TEST_F(LayoutTest, MinimisedWindowIsLeftAlone) {
    m.WindowResized(1200, 800, 1200, 780, false);
    m.RefreshAll = false;
    double w = m.Geometry(m.Display[0]).width;
    m.WindowResized(0, 0, 0, 0, true);
    EXPECT_FALSE(m.RefreshAll);
    EXPECT_DOUBLE_EQ(m.Geometry(m.Display[0]).width, w);
    m.WindowResized(1200, 800, 1200, 780, false);
    EXPECT_TRUE(m.RefreshAll);
}

// The 700 by 500 request has 10 pixels of frame and 30 of title and menu. It is below the minimum,
// so the program asks the host for a larger size.
TEST_F(LayoutTest, TooSmallWindowIsEnlargedToTheMinimum) {
    std::vector<std::pair<int, int>> requests;
    m.onResizeRequest = [&](int w, int h) { requests.emplace_back(w, h); };
    m.WindowResized(700, 500, 690, 470, false);
    // Two size requests are made, and only the last one is checked.
    ASSERT_EQ(requests.size(), 2u);
    // 800 wide; 600 high would leave CAN slots under the status bar, so the least height is what
    // shows them all (716 pixels of client area at the start-up scale).
    EXPECT_EQ(requests.back(), std::make_pair(800, 746));
    // Laid out for the enlarged window: 10 pixels of frame, 30 of title and menu.
    EXPECT_DOUBLE_EQ(m.clientWidthPx, 790);
    // 746 - 30 = 716 pixels of client height.
    EXPECT_DOUBLE_EQ(m.clientHeightPx, 716);
}

TEST_F(LayoutTest, EveryCanSlotShowsAboveTheStatusBar) {
    // The drain tool and the display have a fifth CAN slot. At the start-up size, at 800 by 600 (enlarged
    // to the least height) and at 800 by 600 on a screen no higher, which the window already fills, every
    // slot's value, caption, check box and cursor value end above the status bar.
    struct Case {
        int width, height;
        // Zero means the screen height is not known, so the window may grow as tall as its slots
        // need.
        int screenHeight; // 0: not known
    };
    const Case cases[] = {{1200, 667, 0}, {800, 600, 0}, {800, 600, 600}};
    for (const char* device : {"KMV", "GRV", "QX3"}) {
        for (const Case& c : cases) {
            TestProgram t;
            Main& mm = t.program.main;
            t.program.link.device.ChooseType(device);
            mm.ConfigurePanelForDevice();
            mm.screenHeightPx = c.screenHeight;
            std::pair<int, int> asked{c.width, c.height};
            mm.onResizeRequest = [&](int rw, int rh) { asked = {rw, rh}; };
            // The first call may ask for a new size. The second call lays out at whatever was
            // asked, or again at the case's size if nothing was asked.
            mm.WindowResized(c.width, c.height, c.width - 10, c.height - 30, false);
            mm.WindowResized(asked.first, asked.second, asked.first - 10, asked.second - 30, false);
            SCOPED_TRACE(testing::Message() << device << " at " << c.width << "x" << c.height
                                            << " on a screen " << c.screenHeight << " high");
            if (c.screenHeight > 0) {
                // The window never asks for more height than a known screen has.
                EXPECT_LE(asked.second, c.screenHeight);
            }
            const int statusTop = mm.StatusBarArea.top();
            // There are 18 slots. Slots 13 to 17 are the CAN slots, and each has a check box and a
            // cursor value as well.
            for (size_t k = 0; k < 18; ++k) {
                std::vector<const Control*> parts{&mm.Display[k], &mm.DisplayLabel[k]};
                if (k >= 13) {
                    parts.push_back(&mm.ShowCanal[k - 13]);
                    parts.push_back(&mm.ValCurseur[k - 8]);
                    // Some of the value shows above the caption laid over its foot.
                    EXPECT_GT(mm.DisplayLabel[k].top(), mm.Display[k].top()) << "slot " << k;
                }
                // Only visible slots have to fit between the top of the client area and the status
                // bar.
                if (!mm.Display[k].visible())
                    continue;
                for (const Control* part : parts) {
                    EXPECT_GE(part->top(), 0) << "slot " << k;
                    EXPECT_LE(part->top() + part->height(), statusTop) << "slot " << k;
                }
            }
            // One pixel of slack covers rounding between units and pixels.
            EXPECT_LE(mm.StatusBarArea.top() + mm.StatusBarArea.height(), mm.clientHeightPx + 1);
            // The program only enlarges the window and never asks for less height than it was
            // given.
            EXPECT_GE(asked.second, c.height);
        }
    }
}

TEST_F(LayoutTest, CanSlotsShrunkForALowWindowRegainTheirSize) {
    // Resize requests are ignored, so each layout uses exactly the size passed in.
    m.onResizeRequest = [](int, int) {};
    m.WindowResized(1200, 800, 1190, 770, false);
    std::vector<UnitRect> designed;
    for (size_t k = 13; k <= 17; ++k)
        for (const Control* c : std::initializer_list<const Control*>{&m.Display[k], &m.DisplayLabel[k]})
            designed.push_back(m.Geometry(*c));
    // A 600-pixel screen rules out enlarging the window, so the CAN slots shrink instead.
    m.screenHeightPx = 600;
    m.WindowResized(800, 600, 790, 570, false);
    // The last CAN caption moves up from where it was designed to sit.
    EXPECT_LT(m.Geometry(m.DisplayLabel[17]).top, designed.back().top);
    // Going back to a tall window puts every CAN value and caption back at its designed top and
    // height.
    m.WindowResized(1200, 800, 1190, 770, false);
    size_t i = 0;
    for (size_t k = 13; k <= 17; ++k)
        for (const Control* c : std::initializer_list<const Control*>{&m.Display[k], &m.DisplayLabel[k]}) {
            EXPECT_DOUBLE_EQ(m.Geometry(*c).top, designed[i].top) << "slot " << k;
            EXPECT_DOUBLE_EQ(m.Geometry(*c).height, designed[i].height) << "slot " << k;
            ++i;
        }
}

// At 15 twips to the pixel, 18000 twips are 1200 pixels and 10000 are about 667. Form_Load keeps
// the width but asks for the least height that shows every CAN slot.
TEST_F(LayoutTest, StartUpSizeShowsEveryCanSlot) {
    std::pair<int, int> asked;
    m.onResizeRequest = [&](int w, int h) { asked = {w, h}; };
    m.Form_Load();
    EXPECT_EQ(asked.first, 1200);
    EXPECT_EQ(asked.second, m.MinOuterHeightPx());
    EXPECT_GT(asked.second, 667) << "18000 by 10000 twips would hide the last slots";
}

// The third edition maps its 14025-twip design width onto 1024 units, giving 15 × 1024 / 14025 ≈
// 1.095 units per pixel. The chart's 240 twips become about 17.52 units, which is 16 pixels. The
// second edition's units are twips, 15 per pixel, so 240 / 15 is also 16 pixels.
TEST_F(LayoutTest, EachEditionsScaleAndStartUpSize) {
    struct Case {
        const Edition& (*edition)();
        double unitsPerPixelX, unitsPerPixelY; // 15 twips to the pixel
        double oscilloLeftUnits;               // designed at 240 twips
        // A start-up height of 0 stands for the program's least outer height.
        std::pair<int, int> startUpSize;       // pixels, frame of 0
    };
    const Case cases[] = {
        {ThirdGenerationEdition, 15 * 1024.0 / 14025, 15 * 800.0 / 11160, 240 * 1024.0 / 14025, {1200, 0}},
        {SecondGenerationEdition, 15, 15, 240, {1200, 790}},
    };
    for (const Case& c : cases) {
        TestProgram t(c.edition());
        Main& main = t.program.main;
        SCOPED_TRACE(t.program.edition.programName);
        EXPECT_DOUBLE_EQ(main.unitsPerPixelX, c.unitsPerPixelX);
        EXPECT_DOUBLE_EQ(main.unitsPerPixelY, c.unitsPerPixelY);
        EXPECT_DOUBLE_EQ(main.Geometry(main.Oscillo).left, c.oscilloLeftUnits);
        EXPECT_EQ(main.Oscillo.left(), 16);
        std::pair<int, int> asked;
        main.onResizeRequest = [&](int w, int h) { asked = {w, h}; };
        main.Form_Load();
        EXPECT_EQ(asked.first, c.startUpSize.first);
        // The third edition's 10000 twips are too short for its CAN slots (see above).
        EXPECT_EQ(asked.second, c.startUpSize.second ? c.startUpSize.second : main.MinOuterHeightPx());
        EXPECT_GE(asked.second, main.MinOuterHeightPx());
    }
}

// Both editions are laid out for the same 1200 by 800 window and compared control by control,
// allowing one pixel of difference.
TEST_F(LayoutTest, EditionsInTwipsAndInUnitsLookAlike) {
    // Twips or units, the margins and every control land on the same pixels.
    TestProgram third(ThirdGenerationEdition());
    TestProgram second(SecondGenerationEdition());
    for (Program* q : {&third.program, &second.program}) {
        q->main.onResizeRequest = [](int, int) {};
        q->main.WindowResized(1200, 800, 1200, 780, false);
    }
    Main& a = third.program.main;
    Main& b = second.program.main;
    auto same = [](const Control& x, const Control& y, const char* name) {
        EXPECT_NEAR(x.left(), y.left(), 1) << name;
        EXPECT_NEAR(x.top(), y.top(), 1) << name;
        EXPECT_NEAR(x.width(), y.width(), 1) << name;
        EXPECT_NEAR(x.height(), y.height(), 1) << name;
    };
    for (size_t k = 0; k < 18; ++k) {
        same(a.Display[k], b.Display[k], "Display");
        same(a.DisplayLabel[k], b.DisplayLabel[k], "DisplayLabel");
    }
    for (size_t k = 0; k < 5; ++k)
        same(a.OptionChOscillo[k], b.OptionChOscillo[k], "OptionChOscillo");
    same(a.Alarme_DiagVert[0], b.Alarme_DiagVert[0], "lamp");
    same(a.Oscillo, b.Oscillo, "Oscillo");
    same(a.Ctrl_Zoom, b.Ctrl_Zoom, "Ctrl_Zoom");
    same(a.ShowCanal[3], b.ShowCanal[3], "ShowCanal");
    // The gap between the large displays is the third edition's 10 units, not 10 twips.
    EXPECT_GE(b.Display[1].left() - (b.Display[0].left() + b.Display[0].width()), 8);
}

// At 900 by 700 the second edition asks for 1024 by 768.
TEST_F(LayoutTest, SecondEditionHasALargerMinimum) {
    TestProgram second(SecondGenerationEdition());
    Main& m2 = second.program.main;
    std::pair<int, int> last;
    m2.onResizeRequest = [&](int w, int h) { last = {w, h}; };
    m2.WindowResized(900, 700, 900, 700, false);
    EXPECT_EQ(last, std::make_pair(1024, 768));
}

TEST_F(LayoutTest, NoNegativeSizesInATinyClientArea) {
    m.onResizeRequest = [](int, int) {};
    // With no minimum there is no enlargement, so the 50 by 10 client area is laid out as it is.
    m.minWidthPx = 0;
    m.minHeightPx = 0;
    m.WindowResized(60, 40, 50, 10, false);
    for (const Control* c : std::initializer_list<const Control*>{&m.Display[0], &m.Display[4], &m.Oscillo,
                                                                  &m.Ctrl_Zoom, &m.DisplayLabel[10]}) {
        // Widths and heights are checked in both units and rounded pixels, for the controls most
        // likely to go below zero.
        EXPECT_GE(m.Geometry(*c).width, 0);
        EXPECT_GE(m.Geometry(*c).height, 0);
        EXPECT_GE(c->width(), 0);
        EXPECT_GE(c->height(), 0);
    }
}

} // namespace
} // namespace vx::test
