// The main window's widgets mirror the Main form model.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "base/TextFile.h"
#include "chart/Chart.h"
#include "config/ParameterMap.h"
#include "forms/FieldBindingView.h"
#include "forms/TextFitView.h"
#include "link/Link.h"
#include "main/AboutView.h"
#include "main/MainView.h"
#include "platform/DialogsView.h"
#include "support/FileContent.h"
#include "support/LinkedSimDevice.h"
#include "support/Replug.h"
#include "support/SkinFonts.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx::test {
namespace {

TEST(MainViewTest, MirrorsItsForm) {
    TempDir folder; // the exit writes the settings file into the program folder
    TestProgram tp;
    Program& p = tp.program;
    p.shared.AppPath = folder.path();
    Main& m = p.main;
    MainView view(p);
    EXPECT_EQ(p.svc.windows, &view.host());
    m.Form_Load();
    view.show();
    QApplication::processEvents();

    EXPECT_EQ(view.windowTitle(), "Vexilo_Monitor 3.05");
    EXPECT_EQ(view.panelWidget(4)->text(), "User level : Expert");
    EXPECT_EQ(view.captionWidget(5)->text(), QString::fromUtf8("Probe T (\xC2\xBA"
                                                               "C)"));
    EXPECT_FALSE(view.panelWidget(7)->text().isEmpty()) << "the date";

    // The layout ran for the window's size and the widgets sit where the form put them.
    EXPECT_EQ(view.displayWidget(4)->geometry(),
              QRect(m.Display[4].left(), m.Display[4].top(), m.Display[4].width(), m.Display[4].height()));
    EXPECT_EQ(view.displayWidget(17)->isHidden(), !m.Display[17].visible());

    m.DisplayLabel[3].setCaption("O2 test");
    EXPECT_EQ(view.captionWidget(3)->text(), "O2 test");

    // A bigger window widens the large displays.
    int before = m.Display[0].width();
    view.resize(view.width() + 200, view.height());
    QApplication::processEvents();
    EXPECT_GT(m.Display[0].width(), before);
    EXPECT_EQ(view.displayWidget(0)->width(), m.Display[0].width());

    // The exit runs once when the window closes.
    view.close();
    EXPECT_TRUE(m.unloaded());
}

TEST(MainViewTest, ToolbarTimeBaseAndStatusBarAreReadable) {
    TempDir folder;
    TestProgram tp;
    Program& p = tp.program;
    p.shared.AppPath = folder.path();
    MainView view(p);
    p.main.Form_Load();
    view.show();
    QApplication::processEvents();

    // Every toolbar button ends before the time base list that lies over the toolbar.
    QComboBox* timeBase = view.timeBaseWidget();
    ASSERT_NE(timeBase, nullptr);
    QToolBar* bar = view.toolbar();
    ASSERT_NE(bar, nullptr);
    for (QAction* a : bar->actions()) {
        QWidget* button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        QRect r(button->mapTo(view.client(), QPoint(0, 0)), button->size());
        EXPECT_LE(r.right(), timeBase->geometry().left()) << a->toolTip().toStdString();
    }
    // The list's design text shows whole, from its start.
    QLineEdit* edit = timeBase->lineEdit();
    EXPECT_EQ(edit->text(), "TimeBase");
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->contentsRect().width());
    p.main.TimeBase.setText("500s");
    EXPECT_EQ(edit->cursorPosition(), 0);

    // The date and time panels show their whole text over whatever lies beneath the status bar.
    for (int n : {7, 8}) {
        QLabel* panel = view.panelWidget(n);
        EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()))
            << panel->text().toStdString();
        EXPECT_TRUE(panel->parentWidget()->autoFillBackground());
    }
}

// Every text of the main window, as a user sees it: no text runs past the room its control gives it,
// and a caption's text ends before the cursor value box laid over it.
void ExpectEveryTextWhole(MainView& view, Main& m, const std::string& when) {
    auto fits = [&](QWidget* w, const QString& text, QSize room, const char* what) {
        if (!w || w->isHidden() || text.isEmpty())
            return;
        QFontMetrics fm(w->font());
        EXPECT_LE(fm.horizontalAdvance(text), room.width())
            << what << " \"" << text.toStdString() << "\" " << when;
        if (room.height() > 0) {
            EXPECT_LE(fm.height(), room.height()) << what << " \"" << text.toStdString() << "\" " << when;
        }
    };
    for (int k = 0; k < 18; ++k) {
        QWidget* d = view.displayWidget(k);
        fits(d, ToQt(m.Display[static_cast<size_t>(k)].drawnText()), d->size(), "display");
    }
    for (int i = 0; i < 18; ++i) {
        const Picture& lamp = i < 9 ? m.Alarme_DiagVert[static_cast<size_t>(i)]
                                    : m.Alarme_DiagRouge[static_cast<size_t>(i - 9)];
        fits(view.lampWidget(i), ToQt(lamp.drawnText()), QSize(view.lampWidget(i)->width(), 0), "lamp");
    }
    for (int k = 0; k < 10; ++k)
        fits(view.cursorValueWidget(k), view.cursorValueWidget(k)->text(),
             TextRoom(view.cursorValueWidget(k)), "cursor value");
    for (int k = 0; k < 18; ++k) {
        QLabel* cap = view.captionWidget(k);
        QSize room = TextRoom(cap);
        QLabel* cur = k <= 4 ? view.cursorValueWidget(k) : k >= 13 ? view.cursorValueWidget(k - 8) : nullptr;
        if (cur && !cur->isHidden())
            room.setWidth(std::min(room.width(), cur->x() - cap->x()));
        if (m.Combo_Channel.visible() && k >= 10 && k <= 12)
            continue; // the display's quick-setting lists lie over these captions
        fits(cap, cap->text(), QSize(room.width(), 0), "caption");
    }
    for (int n = 1; n <= 8; ++n)
        fits(view.panelWidget(n), view.panelWidget(n)->text(),
             QSize(TextRoom(view.panelWidget(n)).width(), 0), "status panel");
    // The panels sit side by side inside the bar, and the bar inside the window.
    for (int n = 1; n < 8; ++n)
        EXPECT_LT(view.panelWidget(n)->geometry().right(), view.panelWidget(n + 1)->geometry().left())
            << "panels " << n << " and " << n + 1 << " " << when;
    QWidget* bar = view.panelWidget(8)->parentWidget();
    EXPECT_LE(view.panelWidget(8)->geometry().right(), bar->width()) << when;
    EXPECT_LE(bar->geometry().right(), view.client()->width()) << when;
    for (QPushButton* b : view.client()->findChildren<QPushButton*>())
        fits(b, b->text(), TextRoom(b), "button");
    for (QComboBox* c : view.client()->findChildren<QComboBox*>())
        fits(c, c->currentText(), TextRoom(c), "list");
    QLineEdit* edit = view.timeBaseWidget()->lineEdit();
    fits(edit, edit->text(), QSize(edit->contentsRect().width(), 0), "time base");
}

TEST(MainViewTest, EveryTextIsWholeUnderTheDefaultAndAWiderFont) {
    // The wider font really is half as wide again.
    QFont normal(QString::fromLatin1(kTestFace), 9), wide = normal;
    wide.setStretch(150);
    EXPECT_GE(QFontMetrics(wide).horizontalAdvance("TimeBase 14.57") * 10,
              QFontMetrics(normal).horizontalAdvance("TimeBase 14.57") * 14);
    for (int stretch : {100, 150}) {
        UseTestFace(stretch);
        for (const char* device : {"QX3", "KMV", "GRV"}) {
            TempDir folder;
            TestProgram tp;
            Program& p = tp.program;
            p.shared.AppPath = folder.path();
            Main& m = p.main;
            MainView view(p);
            m.Form_Load();
            // The program's ticks would draw the displays and lamps again with what they hold (" 0", the
            // lamps' short names): the texts judged are the longest ones, set here.
            m.Timer1.stop();
            m.Timer2.stop();
            m.Timer_SearchPort.stop();
            view.show();
            p.link.device.ChooseType(device);
            m.ConfigurePanelForDevice();
            p.shared.StoichRatio = 14.57;
            m.UpdateAfLabel();
            // The longest texts the program shows there.
            m.Panel(3).setText("Vexilo V3  S/N: 65535   HW: 1. 0   FW: 3. 5 ");
            m.Panel(6).setText("Data memory used : 100%");
            m.Panel(5).setText(" 1234h  59mn  59s");
            for (size_t k = 0; k < 18; ++k)
                m.Display[k].redraw(k < 4 ? " 14.57" : "-32768", colours::White);
            for (Label& v : m.ValCurseur)
                v.setCaption(" 400465");
            for (size_t i = 0; i < 9; ++i) {
                m.Alarme_DiagVert[i].redraw("Short Circuit", colours::Black);
                m.Alarme_DiagRouge[i].redraw("Short Circuit", colours::Black);
            }
            m.Alarme_DiagRouge[0].setVisible(true);
            QApplication::processEvents();
            EXPECT_EQ(m.Display[17].drawnText(), "-32768");
            EXPECT_EQ(m.Alarme_DiagVert[8].drawnText(), "Short Circuit");
            const std::string at = std::string(device) + " at stretch " + std::to_string(stretch);
            ExpectEveryTextWhole(view, m, at + ", start-up size");
            view.resize(800, 600);
            QApplication::processEvents();
            EXPECT_EQ(view.width(), 800);
            ExpectEveryTextWhole(view, m, at + ", 800x600");
            view.close();
        }
    }
    UseTestFace(100);
}

