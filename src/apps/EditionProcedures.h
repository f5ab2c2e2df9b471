// The procedures that differ between the two programs, as one interface. The third-generation
// versions are the subsystems' own procedures; the second-generation ones live in src/edition2/.
// Each program's edition points at one implementation, chosen once in main().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setup/SetupFile.h"

namespace vx {

class Program;
class VexiSetup;
struct ReceivedRecord;

class EditionProcedures {
public:
    virtual ~EditionProcedures() = default;

    // --- receiver ---
    // A single byte from the device outside a record: true when it is one of this edition's control
    // bytes and has been handled.
    virtual bool ControlByte(Program& p, std::uint8_t byte) const = 0;
    // The identification record.
    virtual void ApplyIdentification(Program& p, const ReceivedRecord& record) const = 0;
    // The lambda controller's part of a live-data record (slow values, CAN channels, lost-frame
    // test); false when the linked device is none of this edition's lambda controllers.
    virtual bool ApplyControllerLiveData(Program& p, const ReceivedRecord& record) const = 0;
    // One parameter value reply: the low byte of its address, its value (both of which the decoder
    // may change in place) and how many data bytes it carried.
    virtual void ApplyParameterValue(Program& p, int& address, double& value, int replyBytes) const = 0;
    // The parameter requests that follow every identification request.
    virtual void RequestIdentityParameters(Program& p) const = 0;

    // --- configuration read and write, and the setup window's buttons ---
    virtual void ReadConfiguration(Program& p, bool readAll) const = 0;
    virtual void WriteConfiguration(Program& p, bool writeAll) const = 0;
    virtual void ReadCfg_Selection_Click(Program& p) const = 0;
    virtual void ReadCfgCAN_Click(Program& p) const = 0;
    virtual void WriteCfg_selection_Click(Program& p) const = 0;
    virtual void WriteCfgCAN_Click(Program& p) const = 0;
    // The bit-rate parameter's bytes for the bit-rate list's text; nothing for a text naming no rate.
    virtual std::optional<std::string> BitRateBytes(const std::string& listText) const = 0;
    // The bit rate the ECU maker's configuration always uses.
    virtual std::string EcuMakerBitRateBytes() const = 0;
    // The bit rate sent at the basic level with the sensor identifier, under the ECU maker's
    // configuration.
    virtual std::string BasicLevelBitRateBytes(const std::string& listText) const = 0;

    // --- service window ---
    // "Send HW SW S/N": writes the identity kept in the program to the device.
    virtual void Send2_Click(Program& p) const = 0;

    // --- the setup window ---
    // Where this program's window differs from the design: the controls it lacks and their places.
    // Runs at the end of each return to the design state, with the controls' handlers quiet.
    virtual void DesignSetupWindow(VexiSetup& s) const = 0;
    // The load's layout per device type and user level.
    virtual void LayOutSetupForDevice(Program& p) const = 0;

    // --- files ---
    // The setup file's lines.
    virtual const SetupFileFormat& SetupFile() const = 0;
    // The settings reader's test of this program's own key, run on each line after "[VXP]:".
    virtual void ReadEditionSetting(Program& p, const std::string& line) const = 0;
    // This program's own settings lines, written after "[VXP]:".
    virtual std::vector<std::string> EditionSettingLines(const Program& p) const = 0;
};

// Today's procedures, those of the third-generation program.
const EditionProcedures& ThirdGenerationProcedures();

} // namespace vx
