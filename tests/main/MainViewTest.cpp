// The main window's widgets mirror the Main form model.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include "forms/FieldBindingView.h"
#include "main/MainView.h"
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
