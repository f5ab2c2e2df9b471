// The two programs' edition settings.
#include "apps/Edition.h"

#include <algorithm>
#include <limits>

#include "edition2/SecondGeneration.h"
#include "edition2/SecondGenerationFirmware.h"
#include "edition2/SecondGenerationMap.h"
#include "edition2/SecondGenerationNotes.h"
#include "edition2/SecondGenerationService.h"
#include "edition2/SecondGenerationSetup.h"

namespace vx {

namespace {

// One entry: the version label, three blanks, the description, CR LF and one more LF.
std::string Entry(const std::string& label, const std::string& text) {
    // For example, Entry("V3.02", "Service window functions added") gives "V3.02   Service window
    // functions added\r\n\n".
    return label + "   " + text + "\r\n\n";
}

std::string ThirdGenerationReleaseNotes() {
    // V3.01 is written out in full because its entry has a second, indented line.
    std::string notes = "V3.01   First version for the third-generation Vexilo\r\n"
                        "        For a second-generation Vexilo use the latest Vexilo_Monitor 2.x\r\n\n";
    // Each later entry is put in front of what exists, so the finished text runs from V3.05 down
    // to V3.01, newest first.
    notes = Entry("V3.02", "Service window functions added") + notes;
    notes = Entry("V3.03", "Configuration write corrected") + notes;
    notes = Entry("V3.04", "Delay added before the probe heating starts") + notes;
    notes =
        Entry("V3.05", "Fuel composition H, C and O added. Use with Vexilo firmware 3.05 or later") + notes;
    return notes;
}

} // namespace

// An exact, case-sensitive match against the edition's list; an empty list gives false.
bool Edition::isLambdaController(const std::string& deviceType) const {
    return std::find(lambdaControllers.begin(), lambdaControllers.end(), deviceType) !=
           lambdaControllers.end();
}

// In the second edition, "QX2" gives true, "QXA" gives false (listed without channels), and "KMV"
// gives false because it is no lambda controller. The third edition lists none without channels,
// so only "QX3" gives true there.
bool Edition::controllerSendsChannels(const std::string& deviceType) const {
    return isLambdaController(deviceType) &&
           std::find(controllersWithoutChannels.begin(), controllersWithoutChannels.end(), deviceType) ==
               controllersWithoutChannels.end();
}

// The third edition sets no such devices, so this is false for every type there.
bool Edition::keepsStandardIdInUpperWord(const std::string& deviceType) const {
    return std::find(standardIdInUpperWordDevices.begin(), standardIdInUpperWordDevices.end(), deviceType) !=
           standardIdInUpperWordDevices.end();
}

bool Edition::knows(const std::string& deviceType) const {
    return std::find(knownDeviceTypes.begin(), knownDeviceTypes.end(), deviceType) != knownDeviceTypes.end();
}

// The lambda runs once, on the first call, and C++ makes that start-up thread-safe; later calls
// return the same object, so references to it stay valid. Fields not set here keep the defaults
// from the struct.
const Edition& ThirdGenerationEdition() {
    static const Edition e = [] {
        Edition x;
        x.programName = "Vexilo_VozizuzI3";
        x.version = "3.05";
        x.captionPrefix = "Vexilo_Monitor ";
        x.defaultDeviceType = "QX3";
        x.knownDeviceTypes = {"QX3", "KMV", "GRV", "KRB"};
        x.levelCodeKey = VEXILO_LEVEL_CODE_KEY;
        x.masterCode = VEXILO_MASTER_CODE;
        x.parameters = &ThirdGenerationMap();
        x.procs = &ThirdGenerationProcedures();
        x.lambdaControllers = {"QX3"};
        x.mainController = "QX3";
        x.programMemory = {"QX3", 0x3E00, 0x3DFF};
        x.releaseNotes = ThirdGenerationReleaseNotes();
        return x;
    }();
    return e;
}

const Edition& SecondGenerationEdition() {
    // Besides its own devices and names, this edition changes many of the struct's defaults: the
    // main window's scale and sizes, display texts and decimals, and the link, firmware and setup
    // behaviour. It also brings its own service, setup and firmware values.
    static const Edition e = [] {
        Edition x;
        x.programName = "Vexilo_Monitor";
        x.version = "2.10";
        x.captionPrefix = "Vexilo_Monitor ";
        x.defaultDeviceType = "QX2";
        x.knownDeviceTypes = {"QX2", "QXA", "KMV", "GRV", "KRB"};
        x.levelCodeKey = VEXILO_LEVEL_CODE_KEY;
        x.masterCode = VEXILO_MASTER_CODE;
        x.parameters = &SecondGenerationMap();
        x.procs = &SecondGenerationProcedures();
        x.logsEveryRecord = true;
        x.lambdaControllers = {"QXA", "QX2"};
        // The first-generation controller sends its fast and slow values only.
        x.controllersWithoutChannels = {"QXA"};
        x.mainController = "QX2";
        // The user code id answers anywhere from 0x1000 up.
        x.programMemory = {"QX2", 0x0E00, std::numeric_limits<int>::max()};
        x.offlineDeviceItems = true;
        x.mainWindowLogicalScale = false;
        x.mainWindowHeightTwips = 11850;
        x.minWindowWidthPx = 1024;
        x.minWindowHeightPx = 768;
        // The literal is split in two because C is a hex digit. Written as one, the \x escape
        // would take in the "C" as well.
        x.controllerField6Caption = "Int T (\xBA"
                                    "C)";
        x.releaseNotes = SecondGenerationReleaseNotes();
        x.linkTimeoutText = "No module find (timeout)";
        x.hasBootMode = false;
        x.heaterOffText = "Timeout";
        x.field6Decimals = 0; // the internal temperature in whole degrees, below zero too
        x.field6Signed = true;
        x.heaterOffRedrawnEveryTick = true;
        x.usagePollWaitsForXon = false;
        x.firmwareNeedsLink = true;
        x.setupModelessWithService = false;
        x.basicSensorIdToEveryDevice = true;
        // The first-generation controller's standard identifiers read back in their own form, so
        // that what was written reads back the same.
        x.standardIdInUpperWordDevices = {"QXA"};
        x.service = SecondGenerationServiceValues();
        x.setupWindow = SecondGenerationSetupValues();
        x.firmware = SecondGenerationFirmwareValues();
        return x;
    }();
    return e;
}

} // namespace vx
