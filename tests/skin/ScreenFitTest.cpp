// Every window of both programs opens within the screen's available area, unless the screen is smaller
// than the window's minimum. The test is run once per screen size (see CMakeLists.txt).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "main/MainView.h"
#include "service/HyperUserView.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

struct EditionCase {
    const Edition& (*edition)();
    const char* name;
};

void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.name;
}

// Within the available area, frame included, or, where the screen is too small for the window's least
// size (an outer size), at that size and no larger.
void ExpectOnScreen(const QWidget& w, QSize least, const char* what) {
    const QSize screen = w.screen()->availableGeometry().size();
    const QSize frame = w.frameGeometry().size();
    EXPECT_LE(frame.width(), std::max(screen.width(), least.width())) << what;
    EXPECT_LE(frame.height(), std::max(screen.height(), least.height())) << what;
}

// The program as main() starts it, its main window shown, in a folder of its own that is the current
// one while it runs.
class StartedProgram {
public:
    StartedProgram(const Edition& edition, int userLevel) : t(edition), p(t.program) {
        std::filesystem::current_path(folder_.path());
        p.shared.AppPath = folder_.path();
        p.shared.UserLevel = userLevel;
        main.emplace(p);
        p.main.Form_Load();
        main->show();
        QApplication::processEvents();
    }
    ~StartedProgram() {
        main->close();
        QApplication::processEvents();
        main.reset();
        std::filesystem::current_path(previous_);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

private:
    test::TempDir folder_;
    std::filesystem::path previous_ = std::filesystem::current_path();

public:
    test::TestProgram t;
    Program& p;
    std::optional<MainView> main;
};

class ScreenFit : public ::testing::TestWithParam<EditionCase> {};

TEST_P(ScreenFit, EveryWindowOpensNoLargerThanTheScreen) {
    {
        StartedProgram started(GetParam().edition(), 4); // every control shows
        Program& p = started.p;
        MainView& main = *started.main;
        // The main window's least size is the program's own, frame included, not what Qt made of it
        // before the frame was known, nor the height that would show every CAN slot.
        ExpectOnScreen(main, QSize(p.edition.minWindowWidthPx, p.edition.minWindowHeightPx), "main window");
        // However low the screen, every value display and caption the panel shows lies within the client
        // area above the status bar, where the user can read it.
        const QWidget* statusBar = main.panelWidget(1)->parentWidget();
        for (int k = 0; k < 18; ++k)
            for (const QWidget* w :
                 std::initializer_list<const QWidget*>{main.displayWidget(k), main.captionWidget(k)}) {
                if (w->isHidden())
                    continue;
                const QRect r = w->geometry();
                EXPECT_GE(r.top(), 0) << "slot " << k;
                EXPECT_LE(r.bottom(), statusBar->geometry().top() - 1) << "slot " << k;
                EXPECT_LE(r.right(), main.client()->width() - 1) << "slot " << k;
            }

        struct Window {
            WindowId id;
            const char* name;
        } windows[] = {{WindowId::Setup, "setup"},
                       {WindowId::Service, "service"},
                       {WindowId::Firmware, "firmware"},
                       {WindowId::LevelCode, "level code"},
                       {WindowId::About, "About"}};
        for (const Window& w : windows) {
            main.host().show(w.id, false);
            QApplication::processEvents();
            QWidget* view = main.host().window(w.id);
            ASSERT_NE(view, nullptr) << w.name;
            const QSize frame = view->frameGeometry().size() - view->size();
            ExpectOnScreen(*view, view->minimumSize().expandedTo(view->minimumSizeHint()) + frame, w.name);
            main.host().close(w.id);
            QApplication::processEvents();
        }
    }
}

// A desktop's window manager frames a window only after it has shown, and a window shown again where
// it stood before is framed without moving or resizing; the offscreen platform knows the frame at
// once. Holding the service window's show events back leaves it, as on a desktop, to learn its frame
// from what follows.
class FrameAfterShow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::Show && qobject_cast<HyperUserView*>(watched);
    }
};

// The program builds the service window hidden while it starts, before any frame exists, and shows it
// only when the user reaches Master through the level-code dialog: it then lies wholly within the
// available area, frame included, whenever the frame comes, and so it does at every later show.
TEST_P(ScreenFit, ServiceWindowShownAtMasterLiesWithinTheScreen) {
    for (bool frameAfterShow : {false, true}) {
        SCOPED_TRACE(frameAfterShow ? "frame after the show" : "frame at the show");
        FrameAfterShow late;
        if (frameAfterShow)
            qApp->installEventFilter(&late);
        {
            StartedProgram started(GetParam().edition(), 1);
            Program& p = started.p;
            MainView& main = *started.main;
            ASSERT_FALSE(p.hyper.isVisible());

            // Tied to the window: if no dialog opened, the call goes with the test.
            QTimer::singleShot(0, &main, [&p] {
                QWidget* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                auto* code = dialog->findChild<QLineEdit*>(QStringLiteral("Code"));
                ASSERT_NE(code, nullptr);
                QTest::keyClicks(code, QString::number(p.edition.masterCode));
                QTest::keyClick(code, Qt::Key_Return);
            });
            p.main.NiveauHyperUser.click();
            // What a window does once it has painted comes on a later turn of the event loop.
            for (int turn = 0; turn < 3; ++turn)
                QApplication::processEvents();

            QWidget* service = main.host().window(WindowId::Service);
            ASSERT_NE(service, nullptr);
            ASSERT_TRUE(service->isVisible());
            const QRect room = service->screen()->availableGeometry();
            auto expectWithin = [&](const char* which) {
                const QRect frame = service->frameGeometry();
                EXPECT_TRUE(room.contains(frame))
                    << which << ": frame " << frame.width() << "x" << frame.height() << " at " << frame.x()
                    << "," << frame.y() << " on " << room.width() << "x" << room.height();
            };
            expectWithin("first show");

            // Hidden below Master and left by the window manager with its lower part off the screen
            // (the second-generation program stood at 399 on a screen 1024 high), it comes back
            // within the screen when Master shows it again.
            p.shared.UserLevel = 3;
            p.main.ApplyUserLevel();
            ASSERT_FALSE(service->isVisible());
            service->move(service->x(), room.center().y());
            p.shared.UserLevel = 4;
            p.main.ApplyUserLevel();
            for (int turn = 0; turn < 3; ++turn)
                QApplication::processEvents();
            ASSERT_TRUE(service->isVisible());
            expectWithin("shown again");
        }
        qApp->removeEventFilter(&late);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ScreenFit,
                         ::testing::Values(EditionCase{&ThirdGenerationEdition, "VozizuzI3"},
                                           EditionCase{&SecondGenerationEdition, "Monitor"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx
