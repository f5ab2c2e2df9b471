// The setup window on a 1280 x 1024 screen (ctest gives this binary that screen): when what it shows
// grows after it opened (the device's values, a longer name typed into the grid), the window grows with
// it as far as the screen allows, so that the read and write buttons and the ratio stay in view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "LinkedSetup.h"
#include "setup/VexiSetupView.h"
#include "support/SkinFonts.h"

namespace vx {
namespace {

TEST(SetupWindowScreen, TheWindowGrowsWithValuesThatArriveAfterItOpened) {
    const QRect room = QApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(room.size(), QSize(1280, 1024)) << "run through ctest, which gives this test its screen";
    // A smaller face than the other tests': the window opens narrower than the screen, as it does
    // on a user's machine, and has room to grow.
    const QFont font = QApplication::font();
    QApplication::setFont(QFont(QString::fromLatin1(test::kTestFace), 7));
    struct Case {
        const char* type;
        bool allOnes; // every configuration byte 0xFF
    };
    for (const Case& c : {Case{"KMV", false}, Case{"QX3", true}}) {
        SCOPED_TRACE(std::string(c.type) + (c.allOnes ? " holding 0xFF" : ""));
        test::TestProgram t;
        Program& p = t.program;
        test::LinkedSimDevice linked{t, [] { QApplication::processEvents(); }};
        ASSERT_TRUE(test::LinkAndLoadSetup(p, linked, c.type, [&c](devsim::SimDevice& device) {
            if (c.allOnes)
                device.setConfigBytes(0, std::vector<std::uint8_t>(256, 0xFF));
        }));
        VexiSetupView view(p);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QSize opened = view.size();
        linked.Settle();
        QApplication::processEvents();
        ASSERT_EQ(p.setup.GrilleCan.cellColour(1, 2), ReadBackColour) << "the read came back";

        // A longer name typed into the grid widens it again.
        auto* grid = view.findChild<QTableWidget*>(QStringLiteral("GrilleCan"));
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualItemRect(grid->item(2, 1)).center());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(),
                         QStringLiteral("Exhaust gas temperature of bank two after the turbine"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Each layout that grows asks the one around it on a later turn of the event loop.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        ASSERT_EQ(p.config.ChannelTable[2].Name, "Exhaust gas temperature of bank two after the turbine");

        const QScrollArea* area = view.contents();
        EXPECT_GE(view.width(), opened.width());
        EXPECT_LE(view.width(), room.width());
        EXPECT_LE(view.height(), room.height());
        // Each way, the contents have all the room they ask for, or the window is as large as the
        // screen allows.
        const QSize wants = view.contentsWidget()->sizeHint();
        EXPECT_TRUE(area->width() >= wants.width() || view.width() == room.width())
            << area->width() << " for " << wants.width();
        EXPECT_TRUE(area->height() >= wants.height() || view.height() == room.height())
            << area->height() << " for " << wants.height();
        EXPECT_TRUE(area->horizontalScrollBar()->maximum() == 0 || view.width() == room.width());
        EXPECT_TRUE(area->verticalScrollBar()->maximum() == 0 || view.height() == room.height());
        for (const char* name : {"ReadCfgCAN", "WriteCfgCAN", "W_Stoichio"}) {
            const QWidget* w = view.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr) << name;
            const QRect shown(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(area->viewport()->rect().contains(shown)) << name << " is cut";
        }
        p.setup.Form_Unload();
    }
    QApplication::setFont(font);
}

} // namespace
} // namespace vx
