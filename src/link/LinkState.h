// Program-wide state of the device link: flags, transmit ring, receiver buffers, loader state,
// the device's identity and the live values. Owned by the link; read by every other subsystem.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/LinkedDevice.h"
#include "link/PortHold.h"
#include "link/TransmitRing.h"

namespace vx {

// Whole numbers in the units the live-data record gives them.
struct LiveValues {
    int LiveVout = 0, LiveRichness = 0, LiveLambda = 0, LiveO2 = 0, LiveAfr = 0;
    int LiveProbeTemp = 0, LiveHeaterVoltage = 0, LiveHeaterPwm = 0, LiveBatteryVoltage = 0;
    int LiveHeaterCurrent = 0, LiveVgnd = 0, LiveVs = 0, LiveSlewRate = 0, ProbeCoefficient = 0;
    std::array<int, 5> LiveChannel{}; // LiveChannel1..LiveChannel5 at [0]..[4]
    int DiagBits = 0, CanDiagBits = 0, CanErrorCount = 0;
    // The display's own values.
    int LiveVin = 0, LiveVlux = 0, LiveKlux = 0;
    int LiveShownChannel = 0, LiveFuelType = 0, LiveBrightness = 0;

    // The values are the linked device's: when another device identifies, none of the values before
    // it stays, and until its first live record there is no value to show. The same device
    // identifying again keeps them. True when another device's values were dropped.
    bool BelongTo(const DeviceIdentity& linked) {
        if (from_.Is(linked))
            return false;
        *this = LiveValues{};
        from_.TakeFrom(linked);
        awaiting_ = true;
        return true;
    }
    // A Send renamed the device the values came from: they are still its own.
    void Renamed(const DeviceIdentity& from, const DeviceIdentity& to) { from_.Renamed(from, to); }
    // A live record of the linked device was decoded into the values.
    void Decoded() { awaiting_ = false; }
    // False from another device's identification to its first live record.
    bool HoldValues() const { return !awaiting_; }

private:
    ValuesOwner from_;
    bool awaiting_ = false;
};

struct LinkState {
    bool LinkUp = false;
    bool LinkSeen = false;
    bool TxOn = false;
    bool Running = true;
    bool DataFresh = false;
    bool FrameIdle = true;
    int LinkSilenceCount = 0;
    int CurrentPort = 0;
    int SavedPort = 0;
    bool FirstSearch = true;
    bool TransmitWithoutLink = false;
    int Timer2HoldOff = 0;

    // Loader state
    bool BootMode = false;
    std::string BootText;
    bool FlashErrorSeen = false;
    int FlashErrorCode = 0;
    bool FlashUpdateDone = false;
    // The ring's number of the upload's last record (its end record, or its last line for a loader
    // sent none): a 0xFA confirms the upload only once that record has left. 0: none awaited.
    std::uint64_t FlashConfirmationFrom = 0;
    int BootloaderVersion = 0;

    // Receiver
    std::string LineBuf;
    std::string RxPrevFrameText;
    std::string LastSentRecord;
    double ParamValue = 0;
    bool RxChecksumError = false;
    int RxPos = 1;
    int RxHighNibble = 0, RxLowNibble = 0;
    std::array<std::uint8_t, 129> RxBytes{}; // 1 LL, 2-3 address, 4 type, 5.. data, then checksum
    int RxChecksum = 0;
    std::vector<std::uint8_t> RxBlock;
    unsigned RecordStarts = 0; // counts ":" so a handler that lets bytes in can tell a new record began

    // Live-data frame bookkeeping
    int LastFrameCounter = 0;
    std::string LastDataFrameText;

    // One "COM port disconnected" box at a time (a box of its own kind), however many writes fail
    // behind it.
    unsigned PortDeaths = 0;     // times the port reported that it died
    unsigned PortDeathsSaid = 0; // of those, the ones a failed write has already been matched with
    // Whether a known device identified on the open port, and why a closed one is to be opened again:
    // only a port that died is reported disconnected when a write finds it closed, and the link
    // watchdog opens the same port again, so a re-plugged adapter links with no click.
    PortHold hold;
    // That loss was told: a port that fails again before a device has answered on it is the same loss.
    bool PortLossTold = false;

    // Whether the firmware window shows, and what its status panel says (boot text, boot-loader
    // version, upload state): the receiver and the memory-block decoder write it there.
    bool FirmwareWindowVisible = false;
    std::string FirmwareStatusText;

    TransmitRing ring;
    // The device linked now; changed only by an identification and the device-type choice.
    LinkedDevice device;
    const DeviceIdentity& identity() const { return device.identity(); }
    LiveValues live;
};

} // namespace vx
