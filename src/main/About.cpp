// The About box and the release notes it shows.
#include "main/About.h"

#include "apps/Program.h"

namespace vx {

About::About(Program& program) : p_(program) {
    window.setCaption("About");
    window.setVisible(false);
    ReleaseNote.locked = true;
}

void About::Form_Load() {
    loaded = true;
    ReleaseNote.setText(p_.edition.releaseNotes);
}

void About::Form_Unload() {
    if (!loaded)
        return;
    loaded = false;
    if (p_.svc.windows)
        p_.svc.windows->close(WindowId::About);
}

} // namespace vx
