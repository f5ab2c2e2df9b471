// The two programs' edition settings.
#include "apps/Edition.h"

#include <algorithm>

#include "edition2/SecondGeneration.h"
#include "edition2/SecondGenerationMap.h"
#include "edition2/SecondGenerationService.h"

namespace vx {

bool Edition::isLambdaController(const std::string& deviceType) const {
    return std::find(lambdaControllers.begin(), lambdaControllers.end(), deviceType) !=
           lambdaControllers.end();
}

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
        x.lambdaControllers = {"QX3"};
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
        x.lambdaControllers = {"QXA", "QX2"};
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
        x.service = SecondGenerationServiceValues();
        return x;
    }();
    return e;
}

} // namespace vx
