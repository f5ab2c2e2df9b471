// Calls that run once control is back in the event loop, after the handler that asked for them has
// returned: a box that a timer's work raises is shown so, and the timer's other work goes on behind it.
#pragma once

#include <deque>
#include <functional>

namespace vx {

class DeferredCalls {
public:
    virtual ~DeferredCalls() = default;
    // Runs `call` later from the event loop, after the calls posted before it; never inside post().
    virtual void post(std::function<void()> call) = 0;
};

// Headless: the calls wait until the test runs them, as an event loop would once the handler returned.
class HeldCalls : public DeferredCalls {
public:
    void post(std::function<void()> call) override { held_.push_back(std::move(call)); }
    // Runs the waiting calls in order, and those they post, until none is left. Returns how many ran.
    int runAll() {
        int ran = 0;
        while (!held_.empty()) {
            std::function<void()> call = std::move(held_.front());
            held_.pop_front();
            call();
            ++ran;
        }
        return ran;
    }
    bool empty() const { return held_.empty(); }

private:
    std::deque<std::function<void()>> held_;
};

} // namespace vx
