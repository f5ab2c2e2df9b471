// The link's procedures that every subsystem uses: record builders, the transmit ring and the receiver.
#pragma once

#include <cstdint>
#include <string>

#include "link/TransmitRing.h"

namespace vx {

class Program;

// Transmit ring
bool QueueRecord(Program& p, const std::string& record); // false when the ring had no room
bool QueueAlmostFull(Program& p);
bool QueueIsEmpty(const Program& p);
int QueueRoom(const Program& p); // records that can still be queued
void SendNextRecord(Program& p);
void EmptyRing(Program& p);
// A 0xFA from the loader confirms an upload only once the upload's last record has left; one that
// comes earlier is stray and is only logged.
bool UpdateConfirmationDue(const Program& p);
int QueueCount(const Program& p); // records waiting
// Most records that can wait in the ring at once.
constexpr int kRingCapacity = TransmitRing::kCapacity;

// Record builders
void ClearLinkErrorChecks(Program& p);
void SendIdentify(Program& p);
// The live-data start and stop records.
inline constexpr const char* kStartStreamRecord = ":00000113EC";
inline constexpr const char* kStopStreamRecord = ":00000013ED";
void SendStartStream(Program& p);
void SendStopStream(Program& p);
void RequestUsageTime(Program& p);
void RequestParameter(Program& p, int address, int count);
void WriteParameter(Program& p, int address, const std::string& dataBytes);
void SendCommand(Program& p, int code);
void RequestMemoryBlock(Program& p, int address, int count);
void WriteMemoryBlock(Program& p, int address, const std::string& dataBytes);
void QueueParameterArea(Program& p);
void QueueProgramArea(Program& p);

// Kinds of the boxes the device's bytes and the port open: one of each at a time.
inline constexpr const char* kPortDisconnectedBox = "port disconnected";
inline constexpr const char* kBootErrorBox = "boot error";

// The third-generation control bytes (XON, XOFF, loader status); false for a record character.
bool LinkControlByte(Program& p, std::uint8_t byte);
// The device's XON in either program: logged (also when it cut into a record), sending allowed again,
// and the next queued record sent once a device is linked or sending without one is allowed.
void TakeXon(Program& p);
// Receiver: one received byte, handed over from the port's queue.
void ReceiveByte(Program& p, std::uint8_t byte);
// The port reported that it died (unplugged adapter): says so, one box at a time, and not again
// until a device has answered since; the watchdog then opens the port again.
void PortDied(Program& p);
// How long the search waits on a port where something has answered, for it to identify itself.
inline constexpr int kIdentifyWaitMs = 500;
// How long a device may stay silent once the port it hangs on opens: one that the cable powers boots
// first.
inline constexpr int kDeviceStartMs = 3000;
// How often the watch of the port looks at it. The waits it keeps are measured on the program's clock,
// so its pace only sets how soon after a wait's end it acts.
inline constexpr int kWatchTickMs = 100;
// The watch of the port the program means to open again, which runs whenever no device this program
// knows holds it, whatever a search or a failed open did, and only stands aside while a search steps or
// the firmware window keeps its port: a port where no known device has answered, since it opened or
// since the device there fell silent, for as long as a device may take to start and identify, or where
// a device of another family answered, is closed again with no word to the user; the port to open
// again, closed so or lost to a failure or closed by a search, is opened again a second after it closed
// at the soonest, and asked who is there.
void WatchPort(Program& p);
// A write to the port failed: says so, unless the port's own report of its death in that write
// already did.
void PortFailed(Program& p);
// "COM port disconnected", unless that box is already open.
void SayPortDisconnected(Program& p);
// The program closes the port itself (exit, another port chosen): no write that follows is reported
// as a disconnection.
void ClosePort(Program& p);
// COM<port> could not be opened for a reason the user can fix (permission, held elsewhere).
void PortOpenProblem(Program& p, int port, const std::string& advice);

} // namespace vx
