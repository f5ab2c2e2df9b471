// Start-up and exit of the main window: the state the program starts in, and what the exit keeps.
#include "MainFixture.h"

#include <algorithm>

#include "chart/Chart.h"
#include "support/LinkedSimDevice.h"
#include "support/MainTimersRun.h"

namespace vx::test {
namespace {

using StartupTest = MainTest;

TEST_F(StartupTest, WithoutSettingsFileTheDefaultsHold) {
    m.Form_Load();
    EXPECT_EQ(p.link.identity().DeviceType, "QX3");
    EXPECT_EQ(p.link.SavedPort, 0);
    EXPECT_EQ(p.link.CurrentPort, 0);
    EXPECT_TRUE(p.link.FirstSearch);
    EXPECT_EQ(p.chart.TimeBaseSamples, 1000);
    EXPECT_EQ(p.chart.ViewStart, 0);
    EXPECT_EQ(p.chart.ViewEnd, 1000);
    EXPECT_EQ(p.chart.ZoomEnd, 1000);
    EXPECT_DOUBLE_EQ(p.shared.StoichRatio, 14.57);
    EXPECT_EQ(p.shared.SetupFilePath, "Default.VXP");
    EXPECT_EQ(p.chart.DataFile.path(), "default.DA1");
    EXPECT_EQ(m.Panel(4).text(), "User level : Expert");
    EXPECT_EQ(m.window.caption(), "Vexilo_Monitor 3.05");
    EXPECT_EQ(p.shared.CanChannelCount, 4);
    EXPECT_TRUE(p.hyper.WlogRunning);
    EXPECT_TRUE(p.link.Running);
}

TEST_F(StartupTest, TimersServiceWindowAndTraceAtTheEndOfStartUp) {
    m.Form_Load();
    EXPECT_TRUE(m.Timer1.isEnabled());
    EXPECT_TRUE(m.Timer_SearchPort.isEnabled());
    EXPECT_EQ(m.Timer_SearchPort.interval(), 50); // the first port is tried at once
    EXPECT_FALSE(m.Timer2.isEnabled());
    // Loaded before the level was applied, which hid it again.
    EXPECT_TRUE(p.hyper.loaded);
    EXPECT_FALSE(p.hyper.isVisible());
    // Applying the level started recording without a question: nothing was recorded or opened yet.
    EXPECT_TRUE(p.chart.Recording);
    EXPECT_FALSE(p.chart.DataNotSaved);
    EXPECT_TRUE(tp.prompter.asked.empty());
    EXPECT_TRUE(m.OptionChOscillo[1].value());
    EXPECT_FALSE(p.shared.SetupOpen);
    // The layout ran for the start-up size and asks the next tick to redraw every display.
    EXPECT_TRUE(m.RefreshAll);
    EXPECT_NEAR(m.outerWidthPx, 1200, 0.5);
}

TEST_F(StartupTest, SavedTimeBaseSetsTheView) {
    writeSettings({"[Tbase]:50s"});
    m.Form_Load();
    EXPECT_EQ(m.TimeBase.text(), "50s");
    EXPECT_EQ(p.chart.TimeBaseSamples, 2500);
    EXPECT_EQ(p.chart.ViewEnd, 2500);
}

TEST_F(StartupTest, RememberedDisplayDressesThePanelBeforeAnyDeviceAnswers) {
    writeSettings({"[Last Module]:KMV"});
    m.Form_Load();
    EXPECT_EQ(p.link.identity().DeviceType, "KMV");
    EXPECT_EQ(m.DisplayLabel[0].caption(), "V Richness (mV)");
    EXPECT_EQ(m.SearchPort.caption(), "Search Display");
    EXPECT_EQ(p.shared.CanChannelCount, 5);
}

TEST_F(StartupTest, SavedPortIsTriedFirst) {
    writeSettings({"[COM]: 5"});
    m.Form_Load();
    EXPECT_EQ(p.link.SavedPort, 5);
    EXPECT_EQ(p.link.CurrentPort, 5);
}

TEST_F(StartupTest, SettingsAreReadFromTheProgramFolderWhateverTheCurrentFolder) {
    writeSettings({"[COM]: 5"});
    std::filesystem::path elsewhere = std::filesystem::path(folder) / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ASSERT_TRUE(SaveFileAtomic((elsewhere / "QXA_Monitor.ini").string(), "[COM]: 9\r\n").ok);
    std::filesystem::current_path(elsewhere);
    m.Form_Load();
    EXPECT_EQ(p.link.SavedPort, 5);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder))
        << "the program folder is the current folder from start-up on";
}

