// For tests of reads that must never wait: runs a call and, when it has not come back in time, frees
// it from another thread (a writer for a pipe, a hang-up for a terminal) so that the test fails
// instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vx::test {

// True when `call` came back by itself; false when `unblock` had to free it.
inline bool ReturnsWithoutWaiting(const std::function<void()>& call, const std::function<void()>& unblock,
                                  std::chrono::milliseconds patience = std::chrono::seconds(3)) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool freed = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, patience, [&] { return done; }))
            return;
        freed = true;
        lock.unlock();
        unblock();
    });
    call();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    watch.join();
    return !freed;
}

} // namespace vx::test
