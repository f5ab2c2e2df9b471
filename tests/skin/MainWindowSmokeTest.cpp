// Each edition's main window opens, runs its start-up, and closes with its exit, headless.
#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>

#include "main/MainView.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

struct EditionCase {
    const Edition& (*edition)();
    const char* name;
};

class MainWindowSmoke : public ::testing::TestWithParam<EditionCase> {};

TEST_P(MainWindowSmoke, OpensAndCloses) {
    test::TempDir folder;
    // The current folder is a temporary one for the whole test and is restored after the program
    // is gone, so anything the program writes relative to it lands there.
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    {
        test::TestProgram t(GetParam().edition());
        t.program.shared.AppPath = folder.path();
        // Any box raised without a scripted answer is answered No, so start-up and exit go on
        // unattended.
        t.prompter.defaultAnswer = MsgAnswer::No;
        {
            MainView window(t.program);
            t.program.main.Form_Load();
            window.show();
            // Lets the show be handled before visibility and title are checked.
            QApplication::processEvents();
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(window.windowTitle().isEmpty());
            // Closing the window runs the program's exit; events are processed again so the close
            // takes effect.
            window.close();
            QApplication::processEvents();
            EXPECT_FALSE(window.isVisible());
        }
        // Checked once the window's scope has ended and the view is destroyed.
        EXPECT_TRUE(t.program.main.unloaded());
    }
    std::filesystem::current_path(previous);
}

INSTANTIATE_TEST_SUITE_P(Editions, MainWindowSmoke,
                         ::testing::Values(EditionCase{&ThirdGenerationEdition, "VozizuzI3"},
                                           EditionCase{&SecondGenerationEdition, "Monitor"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx
