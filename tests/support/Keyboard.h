// The widget that has the keyboard, for skin tests that type as a user does.
#pragma once

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace vx::test {

// The widget that takes the user's next key; a test that expects one fails when nothing has it.
inline QWidget* Keyboard() {
    QWidget* w = QApplication::focusWidget();
    EXPECT_NE(w, nullptr) << "nothing has the keyboard";
    return w;
}

} // namespace vx::test
