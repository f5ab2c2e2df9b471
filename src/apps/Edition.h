// The values that differ between the two programs. One edition object per program, chosen in main().
#pragma once

#include <string>
#include <vector>

#include "apps/EditionProcedures.h"
#include "config/ParameterMap.h"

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
    bool secondGeneration = false;
    // The devices' configuration memory: addresses and widths of every parameter.
    const ParameterTable* parameters = nullptr;

    const ParameterTable& parameterMap() const { return *parameters; }
    // The procedures that differ between the programs.
    const EditionProcedures* procs = nullptr;
    const EditionProcedures& procedures() const { return *procs; }
    // The receiver logs every complete record it takes.
    bool logsEveryRecord = false;
    // The basic level's sensor identifier goes to every device, not only those with CAN identifiers.
    bool basicSensorIdToEveryDevice = false;

    // "Vexilo_Monitor 3.05": the main window's caption and the title of a message box given none.
    std::string caption() const { return captionPrefix + version; }
    bool knows(const std::string& deviceType) const;
};

// The third-generation program Vexilo_VozizuzI3.
const Edition& ThirdGenerationEdition();
// The second-generation program Vexilo_Monitor.
const Edition& SecondGenerationEdition();

} // namespace vx
