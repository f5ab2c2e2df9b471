// The setup window on screen: both grids stay inside the window's contents through a read and a write
// against the simulated device, the cell editor floats over the chosen cell and commits on Enter, a
// list shows "???" for a value it has no item for, every header, caption and list text fits its widget
// under the test font and under a font half as large again, also on an 800 x 600 screen where every
// frame can be scrolled into view, and the grids' first rows stay in place over the rows that scroll.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include "config/ChannelTable.h"
#include "config/Tables.h"
#include "forms/FieldBindingView.h"
#include "forms/HeldRowGridView.h"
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
    // The grid lies inside the window's contents (shown whole, or scrolled in a smaller window) and
    // shows its header and at least two more rows.
    static void ExpectShownInside(const VexiSetupView& view, const QTableWidget* grid) {
        ASSERT_TRUE(grid->isVisible());
        const QWidget* contents = view.contentsWidget();
        const QRect inContents(grid->mapTo(contents, QPoint(0, 0)), grid->size());
        EXPECT_TRUE(contents->rect().contains(inContents))
            << inContents.x() << "," << inContents.y() << " " << inContents.width() << "x"
            << inContents.height();
        EXPECT_GE(grid->viewport()->height(), 3 * grid->verticalHeader()->defaultSectionSize());
    }

    // A setup window opened on a device type without a device, with the default channels.
    void Load(const char* type) {
        p.link.device.ChooseType(type);
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p, k, DefaultChannelLine(k));
        s.Form_Load();
    }

    // Every shown text of the window fits its widget or its grid cell.
    static void ExpectTextsFit(const VexiSetupView& view) {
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
        for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty()) {
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
                    << button->text().toStdString();
            }
    }

    // Runs `check` on the window opened without a device for the lambda controller and the display,
    // under the test font and one half as large again.
    void ForEachFontAndDevice(const std::function<void(VexiSetupView&)>& check) {
        for (double scale : {1.0, 1.5}) {
            SCOPED_TRACE(scale);
            QApplication::setFont(TestFont(scale));
            for (const char* type : {"QX3", "KMV"}) {
                SCOPED_TRACE(type);
                Load(type);
                {
                    VexiSetupView view(p);
                    view.show();
                    QApplication::processEvents();
                    check(view);
                    s.Form_Unload();
                }
            }
        }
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
    p.link.device.ChooseType("QX3");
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
    ForEachFontAndDevice([](VexiSetupView& view) { ExpectTextsFit(view); });
}

// On an 800 x 600 screen, under the test font and one half as large again: the window keeps every
// text whole and scrolls its contents, so every frame can be brought into view.
TEST_F(SetupViewLayoutTest, AtEightHundredBySixHundredEveryFrameIsReachableAndEveryTextFits) {
    ForEachFontAndDevice([](VexiSetupView& view) {
        // The window opens no larger than the screen (the test screen is 800 x 600 or more).
        const QSize screen = view.screen()->availableGeometry().size();
        EXPECT_LE(view.width(), screen.width());
        EXPECT_LE(view.height(), screen.height());
        view.resize(800, 600);
        QApplication::processEvents();
        ASSERT_EQ(view.size(), QSize(800, 600)) << "the window can be made that small";
        const QScrollArea* area = view.contents();
        const QWidget* contents = view.contentsWidget();
        const QRect areaInView(area->mapTo(&view, QPoint(0, 0)), area->size());
        EXPECT_TRUE(view.rect().contains(areaInView));
        // The scroll bars reach the far edges of the contents.
        EXPECT_GE(area->horizontalScrollBar()->maximum(), contents->width() - area->viewport()->width());
        EXPECT_GE(area->verticalScrollBar()->maximum(), contents->height() - area->viewport()->height());
        int frames = 0;
        for (const QGroupBox* frame : contents->findChildren<QGroupBox*>()) {
            if (!frame->isVisible())
                continue;
            ++frames;
            const QRect r(frame->mapTo(contents, QPoint(0, 0)), frame->size());
            EXPECT_TRUE(contents->rect().contains(r)) << frame->title().toStdString();
            EXPECT_GE(frame->width(), frame->minimumSizeHint().width()) << frame->title().toStdString();
            EXPECT_GE(frame->height(), frame->minimumSizeHint().height()) << frame->title().toStdString();
        }
        EXPECT_EQ(frames, 6); // CAN, output, table, heater, fuel and time; the toolbox is hidden
        ExpectTextsFit(view);
    });
}

