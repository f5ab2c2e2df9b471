// The two programs' edition settings.
#include "apps/Edition.h"

#include <algorithm>

#include "edition2/SecondGeneration.h"
#include "edition2/SecondGenerationMap.h"

namespace vx {

bool Edition::knows(const std::string& deviceType) const {
    return std::find(knownDeviceTypes.begin(), knownDeviceTypes.end(), deviceType) != knownDeviceTypes.end();
}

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
        return x;
    }();
    return e;
}

const Edition& SecondGenerationEdition() {
    static const Edition e = [] {
        Edition x;
        x.programName = "Vexilo_Monitor";
        x.version = "2.10";
        x.captionPrefix = "Vexilo_Monitor ";
        x.defaultDeviceType = "QX2";
        x.knownDeviceTypes = {"QX2", "QXA", "KMV", "GRV", "KRB"};
        x.levelCodeKey = VEXILO_LEVEL_CODE_KEY;
        x.masterCode = VEXILO_MASTER_CODE;
        x.secondGeneration = true;
        x.parameters = &SecondGenerationMap();
        x.procs = &SecondGenerationProcedures();
        x.logsEveryRecord = true;
        x.basicSensorIdToEveryDevice = true;
        return x;
    }();
    return e;
}

} // namespace vx
