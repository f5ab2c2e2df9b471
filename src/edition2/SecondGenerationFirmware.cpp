// The second-generation firmware window: its devices' file extensions, no port list (it opens only
// with a device linked), its own texts and time-out, and the end record only for boot loaders from
// version 1.3 on, the first ones that check the checksum sum.
#include "edition2/SecondGenerationFirmware.h"

namespace vx {

FirmwareEditionValues SecondGenerationFirmwareValues() {
    FirmwareEditionValues v;
    v.extensions = {{"QXA", "QX1"}, {"QX2", "QX2"}, {"KMV", "KMV"}, {"KRB", "KRB"}, {"GRV", "GR1"}};
    v.portChoice = false;
    v.linkOffText = "Link is OFF. Verify that Vs input (pin 6 from probe connector) is connected to GND and "
                    "switch ON the module to force Bootloader. Rorudar will start to send firmware when you "
                    "close this message box.";
    v.uploadingText.clear();
    v.uploadDoneText.clear();
    v.uploadTimeoutTicks = 200;
    v.timeOutText = "Link with board failed ";
    v.endRecordLoaderVersion = 13;
    return v;
}

} // namespace vx
