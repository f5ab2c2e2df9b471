// The system date and time, replaceable in tests.
#pragma once

namespace vx {

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// The local time of the machine.
class SystemClock : public Clock {
public:
    DateTime now() const override;
};

} // namespace vx
