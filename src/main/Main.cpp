// Main window model.
#include "main/Main.h"

#include "apps/Program.h"

namespace vx {

Main::Main(Program& program) : p_(program) {
    Timer1.setInterval(330);
    Timer2.setInterval(1000);
    Timer_SearchPort.setInterval(500);
    Timer1.onTick = [this] { Timer1_Timer(); };
    Timer2.onTick = [this] { Timer2_Timer(); };
    Timer_SearchPort.onTick = [this] { Timer_SearchPort_Timer(); };
}

ToolbarButton* Main::ToolbarKey(const std::string& key) {
    for (ToolbarButton& b : Toolbar1)
        if (!key.empty() && b.key == key)
            return &b;
    return nullptr;
}

void Main::Form_Load() {
    window.setCaption(p_.edition.caption());
}
void Main::Form_Unload() {}
void Main::Timer1_Timer() {}
void Main::ConfigurePanelForDevice() {}
void Main::Form_Resize() {}
void Main::UpdateAfLabel() {}
void Main::ApplyUserLevel() {}
void Main::ApplyGeometry() {}
void Main::WindowResized(double, double, double, double, bool) {}
void Main::LoadSettings() {}
void Main::SaveSettings() {}
void Main::Vexilo_OffLine_Click() {}
void Main::Kalto_OffLine_Click() {}
void Main::GRV_OffLine_Click() {}
void Main::Exit_Click() {}
void Main::MenuSetup_Click() {}
void Main::Firmware_Click() {}
void Main::NiveauBasic_Click() {}
void Main::NiveauExpert_Click() {}
void Main::NiveauHyperUser_Click() {}
void Main::About_Click() {}
void Main::Toolbar1_ButtonClick(ToolbarButton&) {}
void Main::Combo_Channel_Click() {}
void Main::Combo_Luminosité_Click() {}
void Main::Combo_TypeCarburant_Click() {}

std::string FormatDuration(long) {
    return {};
}

} // namespace vx