TEST(MainViewTest, AboutBoxShowsItsNewestLineWhole) {
    for (int stretch : {100, 150}) {
        UseTestFace(stretch);
        TestProgram tp;
        tp.program.main.F_About.Form_Load();
        AboutView about(tp.program.main.F_About);
        about.show();
        QApplication::processEvents();
        QTextEdit* notes = about.notes();
        const QString newest = notes->toPlainText().split(QLatin1Char('\n')).first();
        EXPECT_TRUE(newest.startsWith("V3.05"));
        const int margin = static_cast<int>(std::ceil(2 * notes->document()->documentMargin()));
        EXPECT_LE(notes->fontMetrics().horizontalAdvance(newest) + margin, notes->viewport()->width())
            << "stretch " << stretch;
        about.close();
    }
    UseTestFace(100);
}

// A program with samples not saved, its window shown.
struct RecordedProgram {
    explicit RecordedProgram(const std::string& folder, Prompter* realBoxes = nullptr)
        : tp(ThirdGenerationEdition(), realBoxes) {
        p.shared.AppPath = folder;
        p.main.Form_Load();
        view.show();
        QApplication::processEvents();
        for (int k = 0; k < 3; ++k) {
            ++p.chart.SampleCount;
            AddSample(p);
        }
        StopRecording(p);
    }
    TestProgram tp;
    Program& p = tp.program;
    MainView view{p};
};

// "Save Data" answered Yes at the exit: a Save As that did not happen, cancelled or failed to write,
// keeps the program open with its samples, whether the close box or File > Exit closed it; a save done,
// and No, close it.
TEST(MainViewTest, ExitStaysOpenWhenTheSaveChosenDidNotHappen) {
    TempDir folder;
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        bool byMenu;
        bool closes;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, false, false},
        {"failed", "/proc/vexilo-kept.DA1", true, false},
        {"done", folder.file("kept.DA1"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedProgram r(folder.path());
        ASSERT_TRUE(r.p.chart.DataNotSaved);
        r.tp.prompter.script = {MsgAnswer::Yes};
        r.tp.files.saveAnswers = {c.chosen};
        if (c.byMenu) {
            auto* exit = r.view.findChild<QAction*>(QStringLiteral("Exit"));
            ASSERT_NE(exit, nullptr);
            exit->trigger();
        } else {
            r.view.close();
        }
        QApplication::processEvents();
        EXPECT_EQ(r.tp.prompter.asked.at(0).title, "Save Data");
        EXPECT_EQ(r.view.isVisible(), !c.closes);
        EXPECT_EQ(r.p.main.unloaded(), c.closes);
        EXPECT_EQ(r.p.chart.DataNotSaved, !c.closes);
        EXPECT_EQ(r.p.chart.SampleCount, 3);
        EXPECT_EQ(std::filesystem::exists(folder.file("QXA_Monitor.ini")), c.closes) << "settings written";
        if (c.closes)
            continue;
        // Asked again at the next close, No goes on with the exit and leaves the samples.
        r.tp.prompter.script = {MsgAnswer::No};
        r.view.close();
        EXPECT_FALSE(r.view.isVisible());
        EXPECT_TRUE(r.p.main.unloaded());
        std::filesystem::remove(folder.file("QXA_Monitor.ini"));
    }
    EXPECT_TRUE(std::filesystem::exists(folder.file("kept.DA1")));
}

