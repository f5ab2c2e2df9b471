// The setup window on screen: both grids stay inside the dialog through a read and a write against
// the simulated device, the cell editor floats over the chosen cell and commits on Enter, a list
// shows "???" for a value it has no item for, and every header, caption and list text fits its
// widget under the test font and under a font half as large again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>

#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "forms/FieldBindingView.h"
#include "setup/VexiSetupView.h"
#include "support/LinkedSimDevice.h"

namespace vx {
namespace {

// The tests measure with DejaVu Sans (Debian's fonts-dejavu-core), loaded from its file.
QFont TestFont(double scale) {
    static const int id =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_GE(id, 0) << "fonts-dejavu-core is not installed";
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(9 * scale);
    return f;
}

class SetupViewLayoutTest : public ::testing::Test {
protected:
    SetupViewLayoutTest() { QApplication::setFont(TestFont(1)); }
    ~SetupViewLayoutTest() override { QApplication::setFont(TestFont(1)); }

    void Connect(const std::string& code) {
        device.setDeviceCode(code);
        device.setConfigBytes(0x10, {3});
        device.setVersions(1, 0, 3, 7);
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p, k, DefaultChannelLine(k));
        ASSERT_TRUE(linked.Link());
    }
    void Settle() { linked.Settle(); }
    // The grid lies inside the dialog and shows its header and at least two more rows.
    static void ExpectShownInside(const QDialog& dialog, const QTableWidget* grid) {
        ASSERT_TRUE(grid->isVisible());
        const QRect inDialog(grid->mapTo(&dialog, QPoint(0, 0)), grid->size());
        EXPECT_TRUE(dialog.rect().contains(inDialog))
            << inDialog.x() << "," << inDialog.y() << " " << inDialog.width() << "x" << inDialog.height();
        EXPECT_GE(grid->viewport()->height(), 3 * grid->verticalHeader()->defaultSectionSize());
    }

    test::TestProgram t;
    Program& p = t.program;
    VexiSetup& s = p.setup;
    test::LinkedSimDevice linked{t, [] { QApplication::processEvents(); }};
    devsim::SimDevice& device = linked.device;
};

TEST_F(SetupViewLayoutTest, GridsStayInsideTheWindowThroughAReadAndAWrite) {
    Connect("QX3");
    s.Form_Load();
    VexiSetupView view(p);
    view.show();
    Settle(); // the load's read comes back
    ExpectShownInside(view, view.canGrid());
    ExpectShownInside(view, view.tableGrid());
    EXPECT_EQ(s.GrilleCan.cellColour(1, 2), ReadBackColour);

    s.WriteCfgCAN.click();
    Settle();
    ExpectShownInside(view, view.canGrid());
    ExpectShownInside(view, view.tableGrid());
    s.ReadCfgCAN.click();
    Settle();
    ExpectShownInside(view, view.canGrid());
    ExpectShownInside(view, view.tableGrid());
    view.resize(800, 600);
    QApplication::processEvents();
    ExpectShownInside(view, view.canGrid());
}

TEST_F(SetupViewLayoutTest, CellEditorFloatsOverTheChosenCellAndCommitsOnEnter) {
    p.link.identity.DeviceType = "QX3";
    for (int k = 1; k <= 13; ++k)
        ParseChannelLine(p, k, DefaultChannelLine(k));
    s.Form_Load();
    VexiSetupView view(p);
    view.show();
    QApplication::processEvents();
    QTableWidget* grid = view.canGrid();
    const QRect cell = grid->visualItemRect(grid->item(2, 1));
    QMouseEvent press(QEvent::MouseButtonPress, cell.center(), grid->viewport()->mapToGlobal(cell.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QApplication::processEvents();
    QLineEdit* editor = view.canEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), grid->visualItemRect(grid->item(2, 1)));
    EXPECT_EQ(editor->text(), "CAN2");
    EXPECT_EQ(editor->selectedText(), "CAN2");
    for (const char* key : {"E", "n", "g"}) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(editor, &k);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(p.config.ChannelTable[2].Name, "Eng");
    EXPECT_EQ(grid->item(2, 1)->text(), "Eng");
    EXPECT_EQ(s.GrilleCan.cellColour(2, 1), ChangedColour);
    EXPECT_TRUE(view.isVisible()); // Enter closed nothing and pressed no button
}

TEST_F(SetupViewLayoutTest, AListShowsUnknownForAValueWithoutAnItem) {
    Connect("QX3");
    device.setConfigBytes(0x11, {7});
    s.Form_Load();
    VexiSetupView view(p);
    view.show();
    Settle();
    EXPECT_EQ(s.BaudRateList.text(), "???");
    bool shown = false;
    for (QComboBox* c : view.findChildren<QComboBox*>())
        if (c->currentIndex() < 0 && c->placeholderText() == "???" && c->isVisible())
            shown = true;
    EXPECT_TRUE(shown);
}

TEST_F(SetupViewLayoutTest, EveryTextFitsUnderTheTestFontAndOneHalfAsLargeAgain) {
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        QApplication::setFont(TestFont(scale));
        for (const char* type : {"QX3", "KMV"}) {
            SCOPED_TRACE(type);
            p.link.identity.DeviceType = type;
            for (int k = 1; k <= 13; ++k)
                ParseChannelLine(p, k, DefaultChannelLine(k));
            s.Form_Load();
            {
                VexiSetupView view(p);
                view.show();
                QApplication::processEvents();
                for (QTableWidget* grid : {view.canGrid(), view.tableGrid()}) {
                    const QFontMetrics fm(grid->font());
                    for (int r = 0; r < grid->rowCount(); ++r)
                        for (int c = 0; c < grid->columnCount(); ++c)
                            if (QTableWidgetItem* item = grid->item(r, c)) {
                                EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(item->text()))
                                    << item->text().toStdString();
                            }
                    EXPECT_GE(grid->rowHeight(1), fm.height());
                }
                for (QComboBox* combo : view.findChildren<QComboBox*>()) {
                    if (!combo->isVisible())
                        continue;
                    const QFontMetrics fm(combo->font());
                    for (int i = 0; i < combo->count(); ++i)
                        EXPECT_GE(combo->width(), fm.horizontalAdvance(combo->itemText(i)))
                            << combo->itemText(i).toStdString();
                }
                for (QLabel* label : view.findChildren<QLabel*>())
                    if (label->isVisible() && !label->wordWrap()) {
                        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                            << label->text().toStdString();
                    }
                for (QLineEdit* edit : view.findChildren<QLineEdit*>())
                    if (edit->isVisible() && !edit->property(kPlacedByViewProperty).toBool()) {
                        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()))
                            << edit->text().toStdString();
                    }
                s.Form_Unload();
            }
        }
    }
}

} // namespace
} // namespace vx
