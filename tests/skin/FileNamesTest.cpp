// Folder and file names beyond ASCII, in both programs, with the program folder itself so named: the
// real dialogs hand the core the file system's bytes; files land under the names typed;
// captions show the names; the settings file remembers the paths byte for byte and gives them back.
#include <filesystem>
#include <gtest/gtest.h>

#include "apps/Program.h"
#include "base/TextFile.h"
#include "platform/DialogsView.h"
#include "platform/InProcessPort.h"
#include "setup/SetupFixture.h"
#include "support/FileContent.h"
#include "support/FileDialogUser.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A program whose file dialogs are the real ones.
struct DialogProgram {
    explicit DialogProgram(const Edition& edition)
        : program(edition, Services{port, prompter, files, colours, clock, deferred}) {
        files.useOwnDialog = true;
    }
    InProcessPort port;
    test::ScriptedPrompter prompter;
    QtFileDialogs files;
    test::ScriptedColours colours;
    test::FixedClock clock;
    HeldCalls deferred;
    Program program;
};

struct EditionCase {
    const Edition& (*edition)();
    const char* deviceType;
    const char* name;
};

class FileNames : public ::testing::TestWithParam<EditionCase> {};

TEST_P(FileNames, SurviveTheDialogsCaptionsAndSettings) {
    test::TempDir root;
    // é, ü, Cyrillic and a CJK character, in the program folder, the data folder and the file names.
    const std::string app = root.file("vexilo-\u00e9\u6f22");
    const std::string data = root.file("donn\u00e9es-\u00fcber-\u041f\u0440\u0438");
    ASSERT_TRUE(fs::create_directories(app + "/lib"));
    ASSERT_TRUE(fs::create_directory(data));
    const std::string dataShown = root.path() + "/donn\xE9"
                                                "es-\xFC"
                                                "ber-???";

    DialogProgram d(GetParam().edition());
    Program& p = d.program;
    p.shared.AppPath = app;
    test::OpenSetupWindow(p, GetParam().deviceType, 4);
    d.prompter.asked.clear();

    // Setup file: Save as from a blank start folder, with a full path typed; then Open it again.
    const std::string setup = data + "/r\u00e9sum\u00e9.VXP";
    {
        test::FileDialogUser user({QString::fromUtf8(data + "/r\u00e9sum\u00e9")});
        EXPECT_EQ(p.setup.Save_as_Click(), SaveOutcome::Saved);
    }
    EXPECT_TRUE(fs::is_regular_file(setup));
    EXPECT_FALSE(fs::exists(data + "/r\xE9sum\xE9.VXP"));
    p.shared.SetupDir = data;
    {
        test::FileDialogUser user({QString::fromUtf8("r\u00e9sum\u00e9.VXP")});
        p.setup.Open_Click();
        EXPECT_EQ(user.folders, std::vector<std::string>{data});
    }
    EXPECT_EQ(p.shared.SetupFilePath, setup);
    EXPECT_EQ(p.shared.SetupDir, data);
    EXPECT_EQ(p.setup.window.caption(), "SETUP (" + dataShown + "/r\xE9sum\xE9.VXP)");

    // Table file: the dialog starts in the library folder under the program folder.
    {
        test::FileDialogUser user({QString::fromUtf8("\u6f22")});
        p.setup.SaveMapFile_Click();
        EXPECT_EQ(user.folders, std::vector<std::string>{app + "/lib"});
    }
    EXPECT_TRUE(fs::is_regular_file(app + "/lib/\u6f22.TAB"));

    // Data file: Save As in the data folder, then Open of what was saved.
    const std::string recording = data + "/mesure-\u6f22.DA1";
    p.shared.DataDir = data;
    {
        test::FileDialogUser user({QString::fromUtf8("mesure-\u6f22")});
        p.main.DataSaveAs_Click();
        EXPECT_EQ(user.folders, std::vector<std::string>{data});
    }
    EXPECT_TRUE(fs::is_regular_file(recording));
    EXPECT_EQ(p.chart.DataFile.path(), recording);
    EXPECT_EQ(p.main.window.caption(), " (" + dataShown + "/mesure-?.DA1)");
    EXPECT_TRUE(d.prompter.asked.empty());

    // The settings file in the program folder keeps the paths as the file system's bytes.
    p.main.SaveSettings();
    std::optional<std::string> settings = ReadFileBytes(app + "/QXA_Monitor.ini");
    ASSERT_TRUE(settings);
    for (const std::string& line :
         {"[DIRSETUP]:" + data, "[DIRDATA]:" + data, "[DTA]:" + recording, "[VXP]:" + setup})
        EXPECT_NE(settings->find(line + "\r\n"), std::string::npos) << line;

    DialogProgram next(GetParam().edition());
    next.program.shared.AppPath = app;
    next.program.main.LoadSettings();
    EXPECT_EQ(next.program.shared.SetupDir, data);
    EXPECT_EQ(next.program.shared.DataDir, data);
    EXPECT_EQ(next.program.shared.SetupFilePath, setup);
}

INSTANTIATE_TEST_SUITE_P(Editions, FileNames,
                         ::testing::Values(EditionCase{&ThirdGenerationEdition, "QX3", "VozizuzI3"},
                                           EditionCase{&SecondGenerationEdition, "QX2", "Monitor"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx
