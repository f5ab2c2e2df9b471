// What the firmware window takes from the edition: file extensions, the port choice, the texts and
// limits of the upload, and which boot loaders take the rewritten end record.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vx {

struct FirmwareEditionValues {
    // Device type, firmware file extension, in the order the dialog looks them up.
    std::vector<std::pair<std::string, std::string>> extensions{
        {"QX3", "QX3"}, {"KMV", "KMV"}, {"KRB", "KRB"}, {"GRV", "GR1"}};
    // Opened without a link, the window offers the COM port list and lets queued records leave on
    // the device's XON at once.
    bool portChoice = true;
    // Load without a heard device: how to put the device into its boot loader.
    std::string linkOffText = "Link is OFF. Check if device is on and in Boot Mode. Rorudar will start to "
                              "send firmware when you close this message box.";
    // The status panel while the lines go out and once the end record has been queued; empty: the
    // panel keeps what it shows.
    std::string uploadingText = "Uploading file.";
    std::string uploadDoneText = "Upload Done. Writing in Flash memory";
    // Pump steps without a line queued before the upload ends as failed, and what the user is told.
    int uploadTimeoutTicks = 250;
    std::string timeOutText =
        "Link with device have failed or errors was found during upload. Reset the device and try again";
    // The device's boot-loader version (x 10) from which it takes the end record carrying the checksum
    // sum and answers it; an older loader is sent the file without its end record and says nothing.
    int endRecordLoaderVersion = 0;
};

} // namespace vx
