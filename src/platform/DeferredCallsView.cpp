// Deferred calls on the Qt event loop.
#include "platform/DeferredCallsView.h"

#include <utility>

namespace vx {

void DeferredCallsView::post(std::function<void()> call) {
    QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}

} // namespace vx
