// A Qt timer that drives one form timer: it runs while the field is enabled with a positive interval
// and calls the field's fire() on each tick.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "forms/Fields.h"

namespace vx {

class TimerBindingView : public QObject {
    Q_OBJECT
public:
    // Takes over the field's observer.
    TimerBindingView(TimerField& field, QObject* parent = nullptr);
    ~TimerBindingView() override;

    bool active() const { return timer_.isActive(); }
    int intervalMs() const { return timer_.interval(); }
    // How often the Qt timer was (re)started: a restart postpones the next tick.
    int starts() const { return starts_; }

private:
    void follow();

    TimerField& field_;
    QTimer timer_;
    // What the running timer was started with: an interval set to the same value or another
    // notification of the field must not restart it and so postpone the next tick.
    int startedInterval_ = -1;
    unsigned startedGeneration_ = 0;
    int starts_ = 0;
    // Cleared on destruction so that an observer left in a field outliving this object does nothing.
    std::shared_ptr<bool> alive_;
};

} // namespace vx
