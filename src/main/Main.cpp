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

void Main::Form_Load() { window.setCaption(p_.edition.caption()); }
void Main::Form_Unload() {}
void Main::Timer1_Timer() {}
void Main::ConfigurePanelForDevice() {}
void Main::Form_Resize() {}
void Main::UpdateAfLabel() {}
void Main::ApplyUserLevel() {}

} // namespace vx
