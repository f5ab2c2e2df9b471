// The stoichiometric ratio behind the live A/F is the linked device's, whatever the setup window holds:
// a window that holds another device's values (or no device's) keeps its own ratio for its field and
// its file until a read, and the live A/F, its caption, the chart and the recording follow the device.
// Both programs.
#include <gtest/gtest.h>

#include <string>

#include "config/ParameterMap.h"
#include "setup/SetupFile.h"
#include "support/LinkedSimDevice.h"
#include "support/Replug.h"

namespace vx::test {
namespace {

struct Program2 {
    const char* name;
    const Edition& (*edition)();
    const char* controller;
};
const Program2 kPrograms[] = {{"third generation", ThirdGenerationEdition, "QX3"},
                              {"second generation", SecondGenerationEdition, "QX2"}};

// A controller at level Master (so that the setup window stays open while another identifies), its
// ratio in hundredths, streaming richness 0.940.
void Controller(devsim::SimDevice& d, const char* code, std::uint16_t serial, std::uint32_t ratio) {
    d.setDeviceCode(code);
    d.setSerial(serial);
    d.setVersions(1, 0, 2, 7);
    d.setConfigBytes(d.parameterMap().find(Param::UserLevel)->address, {4});
    d.setConfigBytes(d.parameterMap().find(Param::StoichRatio)->address,
                     {static_cast<std::uint8_t>(ratio >> 8), static_cast<std::uint8_t>(ratio & 0xFF)});
    d.live().words = {2500, 940, 1064, 0};
}

// The port search finds the unit as at start-up, with live data wanted: the identification asks for
// the ratio and the stream.
void Search(TestProgram& t, devsim::SimDevice& device) {
    Main& m = t.program.main;
    m.Timer_SearchPort.setEnabled(true);
    for (int guard = 0; guard < 100 && m.Timer_SearchPort.isEnabled(); ++guard) {
        m.Timer_SearchPort.fire();
        device.advance(m.Timer_SearchPort.interval());
        t.port.pump();
    }
}

// The A/F display as the monitor tick shows it.
std::string AirFuel(Program& p) {
    p.main.Timer1_Timer();
    return p.main.Display[4].drawnText();
}

// The window's setup file line of the ratio.
std::string FileRatio(Program& p) {
    const std::string file = WriteSetupFile(p);
    const size_t at = file.find("[STOICHIO]:");
    return at == std::string::npos ? "(none)" : file.substr(at, file.find('\r', at) - at);
}

// Another unit plugged in behind the port of a setup window read from the first: the live A/F takes
// the new unit's ratio as soon as it answers, while the window's field and file keep the first unit's
// until Read all fills the window from the new one.
TEST(LinkedDeviceRatio, AnotherUnitUnderAnOpenSetupWindowGivesTheLiveAirFuelItsOwnRatio) {
    for (const Program2& c : kPrograms) {
        SCOPED_TRACE(c.name);
        TestProgram t(c.edition());
        Program& p = t.program;
        LinkedSimDevice linked(t);
        Controller(linked.device, c.controller, 1234, 1457);
        ASSERT_TRUE(linked.Link());
        p.main.Boutton_Frame.click();
        MonitorRun run(t);
        run.Run(linked.device, 1000);
        ASSERT_EQ(p.shared.UserLevel, 4);
        t.prompter.script = {MsgAnswer::No}; // "load last Setup file?": the window reads the unit
        p.setup.Form_Load();
        run.Run(linked.device, 3000);
        ASSERT_EQ(p.setup.W_Stoichio.text(), " 14.57");
        ASSERT_EQ(AirFuel(p), " 15.50");

        ASSERT_TRUE(run.Unplug(linked.device));
        devsim::SimDevice other(t.port, 1);
        Controller(other, c.controller, 5678, 980);
        ASSERT_TRUE(run.PlugIn(other));
        run.Run(other, 1000);
        ASSERT_TRUE(p.setup.loaded);
        EXPECT_TRUE(other.streaming());
        EXPECT_EQ(AirFuel(p), " 10.43") << "9.80 / 0.940";
        EXPECT_EQ(p.shared.StoichRatio, 9.8);
        EXPECT_EQ(p.main.DisplayLabel[4].caption(), "A/F (St: 9.8 )")
            << "the ratio the A/F is worked out with";
        // The window still shows, and would save, the setup it holds.
        EXPECT_EQ(p.setup.W_Stoichio.text(), " 14.57");
        EXPECT_EQ(FileRatio(p), "[STOICHIO]: 14.57");

        t.prompter.script = {MsgAnswer::No}; // the window's unsaved changes: not kept
        p.setup.ReadCfgCAN_Click();
        run.Run(other, 3000);
        EXPECT_EQ(p.setup.W_Stoichio.text(), " 9.8");
        EXPECT_EQ(FileRatio(p), "[STOICHIO]: 9.8");
        EXPECT_EQ(AirFuel(p), " 10.43");
    }
}

// The window opened before any device is linked holds no device's values. The unit plugged in then
// gives the live A/F its ratio while the window is open and after it is closed.
TEST(LinkedDeviceRatio, AUnitPluggedInUnderASetupWindowOpenedWithoutOneGivesItsRatio) {
    for (const Program2& c : kPrograms) {
        SCOPED_TRACE(c.name);
        TestProgram t(c.edition());
        Program& p = t.program;
        // Master before any device: otherwise the open window would keep the unit from linking.
        p.shared.UserLevel = 4;
        p.main.ApplyUserLevel();
        t.prompter.script = {MsgAnswer::No};
        p.setup.Form_Load();
        ASSERT_FALSE(p.setup.HoldsLinkedDevice());

        devsim::SimDevice unit(t.port, 1);
        Controller(unit, c.controller, 5678, 980);
        Search(t, unit);
        ASSERT_TRUE(p.link.LinkUp);
        MonitorRun run(t);
        run.Run(unit, 1000);
        EXPECT_TRUE(unit.streaming());
        EXPECT_EQ(AirFuel(p), " 10.43");
        EXPECT_EQ(p.main.DisplayLabel[4].caption(), "A/F (St: 9.8 )");
        EXPECT_EQ(p.setup.W_Stoichio.text(), "14.57") << "the window's design text, read from no device";

        t.prompter.script = {MsgAnswer::No};
        ASSERT_TRUE(p.setup.Form_Unload());
        run.Run(unit, 1000);
        EXPECT_EQ(AirFuel(p), " 10.43");
    }
}

} // namespace
} // namespace vx::test
