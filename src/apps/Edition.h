// The values that differ between the two programs. One edition object per program, chosen in main().
#pragma once

#include <string>
#include <vector>

#include "apps/EditionProcedures.h"
#include "config/ParameterMap.h"
#include "config/ProgramMemoryLayout.h"
#include "service/FirmwareEditionValues.h"
#include "service/ServiceEditionValues.h"
#include "setup/SetupEditionValues.h"

namespace vx {

struct Edition {
    std::string programName;   // executable and per-user folder name
    std::string version;       // "3.05", "2.10"
    std::string captionPrefix; // "Vexilo_Monitor "
    std::string defaultDeviceType;
    std::vector<std::string> knownDeviceTypes;
    std::string dataFileBanner = "Orvanel";
    int levelCodeKey = 0;
    int masterCode = 0;
    // The edition's own lambda controller: the device with the output table and the AFR trace, the
    // File menu's "&Vexilo" offline choice.
    std::string mainController;
    // Where the output table and the user code id lie in the devices' program memory.
    ProgramMemoryLayout programMemory;
    // The devices' configuration memory: addresses and widths of every parameter.
    const ParameterTable* parameters = nullptr;

    const ParameterTable& parameterMap() const { return *parameters; }
    // The procedures that differ between the programs.
    const EditionProcedures* procs = nullptr;
    const EditionProcedures& procedures() const { return *procs; }
    // The lambda controllers, whose live values the display shows with the controller's decimals.
    std::vector<std::string> lambdaControllers;
    // The lambda controllers whose live records carry no CAN channel values.
    std::vector<std::string> controllersWithoutChannels;
    // Main window: status panel 3 after a link time-out, and whether a boot loader's "BOOT Mode"
    // keeps its place there.
    std::string linkTimeoutText = "No module found (timeout)";
    bool hasBootMode = true;
    // Display field 9 while the heater's duty cycle is below 2, and the decimals of field 6.
    std::string heaterOffText = "Off";
    int field6Decimals = 1;
    bool field6Signed = false;
    bool heaterOffRedrawnEveryTick = false;
    // The usage-time request waits for the device's XON.
    bool usagePollWaitsForXon = true;
    // The firmware window opens only with a device linked.
    bool firmwareNeedsLink = false;
    // The setup window opens modelessly while the service window is shown.
    bool setupModelessWithService = true;
    // The File menu's offline device choices are shown.
    bool offlineDeviceItems = false;
    // The main window's logical scale: its client area declared 1024 by 800 units at start-up, or
    // no scale, which leaves its coordinates in twips.
    bool mainWindowLogicalScale = true;
    // The main window's outer size asked for at start-up, twips.
    int mainWindowWidthTwips = 18000;
    int mainWindowHeightTwips = 10000;
    // The main window's least outer size, pixels.
    int minWindowWidthPx = 800;
    int minWindowHeightPx = 600;
    // Display field 6's caption on the lambda controllers; empty keeps the design caption.
    std::string controllerField6Caption;
    // The About box's release notes, newest first.
    std::string releaseNotes;
    // The receiver logs every complete record it takes.
    bool logsEveryRecord = false;
    // The basic level's sensor identifier goes to every device, not only those with CAN identifiers.
    bool basicSensorIdToEveryDevice = false;
    // Devices that keep a standard (11-bit) CAN identifier in the upper 16 bits of its parameter.
    std::vector<std::string> standardIdInUpperWordDevices;

    // "Vexilo_Monitor 3.05": the main window's caption and the title of a message box given none.
    std::string caption() const { return captionPrefix + version; }
    bool knows(const std::string& deviceType) const;
    bool isLambdaController(const std::string& deviceType) const;
    // Whether a lambda controller's live records carry the CAN channels 1 to 4.
    bool controllerSendsChannels(const std::string& deviceType) const;
    bool keepsStandardIdInUpperWord(const std::string& deviceType) const;
    // The service window's differing values and identity write.
    ServiceEditionValues service;
    // The setup window's differing load, table read and field checks.
    SetupEditionValues setupWindow;
    // The firmware window's differing values.
    FirmwareEditionValues firmware;
};

// The third-generation program Vexilo_VozizuzI3.
const Edition& ThirdGenerationEdition();
// The second-generation program Vexilo_Monitor.
const Edition& SecondGenerationEdition();

} // namespace vx
