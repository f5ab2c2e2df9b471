// The main window's layout: the live panel fitted to the window's width, the chart to the height left
// below it, all in the window's logical units.
#include <algorithm>
#include <cmath>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "chart/Chart.h"
#include "main/Main.h"

namespace vx {

void Main::WindowResized(double outerWidthPixels, double outerHeightPixels, double clientWidthPixels,
                         double clientHeightPixels, bool isMinimised) {
    minimised = isMinimised;
    if (!isMinimised) {
        outerWidthPx = outerWidthPixels;
        outerHeightPx = outerHeightPixels;
        clientWidthPx = clientWidthPixels;
        clientHeightPx = clientHeightPixels;
        frameWidthPx = std::max(0.0, outerWidthPixels - clientWidthPixels);
        frameHeightPx = std::max(0.0, outerHeightPixels - clientHeightPixels);
    }
    Form_Resize();
}

void Main::RequestOuterSize(double widthPx, double heightPx) {
    SetOuterSize(widthPx, heightPx);
    Form_Resize();
}

void Main::SetOuterSize(double widthPx, double heightPx) {
    outerWidthPx = widthPx;
    outerHeightPx = heightPx;
    clientWidthPx = std::max(0.0, widthPx - frameWidthPx);
    clientHeightPx = std::max(0.0, heightPx - frameHeightPx);
    if (onResizeRequest)
        onResizeRequest(Saturate<int>(RoundHalfEven(widthPx)), Saturate<int>(RoundHalfEven(heightPx)));
}

void Main::Form_Resize() {
    // A minimised window keeps its layout until it is restored.
    if (minimised)
        return;
    // Minimum size; the layout goes on for the enlarged window.
    if (outerWidthPx < minWidthPx)
        SetOuterSize(minWidthPx, outerHeightPx);
    if (const int minHeight = MinOuterHeightPx(); outerHeightPx < minHeight)
        SetOuterSize(outerWidthPx, minHeight);

    const double W = clientWidthPx * unitsPerPixelX;
    const double H = clientHeightPx * unitsPerPixelY;
    auto G = [this](const Control& c) -> UnitRect& { return Geometry(c); };
    // A window too small for the panel gives empty controls, never negative sizes.
    auto nonNeg = [](double v) { return std::max(0.0, v); };
    const double L = G(Alarme_DiagVert[0]).width;
    // Margins, written in units of the 1024 by 800 scale.
    auto mx = [this](double v) { return v * marginUnitX; };
    auto my = [this](double v) { return v * marginUnitY; };

    // The four large displays share two columns of the width left of the lamps.
    const double w1 = nonNeg((W - mx(70) - L) / 4);
    for (size_t k = 0; k < 4; ++k) {
        G(Display[k]).width = w1;
        Display[k].scaleWidth = w1;
        G(DisplayLabel[k]).width = w1;
    }
    G(Display[0]).left = mx(10);
    G(Display[2]).left = mx(10);
    G(Display[1]).left = G(Display[0]).width + mx(20);
    G(Display[3]).left = G(Display[2]).width + mx(20);
    // The nine small displays share three columns of the same width.
    const double w2 = nonNeg((W - mx(70) - L) / 6);
    for (size_t k = 4; k <= 12; ++k) {
        G(Display[k]).width = w2;
        Display[k].scaleWidth = w2;
        G(DisplayLabel[k]).width = w2;
    }
    // The display unit's last row carries its three settings lists over the displays' captions.
    ListBox* lists[3] = {&Combo_Channel, &Combo_TypeCarburant, &Combo_Luminosité};
    if (p_.link.identity().DeviceType == "KMV") {
        for (size_t i = 0; i < 3; ++i) {
            size_t k = 10 + i;
            G(DisplayLabel[k]).width = nonNeg(G(Display[k]).width - mx(19));
            G(*lists[i]).width = G(Display[k]).width;
            G(*lists[i]).top = G(DisplayLabel[k]).top;
            lists[i]->setVisible(true);
        }
    } else {
        for (ListBox* list : lists)
            list->setVisible(false);
    }
    // The small displays' columns start right of the large ones.
    const double left4 = 2 * G(Display[0]).width + mx(30);
    const double w4 = G(Display[4]).width;
    G(Display[4]).left = left4;
    G(Display[5]).left = left4 + w4 + mx(10);
    G(Display[6]).left = left4 + 2 * (w4 + mx(10));
    for (size_t k = 7; k <= 12; ++k)
        G(Display[k]).left = G(Display[4 + (k - 4) % 3]).left;
    for (size_t k = 4; k <= 12; ++k)
        G(DisplayLabel[k]).left = G(Display[k]).left;
    for (size_t i = 0; i < 3; ++i)
        G(*lists[i]).left = G(Display[10 + i]).left;
    // A display's chart switch and cursor value sit at the right end of its caption.
    for (size_t k = 0; k <= 4; ++k) {
        UnitRect& cap = G(DisplayLabel[k]);
        cap.left = G(Display[k]).left;
        UnitRect& opt = G(OptionChOscillo[k]);
        opt.top = cap.top + std::floor((cap.height - opt.height) / 2);
        opt.left = cap.left + cap.width - opt.width - mx(5);
        UnitRect& cur = G(ValCurseur[k]);
        cur.top = cap.top;
        cur.left = opt.left - cur.width - mx(5);
    }
    // The lamps and the buttons under them follow the last display column.
    const double lampLeft = G(Display[6]).left + G(Display[6]).width + mx(10);
    for (size_t i = 0; i < 9; ++i) {
        G(Alarme_DiagVert[i]).left = lampLeft;
        G(Alarme_DiagRouge[i]).left = lampLeft;
        G(Alarme_DiagRouge[i]).width = G(Alarme_DiagVert[i]).width;
    }
    G(SearchPort).left = G(Alarme_DiagVert[0]).left;
    G(Identifie).left = G(SearchPort).left;
    G(Boutton_Frame).left = G(SearchPort).left;
    // The slot column right of the chart ends flush with the lamps' right edge.
    PlaceSlotColumn();
    for (size_t k = 13; k <= 17; ++k) {
        UnitRect& d = G(Display[k]);
        d.left = G(Alarme_DiagVert[0]).left + L - d.width;
        UnitRect& cap = G(DisplayLabel[k]);
        cap.left = d.left;
        UnitRect& box = G(ShowCanal[k - 13]);
        box.top = cap.top + std::floor((cap.height - box.height) / 2);
        box.left = cap.left + cap.width - box.width - mx(5);
        UnitRect& cur = G(ValCurseur[k - 8]);
        cur.top = cap.top;
        cur.left = box.left - cur.width - mx(5);
    }
    // The chart takes what is left: from the first display to the slot column, down to the zoom bar.
    UnitRect& osc = G(Oscillo);
    osc.left = G(Display[0]).left;
    osc.width = nonNeg(G(Display[13]).left - mx(10) - osc.left);
    osc.height = nonNeg(H - my(10) - G(StatusBarArea).height - osc.top - G(Ctrl_Zoom).height);
    UnitRect& zoom = G(Ctrl_Zoom);
    zoom.left = osc.left;
    zoom.top = osc.top + osc.height;
    zoom.width = osc.width;
    // The toolbar and the status bar are docked to the window's edges.
    G(ToolbarArea).width = W;
    G(StatusBarArea).width = W;
    G(StatusBarArea).top = nonNeg(H - G(StatusBarArea).height);
    ApplyGeometry();

    // The chart's size changed: its axes and traces are drawn again.
    UpdateZoomBand(p_);
    DrawChartAxes(p_);
    RedrawTraces(p_);
    RefreshAll = true;
}

void Main::PlaceSlotColumn() {
    auto G = [this](const Control& c) -> UnitRect& { return Geometry(c); };
    const double top = G(Oscillo).top;
    const double overlap = marginUnitY * 4;
    const double pitch = slotDisplayHeight_ - overlap + slotCaptionHeight_;
    double displayHeight = slotDisplayHeight_, captionHeight = slotCaptionHeight_;
    // A window lower than the column (on a screen lower than the design's) would leave the last CAN
    // values under the status bar, out of the user's reach: the slots then share the room down to the
    // bar, the captions no lower than their check boxes, and each text fits its smaller box.
    const double room = clientHeightPx * unitsPerPixelY - G(StatusBarArea).height - top;
    if (room < kSlots * pitch) {
        const double share = std::max(0.0, room) / kSlots;
        captionHeight =
            std::min(slotCaptionHeight_, std::max(G(ShowCanal[0]).height, captionHeight * share / pitch));
        displayHeight = std::max(0.0, share + overlap - captionHeight);
    }
    G(Display[13]).top = top;
    for (size_t k = 13; k <= 17; ++k) {
        G(Display[k]).height = displayHeight;
        G(DisplayLabel[k]).height = captionHeight;
        G(ValCurseur[k - 8]).height = captionHeight;
        G(DisplayLabel[k]).top = G(Display[k]).top + displayHeight - overlap;
        if (k < 17)
            G(Display[k + 1]).top = G(DisplayLabel[k]).top + captionHeight;
    }
}

int Main::MinOuterHeightPx() {
    // The least height shows the column of CAN slots at its designed size: the window must reach below
    // its last caption (slot 17, with its trace check box) and the status bar docked under it.
    if (unitsPerPixelY <= 0)
        return minHeightPx;
    const double column = kSlots * (slotDisplayHeight_ - marginUnitY * 4 + slotCaptionHeight_);
    const double clientUnits = Geometry(Oscillo).top + column + Geometry(StatusBarArea).height;
    int outer = Saturate<int>(std::ceil(std::ceil(clientUnits / unitsPerPixelY) + frameHeightPx));
    // On a screen too low for that the window still fits the screen, and the slots shrink to the room.
    if (screenHeightPx > 0)
        outer = std::min(outer, screenHeightPx);
    return std::max(minHeightPx, outer);
}

} // namespace vx
