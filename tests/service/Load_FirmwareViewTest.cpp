// The firmware window's widgets mirror its form, a running upload keeps the window open, and every
// text stays whole under a larger font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <fstream>

#include "forms/FieldBindingView.h"
#include "service/Load_FirmwareView.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// Port peer that ignores every program line sent to it, so port 1 can be attached and opened with
// no device behind it.
struct Peer : PortPeer {
    void fromProgram(const std::string&) override {}
};

// Returns the first push button under root whose text matches exactly, or null, which is why
// callers assert non-null before clicking.
QPushButton* ButtonNamed(QWidget& root, const QString& text) {
    for (QPushButton* b : root.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

class Load_FirmwareViewTest : public ::testing::Test {
protected:
    // The peer is attached before the port is opened. The firmware file is written and closed when
    // the constructor ends, so the File button can read it whole.
    Load_FirmwareViewTest() {
        t.port.attach(1, peer);
        t.port.open(1);
        std::ofstream out(dir.file("fw.QX3"), std::ios::binary);
        out << ":020000040000FA\r\n:10000000000102030405060708090A0B0C0D0E0F78\r\n:00000001FF\r\n";
    }
    test::TestProgram t;
    Peer peer;
    test::TempDir dir;
};

TEST_F(Load_FirmwareViewTest, WidgetsMirrorTheFormAndButtonsRunItsHandlers) {
    Load_Firmware& f = t.program.firmware;
    // The form is loaded before the view is built, so the view starts from the form's initial
    // state.
    f.Form_Load();
    Load_FirmwareView view(t.program, f);
    EXPECT_EQ(view.windowTitle(), "Update Firmware");
    QPushButton* file = ButtonNamed(view, "File");
    QPushButton* load = ButtonNamed(view, "Load");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(load, nullptr);
    ASSERT_NE(ButtonNamed(view, "Cancel"), nullptr);
    // Load stays disabled until a file has been chosen.
    EXPECT_FALSE(load->isEnabled());
    QComboBox* ports = view.findChild<QComboBox*>();
    ASSERT_NE(ports, nullptr);
    EXPECT_FALSE(ports->isHidden()) << "no device was heard: the port list shows";
    EXPECT_EQ(ports->currentIndex(), -1);
    EXPECT_EQ(ports->placeholderText(), "COMx");

    // Queued answer for the open-file dialog: clicking File picks fw.QX3 without showing a dialog,
    // and the title then carries the file name.
    t.files.openAnswers.push_back(dir.file("fw.QX3"));
    file->click();
    EXPECT_EQ(view.windowTitle(), "Updating (fw.QX3)");
    EXPECT_TRUE(load->isEnabled());

    // The value is set on the form's own bar, so a matching value in the view shows the view
    // follows the form.
    f.ProgressBar1.setValue(42);
    EXPECT_EQ(view.findChild<QProgressBar*>()->value(), 42);
    f.ShowStatus("BootLoader Version :  1.1");
    // The status text may sit in any label inside the status bar, so all of them are searched.
    bool statusShown = false;
    for (QLabel* l : view.findChild<QStatusBar*>()->findChildren<QLabel*>())
        statusShown = statusShown || l->text() == "BootLoader Version :  1.1";
    EXPECT_TRUE(statusShown);

    // The forced-boot instructions break at their line ends.
    t.program.link.BootMode = true;
    // Form_Load runs again on a view that is already built, so the instructions must reach the
    // existing widgets.
    f.Form_Load();
    bool instructionsShown = false;
    for (QLabel* l : view.findChildren<QLabel*>())
        instructionsShown =
            instructionsShown ||
            l->text().startsWith("Device in boot mode because any programme memory corruption.\n"
                                 "-Unconnect the device\n");
    EXPECT_TRUE(instructionsShown);
}

TEST_F(Load_FirmwareViewTest, ARunningUploadKeepsTheWindowOpen) {
    Load_Firmware& f = t.program.firmware;
    f.Form_Load();
    Load_FirmwareView view(t.program, f);
    view.show();
    t.files.openAnswers.push_back(dir.file("fw.QX3"));
    f.BoutonFile.click();
    // With no link heard, the upload keeps pumping until the timer runs out.
    t.program.link.LinkSeen = false;
    f.BoutonLoad.click();
    ASSERT_TRUE(f.pumping());

    // Both the close box and Esc are refused while pumping() is true.
    view.close();
    EXPECT_TRUE(view.isVisible());
    view.reject(); // Esc
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(f.loaded);
    EXPECT_FALSE(ButtonNamed(view, "Cancel")->isEnabled());
    EXPECT_FALSE(ButtonNamed(view, "File")->isEnabled());

    // Once it has ended (here by the time-out) the close box works again.
    while (f.pumping())
        f.Timer1.fire();
    // After the time-out loop, close succeeds and the loaded flag is cleared.
    view.close();
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(f.loaded);
}

TEST_F(Load_FirmwareViewTest, TextsStayWholeUnderALargerFont) {
    // The application font is global, so it is saved here and restored at the end to keep it from
    // leaking into later tests.
    const QFont before = QApplication::font();
    QFont large = before;
    // A 12 pt font becomes 24 pt. A font with no point size (pointSizeF() of zero or less) gets 20
    // pt.
    large.setPointSizeF(before.pointSizeF() > 0 ? before.pointSizeF() * 2 : 20);
    QApplication::setFont(large);
    {
        Load_Firmware& f = t.program.firmware;
        t.program.link.BootMode = true;
        f.Form_Load();
        f.ProgressBar1.setValue(100);
        f.Etat_load.setText("100%");
        Load_FirmwareView view(t.program, f);
        view.show();
        // Resizing to the size hints under the larger font is what the width checks below measure.
        view.adjustSize();
        for (QPushButton* b : view.findChildren<QPushButton*>())
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        for (QLabel* l : view.findChildren<QLabel*>()) {
            // Empty or hidden labels have nothing to clip and are skipped.
            if (l->text().isEmpty() || !l->isVisible())
                continue;
            // Wrapped labels may be narrower than their text, so they are checked by height for
            // their width instead.
            if (l->wordWrap())
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
            else
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
                    << l->text().toStdString();
        }
        for (QLineEdit* e : view.findChildren<QLineEdit*>())
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text())) << e->text().toStdString();
        QComboBox* ports = view.findChild<QComboBox*>();
        // Checks that the combo box is wide enough for the entry at index 31.
        EXPECT_GE(ports->width(), ports->fontMetrics().horizontalAdvance(ports->itemText(31)));
    }
    QApplication::setFont(before);
}

} // namespace
} // namespace vx
