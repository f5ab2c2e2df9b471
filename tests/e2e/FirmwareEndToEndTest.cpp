// A firmware upload across the real serial path: the program finds the simulated device on its
// pseudo-terminal, restarts it into its boot loader and sends a small firmware file at the loader's
// pace; the loader's answer, or its silence, decides the message the window shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/DevsimRun.h"
#include "link/Codec.h"
#include "support/Pty.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

// Finding the device, then a silent loader waited out for 250 pump ticks of 10 ms.
constexpr int kDeadlineMs = 15000;

// A firmware image of `records` data lines at 0x0800 and the end record.
std::string WriteImage(const TempDir& dir, int records, const std::string& extension = "QX3") {
    const std::string path = dir.file("fw." + extension);
    std::ofstream out(path, std::ios::binary);
    out << ":020000040000FA\r\n:020050000C00A2\r\n";
    for (int k = 0; k < records; ++k) {
        std::string line = ":10" + HexWordOf(0x0800 + 16 * k) + "00";
        for (int i = 0; i < 16; ++i)
            line += HexByteOf((k + i) % 256);
        out << line << RecordChecksum(line) << "\r\n";
    }
    out << ":00000001FF\r\n";
    return path;
}

struct FirmwareRun {
    explicit FirmwareRun(std::vector<std::string> simArgs)
        : deadline(kDeadlineMs), sim(std::move(simArgs), deadline) {}
    QDeadlineTimer deadline;
    DevsimProcess sim;
    TempDir dir;
};

// Links the program to the simulator, opens the firmware window, chooses the file and presses Load.
// The pump then runs on its own timer in the event loop until it stops.
void UploadUntilThePumpStops(FirmwareRun& run, SearchingProgram& s, const std::string& loaderVersion = " 1.1",
                             const std::string& extension = "QX3") {
    Program& program = s.program;
    ASSERT_TRUE(s.Search(run.deadline) && program.link.LinkUp) << "the program did not find the simulator";
    // The version request goes out once the device is ready for a record.
    ASSERT_TRUE(s.Settle(run.deadline));

    Load_Firmware& f = program.firmware;
    TimerBindingView pump(f.Timer1);
    program.main.Firmware_Click();
    ASSERT_TRUE(f.loaded);
    // The boot-loader version request has been answered.
    ASSERT_TRUE(RunUntil(run.deadline,
                         [&] { return f.StatusBar1.text() == "BootLoader Version : " + loaderVersion; }))
        << "status: " << f.StatusBar1.text();
    s.files.openAnswers.push_back(WriteImage(run.dir, 40, extension));
    f.BoutonFile.click();
    s.prompter.asked.clear(); // the newer boot loader in the file is mentioned
    ASSERT_TRUE(f.BoutonLoad.enabled());
    f.BoutonLoad.click();
    ASSERT_TRUE(f.pumping());
    EXPECT_TRUE(RunUntil(run.deadline, [&] { return !f.pumping(); }))
        << "no result; progress " << f.ProgressBar1.value() << ", status " << f.StatusBar1.text();
}

