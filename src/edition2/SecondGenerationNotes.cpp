// The second-generation program's release notes, newest first.
#include "edition2/SecondGenerationNotes.h"

namespace vx {

std::string SecondGenerationReleaseNotes() {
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

} // namespace vx
