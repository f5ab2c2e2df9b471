// The second-generation parameter map: the same shape as the third generation's, another layout.
#include "edition2/SecondGenerationMap.h"

namespace vx {

namespace {

using namespace DeviceBit;

// The five device bits OR-ed into one mask, which SecondGenerationMap hands to the table together
// with the rows.
constexpr unsigned kSecondGeneration = QX2 | QXA | KMV | KRB | GRV;

// Each row gives a parameter's address and byte count, and most rows abut: the CAN bit timing at
// 0x10 takes 3 bytes, 0x10 to 0x12, so the CAN options sit at 0x13, and the five identifiers run 4
// bytes apart from 0x14 to 0x24. No fixed row covers 0x0E and 0x0F, 0x2B, or 0x48 to 0x77, the
// span between the service probe time (0x44 to 0x47) and the heater RPM threshold.
std::vector<ParameterInfo> SecondGenerationRows() {
    std::vector<ParameterInfo> m = {
        // Serial number, hardware and firmware versions; the first-generation controller keeps five
        // bytes here, the versions as version × 10.
        {Param::IdentityBlock, 0, 0x04, 6, false, None, All, "Identity"},
        {Param::UserLevel, 0, 0x0A, 1, false, All, All, "User level"},
        {Param::DisplayBrightness, 0, 0x0B, 1, false, None, KMV, "Display brightness"},
        {Param::DisplayQuantity, 0, 0x0C, 1, false, None, KMV, "Display quantity"},
        {Param::DisplayFuelType, 0, 0x0D, 1, false, None, KMV, "Display fuel type"},
        {Param::CanBitRate, 0, 0x10, 3, false, All, All, "CAN bit timing"},
        {Param::CanOptions, 0, 0x13, 1, false, All, All, "CAN options"},
        {Param::TransmitId1, 0, 0x14, 4, false, All, CanDevices, "Transmit identifier 1"},
        {Param::TransmitId2, 0, 0x18, 4, false, All, CanDevices, "Transmit identifier 2"},
        {Param::TransmitId3, 0, 0x1C, 4, false, All, CanDevices, "Transmit identifier 3"},
        {Param::SensorId, 0, 0x20, 4, false, All, CanDevices, "ECU sensor identifier"},
        {Param::EcuId, 0, 0x24, 4, false, All, CanDevices, "ECU message identifier"},
        // The display keeps its thresholds SeuilG and SIteration where the controllers keep the gains.
        {Param::TpropGain, 0, 0x28, 1, false, All, All, "Tprop gain (SeuilG)"},
        {Param::SeuilD, 0, 0x29, 1, false, KMV, KMV, "SeuilD"},
        {Param::TintGain, 0, 0x2A, 1, false, All, All, "Tint gain (SIteration)"},
        {Param::StoichRatio, 0, 0x2C, 2, false, All, All, "Stoichiometric ratio"},
        {Param::Filter, 0, 0x2E, 1, false, All, All, "Richness filter"},
        {Param::EcuProtocol, 0, 0x2F, 1, false, All, All, "ECU protocol"},
        {Param::VoutInvalid, 0, 0x30, 2, false, NotDisplay, NotDisplay, "Output on invalid measurement"},
        {Param::VoutProbeOut, 0, 0x32, 2, false, NotDisplay, NotDisplay, "Output on probe out of order"},
        {Param::VgndOffset, 0, 0x34, 2, false, All, All, "Vgnd offset"},
        {Param::VsOffset, 0, 0x36, 2, false, All, All, "Vs offset"},
        {Param::VddAdjust, 0, 0x38, 2, false, All, All, "VDD adjust"},
        {Param::RichInvalid, 0, 0x3A, 2, false, NotDisplay, NotDisplay, "Richness on invalid measurement"},
        {Param::RichProbeOut, 0, 0x3C, 2, false, All, NotDisplay, "Richness on probe out of order"},
        {Param::Watchdog, 0, 0x3E, 1, false, All, None, "Watchdog counter"},
        {Param::ProbeTimeSetup, 0, 0x40, 4, false, None, All, "Probe used time (setup)"},
        {Param::ProbeTimeService, 0, 0x44, 4, false, All, All, "Probe used time (service)"},
        {Param::HeaterRpm, 0, 0x78, 2, false, NotDisplay, NotDisplay, "Heater RPM threshold"},
        {Param::HeaterTimeout, 0, 0x7A, 1, false, NotDisplay, NotDisplay, "Heater timeout"},
        {Param::HeaterFlags, 0, 0x7B, 1, false, NotDisplay, NotDisplay, "Heater flags"},
    };
    // The channel rows go after the fixed ones, so they come last in the vector the table is built
    // from.
    AppendChannelRows(m);
    return m;
}

} // namespace

// Callers may keep the returned reference, since the table lives until the program ends.
const ParameterTable& SecondGenerationMap() {
    // Built on the first call only, with an initialisation the language makes thread-safe; every
    // later call returns the same table, so the rows above are assembled once per run.
    static const ParameterTable map(kSecondGeneration, SecondGenerationRows());
    return map;
}

} // namespace vx
