// The setup window's widgets mirror the form model, a user's typing marks the field as changed, and
// closing the window runs the form's unload.
#include <filesystem>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "forms/FieldBindingView.h"
#include "setup/VexiSetupView.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// Returns the first descendant of type W whose shown text equals text, comparing currentText for
// combo boxes and text otherwise. Returns nullptr when none matches, since findChildren searches
// recursively.
template <typename W> W* FindShowing(QWidget& root, const QString& text) {
    for (W* w : root.findChildren<W*>()) {
        // if constexpr compiles each branch only for its own type, which is needed because
        // QComboBox has no text member.
        if constexpr (std::is_same_v<W, QLineEdit>) {
            if (w->text() == text)
                return w;
        } else if constexpr (std::is_same_v<W, QComboBox>) {
            if (w->currentText() == text)
                return w;
        } else {
            if (w->text() == text)
                return w;
        }
    }
    return nullptr;
}

// The view is built after Form_Load, so it starts from the loaded model. It lives in a block so
// the model can be checked after the view is destroyed.
TEST(VexiSetupViewTest, WidgetsMirrorTheSetupWindowAndEditsMarkTheirField) {
    test::TestProgram tp;
    Program& p = tp.program;
    p.link.device.ChooseType("QX3");
    for (int k = 1; k <= 13; ++k)
        ParseChannelLine(p, k, DefaultChannelLine(k));
    p.setup.Form_Load();
    {
        VexiSetupView view(p);
        EXPECT_EQ(view.windowTitle(), "SETUP");
        EXPECT_NE(FindShowing<QComboBox>(view, "No special protocol"), nullptr);
        EXPECT_NE(FindShowing<QComboBox>(view, "Quadrel sensor 16"), nullptr);

        QLineEdit* vout = FindShowing<QLineEdit>(view, "2500");
        ASSERT_NE(vout, nullptr);
        EXPECT_EQ(p.setup.Vout_NOT.backColour(), colours::White);
        // setText alone does not emit textEdited, so the signal is raised by hand and the key
        // handler is called as typing would. Together these mark Vout_NOT changed and set
        // SetupModified.
        vout->setText("25001"); // as the user types it
        emit vout->textEdited(vout->text());
        p.setup.Field_KeyPress(p.setup.Vout_NOT, '1');
        EXPECT_EQ(p.setup.Vout_NOT.text(), "25001");
        EXPECT_EQ(p.setup.Vout_NOT.backColour(), ChangedColour);
        EXPECT_TRUE(p.shared.SetupModified);

        // A model-side change must reach the widget as well, so the binding works both ways.
        p.setup.Vout_NOT.setText("42");
        EXPECT_EQ(vout->text(), "42");

        bool gridShown = false;
        for (QTableWidget* t : view.findChildren<QTableWidget*>())
            if (t->rowCount() == 11 && t->item(1, 1) && t->item(1, 1)->text() == "CAN1")
                gridShown = true;
        EXPECT_TRUE(gridShown);

        tp.prompter.asked.clear();
        // done(0) closes the dialog and runs the form's unload. Because a field was changed, the
        // unload asks exactly one save question.
        view.done(0);
        EXPECT_FALSE(p.setup.loaded);
        EXPECT_FALSE(p.shared.SetupOpen);
        ASSERT_EQ(tp.prompter.asked.size(), 1u); // the unsaved-changes question
    }
    // After the view's destruction, a caption change on the model must still succeed without
    // touching the freed widgets.
    p.setup.window.setCaption("after the view"); // no observer left behind
    EXPECT_EQ(p.setup.window.caption(), "after the view");
}

// The floating library list hands a double click on a file and Backspace on it to the window's
// handlers: the chosen row gets the file's channel, and Backspace deletes the chosen file.
TEST(VexiSetupViewTest, LibraryListDoubleClickLoadsAndBackspaceDeletes) {
    // AppPath points at a temporary folder whose lib directory holds two files: Boost.lib with a
    // full channel line and Spare.lib with only a name and ID.
    test::TempDir dir;
    test::TestProgram tp;
    Program& p = tp.program;
    p.shared.AppPath = dir.path();
    std::filesystem::create_directory(dir.file("lib"));
    ASSERT_TRUE(SaveFileAtomic(dir.file("lib/Boost.lib"),
                               "Boost;0x100; 1; 2; 1; 0; 0; 1; 0; 0; 5000;mV; 255;NO; 0\r\n"));
    ASSERT_TRUE(SaveFileAtomic(dir.file("lib/Spare.lib"), "Spare;0x101\r\n"));
    p.link.device.ChooseType("QX3");
    for (int k = 1; k <= 13; ++k)
        ParseChannelLine(p, k, DefaultChannelLine(k));
    p.setup.Form_Load();
    VexiSetupView view(p);
    // Row 3 is chosen before the list opens, so the double click loads Boost into channel row 3
    // and hides the list.
    p.setup.CurrentGridRow = 3;
    p.setup.SelFromLibrary_Click();
    QListWidget* list = view.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);

    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(p.config.ChannelTable[3].Name, "Boost");
    EXPECT_FALSE(p.setup.FileListLib.visible());

    // The list is opened again because the load hid it. Backspace on row 1 then removes Spare.lib
    // and leaves Boost.lib on disk.
    p.setup.SelFromLibrary_Click();
    list->setCurrentRow(1);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(list, &backspace);
    EXPECT_FALSE(std::filesystem::exists(dir.file("lib/Spare.lib")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("lib/Boost.lib")));
    view.done(0);
}

} // namespace
} // namespace vx
