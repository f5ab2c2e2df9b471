// Keeps a window within the screen it opens on.
#pragma once

#include <QSize>
#include <functional>

class QWidget;

namespace vx {

// The window manager's frame around `window` (left and right, top and bottom), as its platform last
// told it: nothing until the window has been framed.
QSize FrameAround(const QWidget& window);

// The size (without the window manager's frame) `window` may take when it asks for `wanted`: no larger
// than its screen's available area less the frame, once the frame is known, and never smaller than
// the window's own minimum. Only a screen smaller than that minimum leaves part of the window off it.
QSize FitOnScreen(const QWidget& window, QSize wanted);

// Gives a window that is about to open the size it asks for, within its screen. The window manager's
// frame is known only once the window is shown: the size and place are checked again then, once, with
// the frame, after `onFrame` has run (for a window whose minimum is an outer size, to set it), and so
// again at every later show of the window.
void OpenWithinScreen(QWidget& window, QSize wanted, std::function<void()> onFrame = nullptr);

// Moves a shown window whose frame crosses an edge of its screen's available area back inside it, as
// far as its size allows.
void MoveWithinScreen(QWidget& window);

} // namespace vx
