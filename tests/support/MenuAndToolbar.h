// A window's menu bar and toolbar clicked as a user clicks them, with real mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include "forms/FieldBindingView.h"
#include "forms/Fields.h"

namespace vx::test {

// The toolbar's button at `button`, counted from 1; null when there is no toolbar.
inline QWidget* ToolbarButton(const QToolBar* bar, int button) {
    return bar ? bar->widgetForAction(bar->actions().at(button - 1)) : nullptr;
}

inline void ClickToolbarButton(const QToolBar* bar, int button) {
    QWidget* b = ToolbarButton(bar, button);
    ASSERT_NE(b, nullptr) << "toolbar button " << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Opens the File menu with a click on the menu bar and clicks its item.
inline void ChooseFromFileMenu(QMenuBar* bar, const MenuItem& item) {
    ASSERT_NE(bar, nullptr);
    QAction* file = bar->actions().at(0);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    ASSERT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
    for (QAction* a : menu->actions())
        if (a->text() == ToQt(item.caption())) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no item " << item.caption();
}

} // namespace vx::test
