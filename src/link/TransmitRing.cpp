// The transmit ring's slots and indices.
#include "link/TransmitRing.h"

#include <algorithm>

namespace vx {

// Stops at 200 waiting records, one short of the 201 slots, so write_ never catches up with read_;
// each stored record takes the next number.
bool TransmitRing::push(const std::string& record) {
    if (room() <= 0)
        return false;
    slots_[static_cast<size_t>(write_)] = record;
    numbers_[static_cast<size_t>(write_)] = ++queued_;
    write_ = After(write_);
    return true;
}

void TransmitRing::markSent() {
    if (isEmpty())
        return;
    // The max keeps the highest number even when a stepped-back record is sent a second time.
    sentNumber_ = std::max(sentNumber_, numbers_[static_cast<size_t>(read_)]);
    read_ = After(read_);
    stepBackAllowed_ = true;
}

bool TransmitRing::stepBack() {
    if (!stepBackAllowed_)
        return false;
    // With read_ at slot 0, the slot before it is the last one, 200.
    const int previous = Before(read_);
    if (previous == write_)
        return false; // that slot was never sent from, or has been written over since
    read_ = previous;
    stepBackAllowed_ = false;
    return true;
}

void TransmitRing::empty() {
    read_ = write_;
    stepBackAllowed_ = false;
}

void TransmitRing::restart() {
    empty();
    read_ = write_ = 0;
}

std::vector<std::string> TransmitRing::waiting() const {
    std::vector<std::string> out;
    for (int i = read_; i != write_; i = After(i))
        out.push_back(slots_[static_cast<size_t>(i)]);
    return out;
}

} // namespace vx
