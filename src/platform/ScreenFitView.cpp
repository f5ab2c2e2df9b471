// Keeps a window within the screen it opens on.
#include "platform/ScreenFitView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace vx {

namespace {

const QScreen* ScreenOf(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

QSize FrameOf(const QWidget& window) {
    return (window.frameGeometry().size() - window.size()).expandedTo(QSize(0, 0));
}

// Waits for the first sign of the window manager's frame on a shown window, fits the window once with
// it, and goes. Later moves and sizes are the user's.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, std::function<void()> onFrame)
        : QObject(window), onFrame_(std::move(onFrame)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isVisible() || FrameOf(*window).isNull())
            return false;
        window->removeEventFilter(this);
        deleteLater();
        if (onFrame_)
            onFrame_();
        const QSize fit = FitOnScreen(*window, window->size());
        if (fit != window->size())
            window->resize(fit);
        MoveWithinScreen(*window);
        return false;
    }

private:
    std::function<void()> onFrame_;
};

} // namespace

QSize FitOnScreen(const QWidget& window, QSize wanted) {
    if (const QScreen* screen = ScreenOf(window))
        wanted = wanted.boundedTo(screen->availableGeometry().size() - FrameOf(window));
    return wanted.expandedTo(window.minimumSize());
}

void OpenWithinScreen(QWidget& window, QSize wanted, std::function<void()> onFrame) {
    window.resize(FitOnScreen(window, wanted));
    if (!window.isVisible())
        window.installEventFilter(new FrameWatch(&window, std::move(onFrame)));
}

void MoveWithinScreen(QWidget& window) {
    const QScreen* screen = ScreenOf(window);
    if (!screen || !window.isWindow() || !window.isVisible())
        return;
    const QRect room = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveRight(std::min(frame.right(), room.right()));
    frame.moveBottom(std::min(frame.bottom(), room.bottom()));
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
    if (frame.topLeft() != window.frameGeometry().topLeft())
        window.move(frame.topLeft());
}

} // namespace vx