// The table grid's first row stays where it is while its rows scroll beneath it, and a click on it is a
// click on row 0, not on the row scrolled beneath.
TEST_F(SetupViewLayoutTest, TableHeaderRowStaysInPlaceWhenTheRowsScroll) {
    Load("QX3");
    VexiSetupView view(p);
    view.show();
    QApplication::processEvents();
    HeldRowGridView* grid = view.tableGrid();
    QWidget* held = grid->heldRow()->viewport();
    // The band of the grid above its rows, left of the scroll bar.
    const QRect band(0, 0, grid->viewport()->geometry().right() + 1, grid->viewport()->y());
    ASSERT_GE(band.height(), grid->verticalHeader()->defaultSectionSize());
    const QImage atTop = grid->grab(band).toImage();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 5) << "the table is taller than its grid";
    EXPECT_EQ(grid->rowAt(1), 1);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    ASSERT_GT(grid->rowAt(1), 5);
    EXPECT_EQ(grid->grab(band).toImage(), atTop) << "the first row looks the same after the rows scrolled";
    const QRect heldInGrid(held->mapTo(grid, QPoint(0, 0)), held->size());
    EXPECT_EQ(heldInGrid.bottom() + 1, grid->viewport()->y()) << "the held row lies right above the rows";
    EXPECT_GE(heldInGrid.height(), QFontMetrics(grid->font()).height());

    // A click on the held row chooses row 0 and opens no editor; just below it, the row shown there.
    const int unitColumn = 2;
    const QPoint onHeader(grid->columnViewportPosition(unitColumn) + 5, held->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, onHeader, held->mapToGlobal(onHeader), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(held, &press);
    QApplication::processEvents();
    EXPECT_EQ(s.CurrentGridRow, 0);
    EXPECT_EQ(s.CurrentGridCol, unitColumn);
    EXPECT_FALSE(s.SaisieText.visible());

    const int shownBelow = grid->rowAt(1);
    const QPoint below(onHeader.x(), 1);
    QMouseEvent pressBelow(QEvent::MouseButtonPress, below, grid->viewport()->mapToGlobal(below),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &pressBelow);
    QApplication::processEvents();
    EXPECT_EQ(s.CurrentGridRow, shownBelow);
    ASSERT_TRUE(view.tableEditor()->isVisible());
    EXPECT_EQ(view.tableEditor()->geometry(), grid->visualItemRect(grid->item(shownBelow, unitColumn)));
    EXPECT_GE(view.tableEditor()->y(), 0) << "the editor lies below the held row";

    // A row chosen in code above the rows in view is scrolled into view beneath the held row.
    s.HideCellEditors();
    s.GrilleConversion.setCurrent(2, 1);
    QApplication::processEvents();
    EXPECT_GE(grid->visualItemRect(grid->item(2, 1)).top(), 0);
}

// The CAN grid's held first row takes the column double click that marks the column.
TEST_F(SetupViewLayoutTest, DoubleClickOnTheCanGridsHeldRowMarksTheColumn) {
    Load("QX3");
    VexiSetupView view(p);
    view.show();
    QApplication::processEvents();
    HeldRowGridView* grid = view.canGrid();
    QWidget* header = grid->heldRow()->viewport();
    const int idColumn = 2;
    const QPoint at(grid->columnViewportPosition(idColumn) + 5, header->height() / 2);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, header->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header, &twice);
    for (int r = 1; r <= p.shared.CanChannelCount; ++r)
        EXPECT_EQ(s.GrilleCan.cellColour(r, idColumn), ChangedColour) << r;
    EXPECT_EQ(s.GrilleCan.cellColour(1, idColumn + 1), colours::White);
}

} // namespace
} // namespace vx
