// Runs the Qt event loop until a condition holds, for tests that wait on a real descriptor.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace vx::test {

inline bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace vx::test
