// A complete, checksum-correct record from the device as the receiver hands it to the handlers of
// its type, and those handlers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

class Program;

struct ReceivedRecord {
    int length = 0;
    int addressHigh = 0, addressLow = 0;
    int type = 0;
    // Data bytes 1..length at [0]..[length-1]; bytes past the length read as 0.
    std::array<std::uint8_t, 128> data{};
    std::string text; // from its ":"

    int address() const { return addressHigh * 256 + addressLow; }
    // Data byte n, counted from 1 as the record layouts count them.
    int byte(int n) const {
        return n >= 1 && n <= static_cast<int>(data.size()) ? data[static_cast<size_t>(n - 1)] : 0;
    }
    // Unsigned word of data bytes n and n+1, high byte first.
    int word(int n) const { return byte(n) * 256 + byte(n + 1); }
};

void ApplyIdentification(Program& p, const ReceivedRecord& record);
void ApplyLiveData(Program& p, const ReceivedRecord& record);

// Pieces the editions share.
// How a lambda controller's slow values are scaled: the programs' controllers differ only in these.
struct SlowValueScale {
    int adcFullScale = 4095;     // Vgnd and Vs: the word × 5000 over this, in mV
    int heaterCurrentOffset = 0; // taken from selector 4's second byte
    bool pwmIn256ths = false;    // selector 2's duty cycle comes in 256ths rather than percent
};
// A lambda controller's slow value of a live-data record, the one its address low byte selects.
void ApplyControllerSlowValues(Program& p, const ReceivedRecord& record, const SlowValueScale& scale);
// The CAN channel words of a live-data record (display: the values as sent) and the lost-frame test.
void ApplyCanChannelsAndFrameTest(Program& p, const ReceivedRecord& record, bool display);
// After a known identification: the panel for the device, "Link ON", the link up, the refresh tick.
void LinkIdentifiedDevice(Program& p);
// After a known identification: when it is another device, the live values and a recording of the
// device before it are not taken for its own.
void KeepDataWithItsDevice(Program& p);
// After a known identification while live data is wanted: the stoichiometric ratio and the stream.
void AskForLiveData(Program& p);

} // namespace vx
