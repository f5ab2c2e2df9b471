// At Master the setup window stays open beside the main window. The main window's data-file commands
// (the exit's save, Save, Save As, Open, the save the recording start offers) change only the data's
// saved state: the setup window still asks about its own edits when it closes, and a Yes there keeps
// them in a setup file. The second program opens the setup window modally at every level; the one data
// save that reaches it there is the recording start's, set off by the device's level report.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "base/TextFile.h"
#include "chart/Chart.h"
#include "config/Tables.h"
#include "forms/FieldBindingView.h"
#include "main/MainView.h"
#include "support/FileContent.h"
#include "support/LinkedSimDevice.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx::test {
namespace {

const char kSetupQuestion[] = "Data not save. Do you want to save them?";

// The action of the main window's menu `menu` that shows `item`.
QAction* MenuAction(MainView& view, const MenuItem& menu, const MenuItem& item) {
    for (QAction* top : view.menuBar()->actions())
        if (top->menu() && top->text() == ToQt(menu.caption()))
            for (QAction* a : top->menu()->actions())
                if (a->text() == ToQt(item.caption()))
                    return a;
    ADD_FAILURE() << "no menu item " << item.caption();
    return nullptr;
}

// A click on the main window's toolbar button with this key.
void ClickToolbarButton(MainView& view, Main& m, const std::string& key) {
    const ToolbarButton* button = m.ToolbarKey(key);
    ASSERT_NE(button, nullptr) << key;
    for (QAction* a : view.toolbar()->actions())
        if (a->toolTip() == ToQt(button->tooltip())) {
            ASSERT_TRUE(a->isEnabled()) << key;
            QTest::mouseClick(view.toolbar()->widgetForAction(a), Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no toolbar button " << key;
}

bool ShownAsChanged(const QLineEdit& field) {
    return field.palette().color(QPalette::Base) == ToQColor(ChangedColour);
}

// Clicks into the setup window's "Vout on invalid measurement" and types 2222 over what it shows, then
// Enter.
QLineEdit* Type2222IntoVoutNot(QWidget& setup) {
    auto* vout = setup.findChild<QLineEdit*>(QStringLiteral("Vout_NOT"));
    EXPECT_NE(vout, nullptr);
    if (!vout)
        return nullptr;
    QTest::mouseClick(vout, Qt::LeftButton);
    QTest::keyClick(vout, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(vout, QStringLiteral("2222"));
    QTest::keyClick(vout, Qt::Key_Return);
    EXPECT_EQ(vout->text(), QStringLiteral("2222"));
    EXPECT_TRUE(ShownAsChanged(*vout));
    return vout;
}

bool Asked(const TestProgram& tp, const std::string& text) {
    for (const MessageRequest& r : tp.prompter.asked)
        if (r.text == text)
            return true;
    return false;
}

// The third program at Master with a few samples recorded and not saved, the recording stopped, and
// the setup window open beside the main window with 2222 typed into "Vout on invalid measurement".
struct MasterWithSetupEdited {
    explicit MasterWithSetupEdited(const TempDir& folder) {
        p.shared.AppPath = folder.path();
        p.shared.DataDir = folder.path();
        m.Form_Load();
        view.show();
        // Each step here is the test's own: no port search, watchdog or poll between them.
        m.Timer1.stop();
        m.Timer2.stop();
        m.Timer_SearchPort.stop();
        p.shared.UserLevel = 4;
        m.ApplyUserLevel();
        for (int k = 0; k < 3; ++k) {
            ++p.chart.SampleCount;
            AddSample(p);
        }
        ClickToolbarButton(view, m, "Stop_Record");
        EXPECT_FALSE(p.chart.Recording);
        EXPECT_TRUE(p.chart.DataNotSaved);

        tp.prompter.script = {MsgAnswer::No}; // no last setup file
        MenuAction(view, m.MenuTools, m.MenuSetup)->trigger();
        setup = view.host().window(WindowId::Setup);
        EXPECT_NE(setup, nullptr);
        if (!setup)
            return;
        EXPECT_FALSE(setup->isModal());
        setup->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(setup));
        vout = Type2222IntoVoutNot(*setup);
        tp.prompter.asked.clear();
    }

    bool asked(const std::string& text) const { return Asked(tp, text); }

    TestProgram tp;
    Program& p = tp.program;
    Main& m = p.main;
    MainView view{p};
    QPointer<QWidget> setup;
    QPointer<QLineEdit> vout;
};

// The setup file's "Vout on invalid measurement" line, or nothing when there is no file.
std::optional<std::string> VoutLine(const std::string& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    for (const std::string& line : SplitLines(*bytes))
        if (line.rfind("[VOUTDEF]:", 0) == 0)
            return line;
    return std::string();
}

TEST(SetupEditsBesideDataCommands, TheSetupWindowStillAsksAndKeepsItsEdit) {
    struct Case {
        const char* name;
        // Runs the data command with its own questions and dialogs answered.
        std::function<void(MasterWithSetupEdited&, const TempDir&)> command;
        bool exits;
    };
    const Case cases[] = {
        {"File > Exit, Yes at the data question and a file",
         [](MasterWithSetupEdited& w, const TempDir& folder) {
             w.tp.prompter.script = {MsgAnswer::Yes, MsgAnswer::Yes};
             w.tp.files.saveAnswers = {folder.file("rec3.DA1"), folder.file("kept.VXP")};
             MenuAction(w.view, w.m.MenuFile, w.m.Exit)->trigger();
             EXPECT_TRUE(std::filesystem::exists(folder.file("rec3.DA1")));
         },
         true},
        {"File > Save",
         [](MasterWithSetupEdited& w, const TempDir& folder) {
             w.tp.files.saveAnswers = {folder.file("rec3.DA1")};
             MenuAction(w.view, w.m.MenuFile, w.m.DataSave)->trigger();
             EXPECT_EQ(w.p.chart.DataFile.path(), folder.file("rec3.DA1"));
         },
         false},
        {"File > Save As",
         [](MasterWithSetupEdited& w, const TempDir& folder) {
             w.tp.files.saveAnswers = {folder.file("rec3.DA1")};
             MenuAction(w.view, w.m.MenuFile, w.m.DataSaveAs)->trigger();
             EXPECT_EQ(w.p.chart.DataFile.path(), folder.file("rec3.DA1"));
         },
         false},
        {"File > Open, No at the data question",
         [](MasterWithSetupEdited& w, const TempDir& folder) {
             ASSERT_TRUE(SaveFileAtomic(folder.file("earlier.DA1"), FormatDataFile(w.p)));
             w.tp.prompter.script = {MsgAnswer::No};
             w.tp.files.openAnswers = {folder.file("earlier.DA1")};
             MenuAction(w.view, w.m.MenuFile, w.m.DataOpen)->trigger();
             EXPECT_EQ(w.p.chart.DataFile.path(), folder.file("earlier.DA1"));
             EXPECT_TRUE(w.p.chart.DataFileOpened);
         },
         false},
        {"Start Record, Yes at the recording question and a file",
         [](MasterWithSetupEdited& w, const TempDir& folder) {
             w.tp.prompter.script = {MsgAnswer::Yes};
             w.tp.files.saveAnswers = {folder.file("rec3.DA1")};
             ClickToolbarButton(w.view, w.m, "Start_Record");
             EXPECT_TRUE(w.asked("Data not saved. Do you want to save data?"));
             EXPECT_TRUE(std::filesystem::exists(folder.file("rec3.DA1")));
             EXPECT_TRUE(w.p.chart.Recording);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        MasterWithSetupEdited w(folder);
        ASSERT_NE(w.vout, nullptr);

        c.command(w, folder);
        QApplication::processEvents();
        EXPECT_FALSE(w.p.chart.DataNotSaved);
        if (!c.exits) {
            // The setup window is still open with its edit, and its close box asks about it.
            ASSERT_TRUE(w.setup && w.setup->isVisible());
            EXPECT_EQ(w.vout->text(), QStringLiteral("2222"));
            EXPECT_TRUE(ShownAsChanged(*w.vout));
            EXPECT_FALSE(w.asked(kSetupQuestion));
            w.tp.prompter.script = {MsgAnswer::Yes};
            w.tp.files.saveAnswers = {folder.file("kept.VXP")};
            w.setup->close();
            QApplication::processEvents();
            EXPECT_FALSE(w.setup && w.setup->isVisible());
        }
        EXPECT_TRUE(w.asked(kSetupQuestion));
        EXPECT_FALSE(w.p.setup.loaded);
        EXPECT_EQ(VoutLine(folder.file("kept.VXP")), "[VOUTDEF]:2222");
        EXPECT_EQ(w.p.main.unloaded(), c.exits);
        EXPECT_EQ(w.view.isVisible(), !c.exits);
        if (!c.exits) {
            w.tp.prompter.script.clear();
            w.view.close();
            EXPECT_TRUE(w.p.main.unloaded());
        }
    }
}

// The second program at Master, linked to a controller, its recording stopped with samples not saved.
// The setup window opens modally; behind it the link is lost and found again, and the level the device
// reports starts the recording, whose question (asked once that report is handled) is answered Yes with
// a file. The setup window's close box
// still asks about the 2222 typed in it.
TEST(SetupEditsBesideDataCommands, SecondProgramsModalSetupKeepsItsEditThroughTheRecordingStartsSave) {
    TempDir folder;
    TestProgram tp(SecondGenerationEdition());
    Program& p = tp.program;
    Main& m = p.main;
    LinkedSimDevice linked(tp);
    linked.device.setDeviceCode("QX2");
    p.shared.AppPath = folder.path();
    p.shared.DataDir = folder.path();
    MainView view(p);
    m.Form_Load();
    view.show();
    ASSERT_TRUE(linked.Link());
    // Each tick here is the test's own: the watchdog runs when the test says.
    m.Timer1.stop();
    m.Timer2.stop();
    m.Timer_SearchPort.stop();
    p.shared.UserLevel = 4;
    m.ApplyUserLevel();
    linked.Settle();
    ASSERT_TRUE(p.chart.Recording);
    for (int k = 0; k < 3; ++k) {
        ++p.chart.SampleCount;
        AddSample(p);
    }
    ClickToolbarButton(view, m, "Stop_Record");
    ASSERT_FALSE(p.chart.Recording);

    bool modal = false;
    bool dataQuestionAsked = false;
    bool editShownAfterIt = false;
    QTimer::singleShot(0, [&] {
        QWidget* setup = view.host().window(WindowId::Setup);
        modal = setup && setup == QApplication::activeModalWidget();
        if (!modal)
            return;
        linked.Settle(); // the load's read
        QLineEdit* vout = Type2222IntoVoutNot(*setup);
        if (!vout) {
            setup->close();
            return;
        }
        tp.prompter.asked.clear();

        // The device falls silent until the watchdog drops the link, then answers its identify and the
        // level read that comes with it.
        linked.device.silent = true;
        for (int tick = 0; tick < 10 && p.link.LinkUp; ++tick) {
            m.Timer1_Timer();
            linked.Step(330);
        }
        linked.device.silent = false;
        tp.prompter.script = {MsgAnswer::Yes};
        tp.files.saveAnswers = {folder.file("rec2.DA1")};
        for (int tick = 0; tick < 4 && !p.link.LinkUp; ++tick) {
            m.Timer1_Timer();
            linked.Settle();
        }
        // The recording start asks once the level reply has been handled, from the event loop.
        tp.deferred.runAll();
        dataQuestionAsked = Asked(tp, "Data not saved. Do you want to save data?");
        editShownAfterIt = vout->text() == QStringLiteral("2222") && ShownAsChanged(*vout);

        tp.prompter.script = {MsgAnswer::Yes};
        tp.files.saveAnswers = {folder.file("kept.VXP")};
        setup->close();
    });
    MenuAction(view, m.MenuTools, m.MenuSetup)->trigger();

    EXPECT_TRUE(modal);
    EXPECT_TRUE(p.link.LinkUp);
    EXPECT_TRUE(dataQuestionAsked);
    EXPECT_TRUE(std::filesystem::exists(folder.file("rec2.DA1")));
    EXPECT_TRUE(p.chart.Recording);
    EXPECT_TRUE(editShownAfterIt);
    EXPECT_TRUE(Asked(tp, kSetupQuestion));
    EXPECT_FALSE(p.setup.loaded);
    EXPECT_EQ(VoutLine(folder.file("kept.VXP")), "[VOUTDEF]:2222");
    tp.prompter.script.clear();
    view.close();
}

} // namespace
} // namespace vx::test
