// Runs a PosixSerialPort from the Qt event loop: a socket notifier reads what arrives, and a queued
// call hands the bytes on, so no byte is ever handled inside the notifier itself.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "platform/PosixSerialPort.h"

namespace vx {

class SerialPortView : public QObject {
    Q_OBJECT
public:
    explicit SerialPortView(QObject* parent = nullptr);
    ~SerialPortView() override;

    // The port the program uses; its onByte, onFailure and onOpenProblem belong to the program.
    PosixSerialPort& port() { return port_; }

private:
    void scheduleDrain();

    PosixSerialPort port_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool drainPosted_ = false;
};

} // namespace vx