TEST_F(StartupTest, ExitWithUnsavedSamplesAnsweredNoStillWritesSettingsAndClosesThePort) {
    m.Form_Load();
    openPort(3);
    p.link.CurrentPort = 3;
    p.chart.DataNotSaved = true;
    tp.prompter.script = {MsgAnswer::No};
    m.Form_Unload();
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "Data not saved. Do you want save them?");
    EXPECT_EQ(tp.prompter.asked[0].title, "Save Data");
    EXPECT_EQ(tp.prompter.asked[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(p.shared.MsgBoxAnswer, "7");
    EXPECT_TRUE(tp.files.saved.empty());
    EXPECT_FALSE(tp.port.isOpen());
    EXPECT_FALSE(p.hyper.loaded);
    auto lines = readSettings();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[COM]: 3");
}

// Quitting at Master with the setup window open beside the main window and edited: its question is
// answered while the port is still open and before the settings are written, so a setup saved there as
// a new file is the one the settings name; the port the exit closed is never said to be disconnected.
TEST_F(StartupTest, ExitAnswersTheSetupWindowsQuestionBeforeTheSettingsAndThePort) {
    m.Form_Load();
    openPort(3);
    p.link.CurrentPort = 3;
    p.shared.UserLevel = 4;
    m.ApplyUserLevel();
    tp.prompter.script = {MsgAnswer::No}; // no last setup file loaded
    m.MenuSetup_Click();
    ASSERT_TRUE(p.setup.loaded);
    p.setup.BaudRateList.setListIndex(2);
    ASSERT_TRUE(p.shared.SetupModified);
    p.chart.DataNotSaved = true;

    tp.prompter.asked.clear();
    tp.prompter.script = {MsgAnswer::No, MsgAnswer::Yes};
    const std::string saved = (std::filesystem::path(folder) / "new.VXP").string();
    tp.files.saveAnswers = {saved};
    bool portOpenAtTheQuestion = false;
    bool settingsWrittenBefore = true;
    tp.prompter.whileOpen = [&] {
        if (tp.prompter.asked.back().title != "Setup message")
            return;
        portOpenAtTheQuestion = tp.port.isOpen();
        settingsWrittenBefore = std::filesystem::exists(settingsPath());
        // The link goes on sending behind the question.
        EmptyRing(p);
        p.link.TxOn = true;
        SendCommand(p, 3);
    };
    m.Form_Unload();
    EXPECT_TRUE(m.unloaded());
    ASSERT_EQ(tp.prompter.asked.size(), 2u);
    EXPECT_EQ(tp.prompter.asked[0].title, "Save Data");
    EXPECT_EQ(tp.prompter.asked[1].text, "Data not save. Do you want to save them?");
    EXPECT_TRUE(portOpenAtTheQuestion);
    EXPECT_FALSE(settingsWrittenBefore);
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(p.setup.loaded);
    EXPECT_FALSE(tp.port.isOpen());
    const auto lines = readSettings();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[VXP]:" + saved), lines.end());

    // What the link still sends after the exit finds the port the program closed: no box.
    tp.prompter.whileOpen = nullptr;
    EmptyRing(p);
    p.link.TxOn = true;
    SendCommand(p, 4);
    EXPECT_EQ(tp.prompter.asked.size(), 2u);
}

TEST_F(StartupTest, ExitLandsInTheProgramFolderWhateverTheCurrentFolder) {
    m.Form_Load();
    std::filesystem::create_directory(std::filesystem::path(folder) / "elsewhere");
    std::filesystem::current_path(std::filesystem::path(folder) / "elsewhere");
    m.Form_Unload();
    EXPECT_FALSE(readSettings().empty());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "elsewhere" / "QXA_Monitor.ini"));
    // The exit steps run once, however the window closes.
    m.Form_Unload();
    EXPECT_TRUE(tp.prompter.asked.empty());
}

// The port the program means to open again outlives the exit, open or not at that moment: the next
// start tries it first and opens it again after "No device found", so a device plugged in later links
// with no click. Both programs write the settings file.
TEST_F(StartupTest, TheExitKeepsThePortTheProgramMeansToOpenAgain) {
    struct Case {
        const char* name;
        const Edition& (*edition)();
        bool unplug; // else: the device never answers, and the port is let go
    };
    const Case cases[] = {
        {"let go, third generation", ThirdGenerationEdition, false},
        {"let go, second generation", SecondGenerationEdition, false},
        {"unplugged, third generation", ThirdGenerationEdition, true},
        {"unplugged, second generation", SecondGenerationEdition, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings({"[COM]: 1"});
        TestProgram t(c.edition());
        Program& q = t.program;
        q.shared.AppPath = folder;
        q.svc.windows = &host;
        LinkedSimDevice sim(t);
        sim.device.setDeviceCode(c.edition().mainController);
        sim.device.silent = !c.unplug;
        MainTimersRun run(t, sim);
        q.main.Form_Load();
        if (c.unplug) {
            ASSERT_TRUE(run.Run(5000, [&] { return q.link.LinkUp; }));
            t.port.detach(1);
            t.port.hangUp();
            t.deferred.runAll();
            ASSERT_EQ(AskedTexts(t.prompter), std::vector<std::string>{"COM port disconnected"});
        } else {
            ASSERT_TRUE(run.Run(10000, [&] { return !t.prompter.asked.empty() && !t.port.isOpen(); }))
                << "the saved port was not opened again and let go";
            ASSERT_EQ(AskedTexts(t.prompter), std::vector<std::string>{"No device found"});
        }
        ASSERT_FALSE(t.port.isOpen());
        q.main.Form_Unload();
        const std::vector<std::string> lines = readSettings();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "[COM]: 1");

        TestProgram next(c.edition());
        next.program.shared.AppPath = folder;
        next.program.main.LoadSettings();
        EXPECT_EQ(next.program.link.SavedPort, 1);
    }
}

} // namespace
} // namespace vx::test
