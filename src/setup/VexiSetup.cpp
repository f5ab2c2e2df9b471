// Setup window model (to be completed).
#include "setup/VexiSetup.h"

#include "apps/Program.h"

namespace vx {

VexiSetup::VexiSetup(Program& program) : p_(program) { window.setVisible(false); }

void VexiSetup::ShowNoDeviceMessage() {
    p_.MsgBox(p_.link.identity.DeviceType == "KMV"
                  ? "No Display detected. Quit setup window and connect again with a Display"
                  : "No Vexilo detected. Quit setup window and connect again with a Vexilo",
              MsgButtons::Ok, MsgIcon::Critical, "Error");
}

void VexiSetup::ApplyUserLevelToSetup() {}

} // namespace vx
