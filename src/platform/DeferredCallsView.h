// The event loop's deferred calls: each one is a queued call that Qt runs once control is back in the
// loop (also in a modal box's own loop).
#pragma once

#include <QObject>

#include "platform/DeferredCalls.h"

namespace vx {

class DeferredCallsView : public DeferredCalls {
public:
    void post(std::function<void()> call) override;

private:
    // Calls still waiting when this goes are dropped with it, never run on what they were posted for.
    QObject context_;
};

} // namespace vx
