// The transmit ring: the records waiting for the device's XON, in the order they were queued. Its
// indices are its own: records go in and out, and the ring is emptied, only through its operations.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class TransmitRing {
public:
    static constexpr int kSlots = 201;
    static constexpr int kCapacity = 200; // a 201st record would make the ring look empty
    static constexpr int kAlmostFull = 196;

    // Records waiting when the firmware upload last asked whether the ring is almost full.
    int SendCount = 0;

    int count() const { return (write_ - read_ + kSlots) % kSlots; }
    bool isEmpty() const { return read_ == write_; }
    int room() const { return kCapacity - count(); }

    // Stores a record behind the others; false, and nothing stored, when the ring is full.
    bool push(const std::string& record);
    // The record to send next; only while the ring is not empty.
    const std::string& next() const { return slots_[static_cast<size_t>(read_)]; }
    // The record at the front has been written to the port: the next one moves up, and the device
    // may still refuse the one that left.
    void markSent();
    // The device refused the record that left last: it becomes the next to send again. Only a record
    // that left since the ring was last emptied or stepped back is taken back; false otherwise.
    bool stepBack();
    // Drops every waiting record. None of them, nor any that left before, can be stepped back to.
    void empty();
    // Empties the ring and starts it again at its first slot (search, start-up).
    void restart();

    // The record in the slot before the front: the last one that left from there.
    const std::string& lastSent() const { return slots_[static_cast<size_t>(Before(read_))]; }
    // The waiting records, front first.
    std::vector<std::string> waiting() const;
    const std::string& slot(int index) const { return slots_[static_cast<size_t>(index)]; }
    int readIndex() const { return read_; }
    int writeIndex() const { return write_; }
    // A number for each record queued, rising by one each time; the highest number that has left.
    // A caller that noted a record's number can tell whether it has been sent.
    std::uint64_t lastQueuedNumber() const { return queued_; }
    std::uint64_t highestSentNumber() const { return sentNumber_; }

private:
    static int After(int index) { return index < kSlots - 1 ? index + 1 : 0; }
    static int Before(int index) { return index > 0 ? index - 1 : kSlots - 1; }

    std::array<std::string, kSlots> slots_;
    std::array<std::uint64_t, kSlots> numbers_{};
    int read_ = 0;
    int write_ = 0;
    bool stepBackAllowed_ = false;
    std::uint64_t queued_ = 0;
    std::uint64_t sentNumber_ = 0;
};

} // namespace vx