// The real box of the exit's question: Esc leaves it open and the exit waiting; Yes then saves the
// recording and the program ends.
TEST(MainViewTest, EscAtTheExitsQuestionKeepsItOpenAndYesSaves) {
    TempDir folder;
    MessageBoxPrompter boxes;
    RecordedProgram r(folder.path(), &boxes);
    boxes.parent = &r.view;
    r.tp.files.saveAnswers = {folder.file("kept.DA1")};
    bool stillOpen = false;
    bool exitWaited = false;
    // Tied to the window: if no box opened, the call goes with the test.
    QTimer::singleShot(0, &r.view, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Data not saved. Do you want save them?");
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        QApplication::processEvents();
        stillOpen = box->isVisible();
        exitWaited = !r.p.main.unloaded() && r.view.isVisible();
        if (stillOpen)
            box->button(QMessageBox::Yes)->click();
    });
    r.view.close();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(exitWaited);
    EXPECT_TRUE(r.p.main.unloaded());
    EXPECT_FALSE(r.view.isVisible());
    const auto saved = ReadFileBytes(folder.file("kept.DA1"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(SplitLines(*saved).size(), 17u + 3u);
}

// At Master the device's level reply shows the service window. A box open when that happens, the
// "COM port disconnected" of a re-plug, stays the window on top that takes the keys: the service window
// it would otherwise lie under blocks every click while the box waits where nobody sees it.
TEST(MainViewTest, AWindowTheDeviceShowsNeverCoversAnOpenBox) {
    struct Case {
        const char* name;
        const Edition& (*edition)();
        const char* controller;
        Qt::Key key;
    };
    const Case cases[] = {
        {"third, Enter", ThirdGenerationEdition, "QX3", Qt::Key_Return},
        {"second, Esc", SecondGenerationEdition, "QX2", Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxPrompter boxes;
        TestProgram tp(c.edition(), &boxes);
        Program& p = tp.program;
        MainView view(p);
        boxes.parent = &view;
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        LinkedSimDevice linked(tp, [] { QApplication::processEvents(); });
        linked.device.setDeviceCode(c.controller);
        const ParameterInfo* level = linked.device.parameterMap().find(Param::UserLevel);
        ASSERT_NE(level, nullptr);
        linked.device.setConfigBytes(level->address, {4});
        p.shared.UserLevel = 4;
        ASSERT_TRUE(linked.Link());
        // The monitor tick would bring the closed service window back on the clock of a slow run; here
        // only the device's reply shows it.
        p.main.Timer1.stop();
        p.main.Timer2.stop();
        ASSERT_NE(view.host().window(WindowId::Service), nullptr);
        // The user closed the service window before the device was pulled out.
        view.host().window(WindowId::Service)->close();
        QApplication::processEvents();
        ASSERT_EQ(view.host().window(WindowId::Service), nullptr);

        QPointer<QMessageBox> box;
        bool serviceShown = false, boxActive = false, boxFocused = false, closedByKey = false;
        // Tied to the window: if no box opened, the call goes with the test.
        QTimer::singleShot(0, &view, [&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The device is back and reports its level, which shows the service window again.
            RequestParameter(p, level->address, 1);
            linked.Settle();
            QApplication::processEvents();
            QWidget* service = view.host().window(WindowId::Service);
            serviceShown = service && service->isVisible();
            boxActive = QApplication::activeWindow() == box;
            boxFocused = QApplication::focusWidget() && QApplication::focusWidget()->window() == box;
            // The key goes where the keyboard is.
            QWidget* keyboard =
                QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            if (keyboard)
                QTest::keyClick(keyboard, c.key);
            QApplication::processEvents();
            closedByKey = box && !box->isVisible();
            if (box && box->isVisible())
                box->done(0); // a fault: ends the box so that the test goes on
        });
        SayPortDisconnected(p);
        tp.deferred.runAll();
        EXPECT_TRUE(serviceShown);
        EXPECT_TRUE(boxActive) << "the box is not the active window";
        EXPECT_TRUE(boxFocused) << "the keyboard is not in the box";
        EXPECT_TRUE(closedByKey);
    }
}

// Opens the File menu with a click on the menu bar and clicks `item` where the menu shows it; a menu
// still open afterwards is closed with Esc. Returns whether the item's action could be chosen.
bool TryFileMenuItem(QMenuBar* bar, const MenuItem& item) {
    QAction* file = bar->actions().at(0);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    EXPECT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
    if (!menu)
        return false;
    bool offered = false;
    for (QAction* a : menu->actions())
        if (a->text() == ToQt(item.caption()) && a->isVisible()) {
            offered = a->isEnabled();
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        }
    if (menu->isVisible())
        QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    return offered;
}

// File > Vexilo, Kalto and GRV choose a device type for a program with no device. With a controller
// linked and streaming, none of them can be chosen from the real menu: the type, the panel and how the
// controller's live records are read stay what it said. Once its link has timed out, the second
// program offers them again; the third never shows them.
TEST(MainViewTest, OfflineDeviceChoicesAreClosedWhileADeviceIsLinked) {
    struct Case {
        const Edition& (*edition)();
        const char* controller;
    };
    for (const Case& c : {Case{ThirdGenerationEdition, "QX3"}, Case{SecondGenerationEdition, "QX2"}}) {
        TempDir folder;
        TestProgram t(c.edition());
        Program& p = t.program;
        SCOPED_TRACE(p.edition.programName);
        p.shared.AppPath = folder.path();
        MainView view(p);
        p.main.Form_Load();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        LinkedSimDevice linked(t);
        linked.device.setDeviceCode(c.controller);
        ASSERT_TRUE(linked.Link());
        Main& m = p.main;
        // The monitor tick runs with the device's clock only, never by the clock of a slow run.
        m.Timer1.stop();
        m.Timer2.stop();
        m.Boutton_Frame.click(); // live data on
        MonitorRun run(t);
        run.Run(linked.device, 1000);
        ASSERT_TRUE(linked.device.streaming());
        const bool offeredOffline = p.edition.offlineDeviceItems;

        for (const MenuItem* item : {&m.GRV_OffLine, &m.Kalto_OffLine, &m.Vexilo_OffLine}) {
            SCOPED_TRACE(item->caption());
            EXPECT_FALSE(TryFileMenuItem(view.menuBar(), *item));
            run.Run(linked.device, 200);
            EXPECT_EQ(p.link.identity().DeviceType, c.controller);
            EXPECT_EQ(m.DisplayLabel[0].caption(), "Vout (mV)");
            EXPECT_EQ(view.captionWidget(0)->text().toStdString(), "Vout (mV)");
            EXPECT_TRUE(m.Vexilo_OffLine.checked());
            EXPECT_FALSE(m.GRV_OffLine.checked());
            // The controller's output word, 2500 mV, read as the controller's: a drain tool's layout
            // would read it as 0.6.
            EXPECT_EQ(p.link.live.LiveVout, 2500);
            m.Timer1_Timer();
            EXPECT_EQ(m.Display[0].drawnText(), " 2500");
        }

        ASSERT_TRUE(run.Unplug(linked.device));
        EXPECT_EQ(m.Panel(2).text(), "Link OFF");
        EXPECT_EQ(TryFileMenuItem(view.menuBar(), m.GRV_OffLine), offeredOffline);
        EXPECT_EQ(p.link.identity().DeviceType, offeredOffline ? "GRV" : c.controller);
        EXPECT_EQ(m.DisplayLabel[0].caption(), offeredOffline ? "I pump" : "Vout (mV)");
        EXPECT_EQ(m.GRV_OffLine.checked(), offeredOffline);
    }
}

TEST(MainViewTest, MenusFollowTheirItems) {
    TestProgram tp;
    MainView view(tp.program);
    QStringList titles;
    for (QAction* a : view.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Tools", "&About"}));
    Main& m = tp.program.main;
    m.MenuSetup.setEnabled(false);
    QAction* setup = nullptr;
    for (QAction* a : view.menuBar()->actions()[1]->menu()->actions())
        if (a->text() == "&Setup")
            setup = a;
    ASSERT_NE(setup, nullptr);
    EXPECT_FALSE(setup->isEnabled());
}

} // namespace
} // namespace vx::test
