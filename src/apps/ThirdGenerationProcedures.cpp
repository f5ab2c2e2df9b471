// The third-generation program's procedures: the subsystems' own, behind the edition interface.
#include "apps/EditionProcedures.h"
#include "apps/Program.h"
#include "config/Config.h"
#include "config/ConfigRW.h"
#include "link/Link.h"
#include "link/ReceivedRecord.h"
#include "service/HyperUser.h"

namespace vx {

namespace {

class ThirdGeneration final : public EditionProcedures {
public:
    bool ControlByte(Program& p, std::uint8_t byte) const override { return LinkControlByte(p, byte); }
    void ApplyIdentification(Program& p, const ReceivedRecord& r) const override {
        vx::ApplyIdentification(p, r);
    }
    bool ApplyControllerLiveData(Program& p, const ReceivedRecord& r) const override {
        if (p.link.identity().DeviceType != "QX3")
            return false;
        ApplyControllerSlowValues(p, r, SlowValueScale{}); // 12-bit converter, duty cycle in percent
        ApplyCanChannelsAndFrameTest(p, r, false);
        return true;
    }
    void ApplyParameterValue(Program& p, int& address, double& value, int replyBytes) const override {
        vx::ApplyParameterValue(p, address, value, replyBytes);
    }
    void RequestIdentityParameters(Program& p) const override {
        RequestParameter(p, 0x10, 1);
        if (p.hyper.isVisible())
            for (auto [address, count] :
                 {std::pair{0x34, 2}, {0x36, 1}, {0x37, 1}, {0x28, 2}, {0x2A, 2}, {0x38, 2}})
                RequestParameter(p, address, count);
    }

    void ReadConfiguration(Program& p, bool readAll) const override { vx::ReadConfiguration(p, readAll); }
    void WriteConfiguration(Program& p, bool writeAll) const override { vx::WriteConfiguration(p, writeAll); }
    void ReadCfg_Selection_Click(Program& p) const override {
        SendStopStream(p);
        vx::ReadConfiguration(p, false);
        if (p.link.Running)
            SendStartStream(p);
    }
    void ReadCfgCAN_Click(Program& p) const override {
        SendStopStream(p);
        vx::ReadConfiguration(p, true);
        if (p.link.Running)
            SendStartStream(p);
    }
    // The writes ask before the stream stops, so that a refused write sends the device nothing at all.
    void WriteCfg_selection_Click(Program& p) const override {
        if (!p.setup.BeginWrite())
            return;
        SendStopStream(p);
        vx::WriteConfiguration(p, false);
        if (p.link.Running)
            SendStartStream(p);
    }
    void WriteCfgCAN_Click(Program& p) const override {
        if (!p.setup.BeginWrite())
            return;
        SendStopStream(p);
        // The configuration and the tables are one sequence: when the ring cannot take all of it (and
        // the stream's restart after it), none of it is queued and the user is told once. A table the
        // window's read did not fill stays out and is named with the fields left out, in one box.
        const bool table = TableHeld(p);
        const int after = TableWriteRecordCount(p) + (p.link.Running ? 1 : 0);
        if (vx::WriteConfiguration(p, true, after, !table) && table)
            p.setup.WriteVout_Click();
        if (p.link.Running)
            SendStartStream(p);
    }
    std::optional<std::string> BitRateBytes(const std::string& listText) const override {
        static const char* const rates[] = {"1Mb", "500k", "250k", "125k"};
        for (int k = 0; k < 4; ++k)
            if (listText == rates[k])
                return std::string(1, static_cast<char>(k));
        return std::nullopt;
    }
    std::string EcuMakerBitRateBytes() const override { return std::string(1, '\0'); }
    std::string BasicLevelBitRateBytes(const std::string&) const override { return std::string(1, '\0'); }
    void Send2_Click(Program& p) const override { WriteIdentityThirdGeneration(p); }
    void DesignSetupWindow(VexiSetup&) const override {}
    void LayOutSetupForDevice(Program& p) const override { p.setup.LayOutForDevice(); }
    const SetupFileFormat& SetupFile() const override { return ThirdGenerationSetupFile(); }
    void ReadEditionSetting(Program&, const std::string&) const override {}
    std::vector<std::string> EditionSettingLines(const Program&) const override { return {}; }
};

} // namespace

const EditionProcedures& ThirdGenerationProcedures() {
    static const ThirdGeneration procedures;
    return procedures;
}

} // namespace vx
