// The system date and time, and the program's own clock for how long something has lasted;
// replaceable in tests.
#pragma once

namespace vx {

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    // Milliseconds on a clock that only moves forward, whatever happens to the date and time: what the
    // program measures a wait with.
    virtual long long steadyMs() const = 0;
};

// The local time of the machine.
class SystemClock : public Clock {
public:
    DateTime now() const override;
    long long steadyMs() const override;
};

} // namespace vx