TEST(FirmwareEndToEnd, AnUploadToTheSimulatedBootLoaderIsReportedDone) {
    FirmwareRun run({});
    ASSERT_EQ(run.sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    ScopedPortTable ports(run.sim.path().c_str());
    SearchingProgram s;
    UploadUntilThePumpStops(run, s);
    ASSERT_EQ(s.prompter.asked.size(), 1u);
    EXPECT_EQ(s.prompter.asked[0].text, "Firmware successful updated. Remember to reload lookup table. ");
    EXPECT_EQ(s.prompter.asked[0].title, "Update report");
    EXPECT_EQ(s.program.firmware.ProgressBar1.value(), 100);
}

// After an update to success the device is unplugged, the window closed and the device plugged in
// again behind the same port path: Search searches from COM1 and finds it, and the status panels say so.
TEST(FirmwareEndToEnd, SearchFindsTheDeviceRepluggedAfterAnUpdate) {
    FirmwareRun run({});
    ASSERT_EQ(run.sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    const std::string port = run.dir.file("ttyVexilo");
    ASSERT_TRUE(PointPortAt(port, run.sim.path()));
    ScopedPortTable ports(port.c_str());
    SearchingProgram s;
    UploadUntilThePumpStops(run, s);
    ASSERT_EQ(s.prompter.asked.size(), 1u);
    ASSERT_EQ(s.main.Panel(3).text(), "BOOT Mode");

    ASSERT_TRUE(UnplugPort(port));
    run.sim.stop();
    ASSERT_TRUE(RunUntil(run.deadline, [&] { return !s.program.svc.port.isOpen(); }));
    ASSERT_TRUE(s.program.firmware.Form_Unload());
    DevsimProcess replugged({"--serial", "22"}, run.deadline);
    ASSERT_TRUE(PointPortAt(port, replugged.path()));

    s.main.SearchPort.click();
    EXPECT_TRUE(s.Search(run.deadline));
    EXPECT_TRUE(s.program.link.LinkUp && s.program.link.identity().DeviceSerial == 22)
        << "panel 1: \"" << s.main.Panel(1).text() << "\", panel 3: \"" << s.main.Panel(3).text() << "\"";
    EXPECT_TRUE(s.program.svc.port.isOpen());
    EXPECT_EQ(s.main.Panel(1).text(), "COM: 1");
    EXPECT_EQ(s.main.Panel(3).text().rfind("Vexilo V3  S/N: 22 ", 0), 0u) << s.main.Panel(3).text();
}

TEST(FirmwareEndToEnd, ABootLoaderThatFallsSilentEndsInTheTimeOut) {
    FirmwareRun run({"--loader-stall-after", "5"});
    ASSERT_EQ(run.sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    ScopedPortTable ports(run.sim.path().c_str());
    SearchingProgram s;
    UploadUntilThePumpStops(run, s);
    ASSERT_EQ(s.prompter.asked.size(), 1u);
    EXPECT_EQ(
        s.prompter.asked[0].text,
        "Link with device have failed or errors was found during upload. Reset the device and try again");
    EXPECT_EQ(s.prompter.asked[0].title, "Error");
    EXPECT_TRUE(s.main.Timer1.isEnabled()) << "the refresh tick runs again";
}

TEST(FirmwareEndToEnd, ALoaderErrorMidUploadIsReportedWithItsCode) {
    FirmwareRun run({"--loader-error-after", "10", "--loader-error", "CC"});
    ASSERT_EQ(run.sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
    ScopedPortTable ports(run.sim.path().c_str());
    SearchingProgram s;
    UploadUntilThePumpStops(run, s);
    ASSERT_EQ(s.prompter.asked.size(), 1u);
    EXPECT_EQ(s.prompter.asked[0].text, "Upload aborted. Unconnect communication cable and reset the device "
                                        "before try again. Error Code= 204");
}

// The second-generation program and the older boot loader of a QX2: from version 1.3 on the loader
// checks the end record and confirms; up to 1.2 it is sent no end record and answers nothing, so the
// window only shows the bar full.
TEST(FirmwareEndToEnd, SecondGenerationUploadToAQx2EndsAsItsBootLoaderVersionSays) {
    for (const char* version : {"13", "11"}) {
        SCOPED_TRACE(std::string("boot loader ") + version);
        FirmwareRun run({"--code", "QX2", "--bootloader-version", version});
        ASSERT_EQ(run.sim.path().rfind("/dev/", 0), 0u) << "the simulator printed no terminal path";
        ScopedPortTable ports(run.sim.path().c_str());
        SearchingProgram s(SecondGenerationEdition());
        const bool checksTheSum = std::string(version) == "13";
        UploadUntilThePumpStops(run, s, checksTheSum ? " 1.3" : " 1.1", "QX2");
        Load_Firmware& f = s.program.firmware;
        EXPECT_EQ(f.ProgressBar1.value(), 100);
        if (!checksTheSum) {
            EXPECT_TRUE(s.prompter.asked.empty()) << s.prompter.asked[0].text;
            continue;
        }
        ASSERT_EQ(s.prompter.asked.size(), 1u);
        EXPECT_EQ(s.prompter.asked[0].text, "Firmware successful updated. Remember to reload lookup table. ");
        EXPECT_EQ(s.prompter.asked[0].title, "Update report");
        // Closing asks the device who it is: it answers from its new firmware.
        s.program.link.device.ChooseType("");
        EXPECT_TRUE(RunUntil(run.deadline, [&] { return f.Form_Unload(); }));
        EXPECT_TRUE(RunUntil(run.deadline, [&] { return s.program.link.identity().DeviceType == "QX2"; }))
            << "the device did not answer after its update";
    }
}

} // namespace
} // namespace vx::test
