// The setup window driven as a user drives it, with real clicks on its widgets, and opened over a
// linked simulated device; with what the tests compare before and after a command: the channels and
// tables the program holds, the device's memories and the parameters written to it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "LinkedSetup.h"
#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "forms/FieldBindingView.h"
#include "setup/VexiSetupView.h"
#include "support/MenuAndToolbar.h"

namespace vx::test {

// --- Clicks ---

// The window's toolbar and its File menu, as support/MenuAndToolbar.h clicks them.
inline QWidget* ToolbarButton(const QWidget& window, int button) {
    return ToolbarButton(window.findChild<QToolBar*>(), button);
}
inline void ClickToolbarButton(const QWidget& window, int button) {
    ClickToolbarButton(window.findChild<QToolBar*>(), button);
}
inline void ChooseFromFileMenu(const QWidget& window, const MenuItem& item) {
    ChooseFromFileMenu(window.findChild<QMenuBar*>(), item);
}

// A click on the widget of that name, which must be there and enabled: a click on a disabled one
// would do nothing and the test would judge a command that never ran.
template <typename W = QPushButton> void ClickNamed(const QWidget& window, const char* name) {
    auto* w = window.findChild<W*>(QString::fromLatin1(name));
    ASSERT_TRUE(w && w->isEnabled()) << name;
    QTest::mouseClick(w, Qt::LeftButton);
}

// The widget bound to the named field; a test that expects one fails when the window has none.
template <typename W = QLineEdit> W* NamedChild(const QWidget& window, const char* name) {
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A click as the user's: the window scrolls the widget into view first.
inline void ClickInView(const QWidget& window, QWidget* w) {
    window.findChild<QScrollArea*>()->ensureWidgetVisible(w);
    QTest::mouseClick(w, Qt::LeftButton);
}

// A click on the table tab at `tab`, counted from 1.
inline void ClickTab(const QWidget& window, int tab) {
    auto* tabs = window.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab - 1).center());
}

inline void ClickCell(QTableWidget* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
    grid->scrollToItem(grid->item(row, col));
    QTest::mouseClick(grid->viewport(), button, Qt::NoModifier,
                      grid->visualItemRect(grid->item(row, col)).center());
}

// As a user's double click arrives: a click, then the second press as a double click, then its release.
inline void DoubleClick(QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
}
inline void DoubleClick(QWidget* w) {
    DoubleClick(w, w->rect().center());
}

// The item of that text chosen from a list as a user chooses it: a click opens the list's pop-up, the
// keys go to the item and Enter chooses it, even the item the list shows already.
inline void ChooseFromList(QComboBox* list, const QString& item) {
    ASSERT_TRUE(list && list->isEnabled() && list->isVisible());
    const int row = list->findText(item);
    ASSERT_GE(row, 0) << "no item " << item.toStdString();
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* popup = list->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); })) << "the list did not open";
    QTest::keyClick(popup, Qt::Key_Home);
    for (int k = 0; k < row; ++k)
        QTest::keyClick(popup, Qt::Key_Down);
    ASSERT_EQ(popup->currentIndex().row(), row);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); })) << "the list stayed open";
}

// An item's text as a menu shows it, without its accelerator and its shortcut: "&Paste\tCtrl+V" is
// "Paste".
inline QString PlainItemText(QString text) {
    return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// Clicks the item of the pop-up menu open now, waiting for the menu with a deadline only against a
// hang.
inline void ChooseFromPopup(const QString& item) {
    QMenu* menu = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
    ASSERT_TRUE(opened && QTest::qWaitForWindowExposed(menu)) << "no pop-up menu for " << item.toStdString();
    for (QAction* a : menu->actions())
        if (PlainItemText(a->text()) == PlainItemText(item)) {
            ASSERT_TRUE(a->isEnabled()) << item.toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no item " << item.toStdString();
    menu->close();
}

// A right click on a grid's cell, which opens the grid's pop-up menu, and the menu's item clicked.
inline void ChooseFromGridMenu(QTableWidget* grid, int row, int col, const MenuItem& item) {
    ClickCell(grid, row, col, Qt::RightButton);
    ChooseFromPopup(ToQt(item.caption()));
}

// --- The window over a linked device ---

// A program linked to a simulated device that answers as the steps of its clock go, the event loop
// let run at each step, and its setup window.
struct SetupWindowOnDevice {
    explicit SetupWindowOnDevice(const Edition& edition = ThirdGenerationEdition()) : t(edition) {}

    // Links to the device of `type` and loads the window (LinkAndLoadSetup), then shows it and waits
    // until it is active; the load's read is still on its way. False when the program did not link or
    // the window never became active.
    [[nodiscard]] bool Open(const char* type, const std::function<void(devsim::SimDevice&)>& prepare = {}) {
        if (!LinkAndLoadSetup(p, linked, type, prepare))
            return false;
        view.emplace(p);
        view->show();
        view->activateWindow();
        return QTest::qWaitForWindowActive(&*view);
    }
    // Open, and every reply of the load's read handled.
    [[nodiscard]] bool OpenRead(const char* type,
                                const std::function<void(devsim::SimDevice&)>& prepare = {}) {
        if (!Open(type, prepare))
            return false;
        linked.Settle();
        return true;
    }

    TestProgram t;
    Program& p = t.program;
    LinkedSimDevice linked{t, [] { QApplication::processEvents(); }};
    std::optional<VexiSetupView> view;
};

// --- What a command changed ---

// What the program holds of the channels and tables, one line each as the setup file keeps them:
// channels 1 to 12, the output table, the display's tables 1 to 5.
inline std::vector<std::string> HeldLines(const Program& p) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 12; ++k)
        lines.push_back(FormatChannelLine(p, k));
    lines.push_back(FormatVoutTableLine(p.config));
    for (int t = 1; t <= 5; ++t)
        lines.push_back(FormatConversionTableLine(p.config, t));
    return lines;
}

// The bytes of a device's configuration and program memories.
struct DeviceBytes {
    explicit DeviceBytes(const devsim::SimDevice& d)
        : config(d.configMemory().begin(), d.configMemory().end()), program(d.programMemory()) {}
    std::vector<std::uint8_t> config, program;
};

// How many parameter read requests are among the records the device took.
inline size_t ParameterReadsTaken(const devsim::SimDevice& device) {
    size_t reads = 0;
    for (const std::string& r : device.records())
        // ":00" count address "10": a read of the configuration memory.
        reads += r.size() > 9 && r.compare(1, 2, "00") == 0 && r.compare(7, 2, "10") == 0;
    return reads;
}

// The first configuration address of each parameter write among the records the device took from
// `from` on.
inline std::set<int> ParametersWritten(const devsim::SimDevice& device, size_t from) {
    std::set<int> written;
    const std::vector<std::string>& records = device.records();
    for (size_t k = from; k < records.size(); ++k) {
        const std::string& r = records[k];
        // ":LL00AA00..." with data: a write into the configuration memory.
        if (r.size() > 9 && r.compare(1, 2, "00") != 0 && r.compare(3, 2, "00") == 0 &&
            r.compare(7, 2, "00") == 0)
            written.insert(std::stoi(r.substr(5, 2), nullptr, 16));
    }
    return written;
}

} // namespace vx::test
