// The transmit ring that paces records by the device's XON bytes, and the builders of every record
// the program sends.
#include "link/Link.h"

#include "apps/Program.h"
#include "base/NumberText.h"
#include "link/Codec.h"

namespace vx {

namespace {

const char* const kCrLf = "\r\n";

void UpdateGauge(Program& p) {
    if (!p.hyper.isVisible())
        return;
    // Half a percent per record: the gauge reads 100 with 200 records waiting.
    if (auto level = RoundTo<std::int16_t>(QueueCount(p) * 100.0 / kRingCapacity))
        p.hyper.BufferLevel.setValue(*level);
}

// Appends the checksum and hands the record to the ring.
void QueueWithChecksum(Program& p, std::string text) {
    text += RecordChecksum(text);
    QueueRecord(p, text);
}

std::string HexPairs(const std::string& dataBytes) {
    std::string out;
    out.reserve(dataBytes.size() * 2);
    for (char c : dataBytes)
        out += HexByteOf(static_cast<unsigned char>(c));
    return out;
}

// The high and low bytes of a memory address; the high byte saturates at 0xFF as HexByte does.
std::string AddressBytes(int address) {
    int high = address >= 0 ? address / 256 : -((-address + 255) / 256);
    int low = ((address % 256) + 256) % 256;
    return HexByte(high) + HexByteOf(low);
}

} // namespace

int QueueCount(const Program& p) {
    return p.link.ring.count();
}

bool QueueIsEmpty(const Program& p) {
    return p.link.ring.isEmpty();
}

int QueueRoom(const Program& p) {
    return p.link.ring.room();
}

bool QueueAlmostFull(Program& p) {
    if (QueueIsEmpty(p))
        return false;
    p.link.ring.SendCount = QueueCount(p);
    return p.link.ring.SendCount >= TransmitRing::kAlmostFull;
}

bool UpdateConfirmationDue(const Program& p) {
    const LinkState& l = p.link;
    return l.FlashConfirmationFrom != 0 && l.ring.highestSentNumber() >= l.FlashConfirmationFrom;
}

void EmptyRing(Program& p) {
    p.link.ring.empty();
}

bool QueueRecord(Program& p, const std::string& record) {
    TransmitRing& r = p.link.ring;
    // A 201st record would make the full ring look empty and lose all 200 waiting records.
    if (r.room() <= 0) {
        p.hyper.AppendHyperLog("Transmit buffer full, record dropped : " + record + kCrLf);
        return false;
    }
    bool kick = QueueIsEmpty(p) && p.link.TxOn;
    std::string logLine = "Put in buffer VB6 " + record + kCrLf;
    r.push(record);
    UpdateGauge(p);
    p.hyper.AppendHyperLog(logLine);
    if (kick)
        SendNextRecord(p);
    return true;
}

void SendNextRecord(Program& p) {
    if (QueueIsEmpty(p))
        return;
    TransmitRing& r = p.link.ring;
    p.link.TxOn = false;
    p.link.LastSentRecord = r.next();
    std::string logLine = "Put in buffer PC " + p.link.LastSentRecord + kCrLf;
    if (p.hyper.isVisible())
        p.hyper.DEBUG_TX.setText(p.link.LastSentRecord);
    if (!p.svc.port.write(p.link.LastSentRecord)) {
        // The record stays queued: the next XON that reaches us tries it again.
        PortFailed(p);
        return;
    }
    r.markSent();
    UpdateGauge(p);
    p.hyper.AppendHyperLog(logLine);
}

void PortDied(Program& p) {
    ++p.link.PortDeaths;
    p.link.hold.died(p.svc.clock.steadyMs());
    if (p.link.PortLossTold)
        return;
    p.link.PortLossTold = true;
    SayPortDisconnected(p);
}

void PortFailed(Program& p) {
    // A write that finds closed a port the program closed itself tells of no disconnection.
    if (!p.svc.port.isOpen() && !p.link.hold.lost())
        return;
    // A port that died in this very write has said so already: one box for one failure.
    if (p.link.PortDeathsSaid != p.link.PortDeaths) {
        p.link.PortDeathsSaid = p.link.PortDeaths;
        return;
    }
    SayPortDisconnected(p);
}

void SayPortDisconnected(Program& p) {
    // Shown once the tick or the port's call that found the loss is over: behind it the watchdog goes
    // on trying the port, so a re-plugged adapter links while the box is still open. A box still
    // waiting its turn when a device has taken the port again says what is no longer so, and is not
    // shown.
    p.MsgBoxOfKindLater(
        kPortDisconnectedBox, "COM port disconnected", MsgButtons::Ok, MsgIcon::Critical, "USB ERROR",
        [&p, heldThen = p.link.hold.timesHeld()] { return p.link.hold.timesHeld() == heldThen; });
}

void ClosePort(Program& p) {
    if (p.svc.port.isOpen())
        p.svc.port.close();
    p.link.hold.closed(p.svc.clock.steadyMs());
}

void ClearLinkErrorChecks(Program& p) {
    if (!p.hyper.isVisible())
        return;
    for (CheckBox* c : {&p.hyper.Check1, &p.hyper.Check2, &p.hyper.Check3, &p.hyper.Check4})
        if (c->visible())
            c->setValue(0);
}

void SendIdentify(Program& p) {
    ClearLinkErrorChecks(p);
    if (!p.svc.port.isOpen())
        return;
    std::string text = std::string(":00000012EE") + '\x11';
    if (!p.link.LinkUp)
        p.svc.port.write(text); // before identification the device's XON state is unknown
    else
        QueueRecord(p, text);
    p.edition.procedures().RequestIdentityParameters(p);
}

void SendStartStream(Program& p) {
    ClearLinkErrorChecks(p);
    QueueRecord(p, kStartStreamRecord);
}

void SendStopStream(Program& p) {
    ClearLinkErrorChecks(p);
    QueueRecord(p, kStopStreamRecord);
}

void RequestUsageTime(Program& p) {
    ClearLinkErrorChecks(p);
    QueueRecord(p, ":00000015EB");
}

void RequestParameter(Program& p, int address, int count) {
    ClearLinkErrorChecks(p);
    QueueWithChecksum(p, ":00" + HexByte(count) + HexByte(address) + "10");
}

void WriteParameter(Program& p, int address, const std::string& dataBytes) {
    ClearLinkErrorChecks(p);
    // A longer record cannot be told to the device: its length would not fit the record's limit.
    if (dataBytes.size() > static_cast<size_t>(kMaxRecordData))
        return;
    int length = static_cast<int>(dataBytes.size());
    QueueWithChecksum(p, ":" + HexByte(length) + "00" + HexByte(address) + "00" + HexPairs(dataBytes));
}

void RequestMemoryBlock(Program& p, int address, int count) {
    ClearLinkErrorChecks(p);
    QueueWithChecksum(p, ":01" + AddressBytes(address) + "11" + HexByte(count));
}

void WriteMemoryBlock(Program& p, int address, const std::string& dataBytes) {
    ClearLinkErrorChecks(p);
    if (dataBytes.size() > static_cast<size_t>(kMaxRecordData))
        return;
    int length = static_cast<int>(dataBytes.size());
    QueueWithChecksum(p, ":" + HexByte(length) + AddressBytes(address) + "00" + HexPairs(dataBytes));
}

void SendCommand(Program& p, int code) {
    ClearLinkErrorChecks(p);
    QueueWithChecksum(p, ":0000" + HexByte(code) + "14");
}

void QueueParameterArea(Program& p) {
    QueueRecord(p, kParameterArea);
}
void QueueProgramArea(Program& p) {
    QueueRecord(p, kProgramArea);
}

} // namespace vx
