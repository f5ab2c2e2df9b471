// The About box and the release notes it shows.
#include "main/About.h"

#include "apps/Program.h"

namespace vx {

namespace {

// One entry: the version label, three blanks, the description, CR LF and one more LF.
std::string Entry(const std::string& label, const std::string& text) {
    return label + "   " + text + "\r\n\n";
}

std::string ThirdGenerationNotes() {
    std::string notes = "V3.01   First version for the third-generation Vexilo\r\n"
                        "        For a second-generation Vexilo use the latest Vexilo_Monitor 2.x\r\n\n";
    notes = Entry("V3.02", "Service window functions added") + notes;
    notes = Entry("V3.03", "Configuration write corrected") + notes;
    notes = Entry("V3.04", "Delay added before the probe heating starts") + notes;
    notes =
        Entry("V3.05", "Fuel composition H, C and O added. Use with Vexilo firmware 3.05 or later") + notes;
    return notes;
}

std::string SecondGenerationNotes() {
    std::string notes = "V2.0   New: first version for the second-generation Vexilo\r\n\n";
    notes = "V2.1   New: data files can be saved and opened again\r\n\n" + notes;
    notes = "V2.2   Fix: chart zoom kept after a new recording\r\n\n" + notes;
    notes = "V2.3   New: CAN channels 1 to 4 on the chart\r\n"
            "       Fix: time base kept between runs\r\n\n" +
            notes;
    notes = "V2.4   New: setup files for the CAN configuration\r\n\n" + notes;
    notes = "V2.5   New: service window\r\n\n" + notes;
    notes = "V2.6   New: firmware update\r\n\n" + notes;
    notes = "V2.7   New: Kalto display supported\r\n"
            "       Fix: COM port search faster\r\n\n" +
            notes;
    notes = "V2.8   New: GRV device supported\r\n\n" + notes;
    return notes;
}

} // namespace

About::About(Program& program) : p_(program) {
    window.setCaption("About");
    window.setVisible(false);
    ReleaseNote.locked = true;
}

void About::Form_Load() {
    loaded = true;
    ReleaseNote.setText(p_.edition.secondGeneration ? SecondGenerationNotes() : ThirdGenerationNotes());
}

void About::Form_Unload() {
    if (!loaded)
        return;
    loaded = false;
    if (p_.svc.windows)
        p_.svc.windows->close(WindowId::About);
}

} // namespace vx
