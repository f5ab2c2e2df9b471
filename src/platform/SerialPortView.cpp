// Event-loop side of the serial port.
#include "platform/SerialPortView.h"

namespace vx {

SerialPortView::SerialPortView(QObject* parent) : QObject(parent) {
    port_.onWatch = [this](int fd) {
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { port_.readAvailable(); });
    };
    port_.onUnwatch = [this] {
        // The port may close from inside the notifier's own signal (a hang-up seen while reading),
        // so the notifier is disabled now and deleted once control is back in the event loop.
        if (notifier_) {
            notifier_->setEnabled(false);
            notifier_.release()->deleteLater();
        }
    };
    port_.onPending = [this] { scheduleDrain(); };
}

SerialPortView::~SerialPortView() {
    port_.onUnwatch = nullptr;
    port_.onWatch = nullptr;
    port_.onPending = nullptr;
}

void SerialPortView::scheduleDrain() {
    if (drainPosted_)
        return;
    drainPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first: a box opened by one byte lets a nested call carry on with the next ones.
            drainPosted_ = false;
            port_.drain();
        },
        Qt::QueuedConnection);
}

} // namespace vx
