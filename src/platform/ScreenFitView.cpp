// Keeps a window within the screen it opens on.
#include "platform/ScreenFitView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace vx {

namespace {

const QScreen* ScreenOf(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The platform's own word on the frame. The widget keeps a copy that it refreshes only when the window
// moves or is resized, and a window shown again where it was before is framed without either.
QMargins FrameMarginsOf(const QWidget& window) {
    const QWindow* handle = window.isWindow() ? window.windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

QRect FrameRectOf(const QWidget& window) {
    return window.geometry().marginsAdded(FrameMarginsOf(window));
}

// At each show, waits for the window manager's frame on the shown window and fits the window once
// with it: a window shown again comes back within its screen, wherever it was left while hidden. A
// window hidden again before its frame came keeps waiting, for its next show. Moves and sizes between
// two shows are the user's.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, std::function<void()> onFrame)
        : QObject(window), window_(window), onFrame_(std::move(onFrame)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Hide) {
            due_ = true;
            return false;
        }
        // A frame usually comes with a move. A window shown again where it stood before is framed
        // without moving or resizing, but always before its first paint.
        if (!due_ ||
            (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Paint))
            return false;
        if (!window_->isVisible() || FrameAround(*window_).isNull())
            return false;
        due_ = false;
        if (type == QEvent::Paint) {
            // Not in the middle of painting: the fit resizes the window.
            QMetaObject::invokeMethod(
                this, [this] { Fit(); }, Qt::QueuedConnection);
        } else {
            Fit();
        }
        return false;
    }

private:
    void Fit() {
        if (!window_->isVisible())
            return;
        if (onFrame_)
            onFrame_();
        const QSize fit = FitOnScreen(*window_, window_->size());
        if (fit != window_->size())
            window_->resize(fit);
        MoveWithinScreen(*window_);
    }

    QWidget* window_;
    std::function<void()> onFrame_;
    bool due_ = true;
};

} // namespace

QSize FrameAround(const QWidget& window) {
    const QMargins frame = FrameMarginsOf(window);
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

QSize FitOnScreen(const QWidget& window, QSize wanted) {
    if (const QScreen* screen = ScreenOf(window))
        wanted = wanted.boundedTo(screen->availableGeometry().size() - FrameAround(window));
    return wanted.expandedTo(window.minimumSize());
}

void OpenWithinScreen(QWidget& window, QSize wanted, std::function<void()> onFrame) {
    window.resize(FitOnScreen(window, wanted));
    if (window.isVisible())
        return;
    // One watch at a time: the latest opening's.
    for (QObject* child : window.children()) {
        if (auto* earlier = dynamic_cast<FrameWatch*>(child)) {
            window.removeEventFilter(earlier);
            delete earlier;
            break;
        }
    }
    window.installEventFilter(new FrameWatch(&window, std::move(onFrame)));
}

void MoveWithinScreen(QWidget& window) {
    const QScreen* screen = ScreenOf(window);
    if (!screen || !window.isWindow() || !window.isVisible())
        return;
    const QRect room = screen->availableGeometry();
    const QRect before = FrameRectOf(window);
    QRect frame = before;
    frame.moveRight(std::min(frame.right(), room.right()));
    frame.moveBottom(std::min(frame.bottom(), room.bottom()));
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
    // By the distance to go: the widget's own idea of where its frame stands may be out of date.
    if (frame.topLeft() != before.topLeft())
        window.move(window.pos() + (frame.topLeft() - before.topLeft()));
}

} // namespace vx
