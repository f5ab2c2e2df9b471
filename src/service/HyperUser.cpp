// Service window model: the parts the link, the decoder and the monitor tick use.
#include "service/HyperUser.h"

#include <cmath>

#include "apps/Program.h"
#include "base/NumberText.h"

namespace vx {

HyperUser::HyperUser(Program& program) : p_(program) {
    window.setVisible(false);
    Scroll_Vgnd.setRange(-4095, 0);
    Scroll_OffVout.setRange(127, -128);
    Scroll_GVout.setRange(127, -128);
    Scroll_VDD.setRange(-5100, 0);
    Scroll_Vgnd.onChange = [this] { Scroll_Vgnd_Change(); };
    Scroll_VDD.onChange = [this] { Scroll_VDD_Change(); };
    Scroll_OffVout.onChange = [this] { Scroll_OffVout_Change(); };
    Scroll_GVout.onChange = [this] { Scroll_GVout_Change(); };
}

void HyperUser::Form_Load() {
    loaded = true;
    window.setVisible(true);
}

void HyperUser::Unload() {
    window.setVisible(false);
    loaded = false;
}

void HyperUser::AppendHyperLog(const std::string& text) {
    if (!isVisible() || !WlogRunning)
        return;
    W_Log.appendText(text);
}

namespace {
// The two voltage bars stand upside down (minus the value), so their fields show the magnitude as an
// ordinary number text, blank included.
std::string Magnitude(int v) {
    return NumberText(std::fabs(static_cast<double>(v)));
}
} // namespace

void HyperUser::Scroll_Vgnd_Change() {
    OffsetVgnd.setText(Magnitude(Scroll_Vgnd.value()));
}
void HyperUser::Scroll_VDD_Change() {
    VDD.setText(Magnitude(Scroll_VDD.value()));
}
void HyperUser::Scroll_OffVout_Change() {
    OffsetVout.setText(NumberText(Scroll_OffVout.value()));
}
void HyperUser::Scroll_GVout_Change() {
    GainVout.setText(NumberText(Scroll_GVout.value()));
}

} // namespace vx
