// Qt timer behind a form timer.
#include "platform/TimerBindingView.h"

#include <memory>

namespace vx {

TimerBindingView::TimerBindingView(TimerField& field, QObject* parent)
    : QObject(parent), field_(field), alive_(std::make_shared<bool>(true)) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { field_.fire(); });
    std::weak_ptr<bool> alive = alive_;
    field_.observer = [this, alive] {
        if (alive.lock())
            follow();
    };
    follow();
}

// The field may already be gone (its window model destroyed first), so it is not touched here.
TimerBindingView::~TimerBindingView() {
    *alive_ = false;
}

void TimerBindingView::follow() {
    if (!field_.isEnabled() || field_.interval() <= 0) {
        timer_.stop();
        startedInterval_ = -1;
        return;
    }
    if (timer_.isActive() && startedInterval_ == field_.interval() &&
        startedGeneration_ == field_.generation())
        return;
    startedInterval_ = field_.interval();
    startedGeneration_ = field_.generation();
    ++starts_;
    timer_.start(field_.interval());
}

} // namespace vx
