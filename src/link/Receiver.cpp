// The receiver: takes the device's bytes one at a time, acts on its flow-control and loader status
// bytes, assembles records, checks them and hands each one to the handler of its type.
#include <vector>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "chart/Chart.h"
#include "config/Config.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "link/ReceivedRecord.h"

namespace vx {

namespace {

const char* const kCrLf = "\r\n";

// A peer that never completes a record must not grow these without end; a real record is at most
// 255 characters long.
constexpr size_t kMaxLineBuf = 2048;
constexpr size_t kMaxBootText = 2048;
constexpr int kMaxRxPos = 255;

void Log(Program& p, const std::string& line) {
    p.hyper.AppendHyperLog(line + kCrLf);
}

void Tick(Program& p, CheckBox& box) {
    if (p.hyper.isVisible())
        box.setValue(1);
}

int NibbleOf(std::uint8_t c, int previous) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return previous; // anything else leaves the digit as it was
}

void OnXon(Program& p, std::uint8_t byte) {
    LinkState& l = p.link;
    if (byte == 0x91) {
        p.main.Panel(3).setText("BOOT Mode");
        l.BootMode = true;
        // A boot loader that announces itself is a device of this program's, though it never identifies.
        l.hold.identified(p.svc.port.portNumber());
    } else {
        l.BootMode = false;
    }
    TakeXon(p);
}

void LoaderError(Program& p, int code, const char* text, CheckBox& box) {
    p.link.FlashErrorSeen = true;
    p.link.FlashErrorCode = code;
    Log(p, text);
    Tick(p, box);
}

} // namespace

void TakeXon(Program& p) {
    LinkState& l = p.link;
    if (!l.FrameIdle)
        Log(p, "Xon pendant trame : " + l.LineBuf);
    l.TxOn = true;
    Log(p, "TxON re\xE7u");
    if (!QueueIsEmpty(p) && (l.LinkUp || l.TransmitWithoutLink))
        SendNextRecord(p);
}

// Acts on a single byte sent outside records; false when the byte is a record character.
bool LinkControlByte(Program& p, std::uint8_t byte) {
    LinkState& l = p.link;
    HyperUser& h = p.hyper;
    switch (byte) {
    case 0x13:
        l.TxOn = false;
        return true;
    case 0x11:
    case 0x91:
        OnXon(p, byte);
        return true;
    case 0x88:
        // Only the first one is a status byte: the device repeats it while it waits in boot mode.
        if (l.FlashErrorCode == 0x88)
            return false;
        l.FlashErrorSeen = true;
        l.FlashErrorCode = 0x88;
        // A device that keeps sending loader bytes gets one box; the rest only reach the log.
        p.MsgBoxOfKind(kBootErrorBox,
                       "Checksum programme not match. Device start in boot mode. You must load a firmware.",
                       MsgButtons::Ok, MsgIcon::None, "Boot Error");
        Log(p, "Checksum programme zone error");
        Tick(p, h.Check1);
        return true;
    case 0xC3:
        EmptyRing(p);
        LoaderError(p, 0xC3, "Checksum error", h.Check1);
        return true;
    case 0xC6:
        LoaderError(p, 0xC6, "Blank error", h.Check2);
        return true;
    case 0xCC:
        LoaderError(p, 0xCC, "Verify error", h.Check3);
        return true;
    case 0xD8:
        EmptyRing(p);
        LoaderError(p, 0xD8, "OverRun error", h.Check4);
        return true;
    case 0xF0:
        LoaderError(p, 0xF0, "Firmware checksum error", h.Check3);
        return true;
    case 0xFA:
        Log(p, "Udate successful : " + NumberText(byte));
        if (UpdateConfirmationDue(p))
            l.FlashUpdateDone = true;
        Tick(p, h.Check3);
        return true;
    default:
        return false;
    }
}

namespace {

double BigEndianValue(const ReceivedRecord& r) {
    double v = 0;
    for (int i = 1; i <= r.length; ++i)
        v = v * 256 + r.byte(i);
    return v;
}

void Dispatch(Program& p, const ReceivedRecord& r) {
    LinkState& l = p.link;
    if (r.type == RecordType::LiveData && l.LinkUp)
        ApplyLiveData(p, r);
    if (r.type == RecordType::Identify)
        p.edition.procedures().ApplyIdentification(p, r);
    if (r.type == RecordType::Parameter) {
        l.ParamValue = BigEndianValue(r);
        int address = r.addressLow;
        p.edition.procedures().ApplyParameterValue(p, address, l.ParamValue, r.length);
    }
    if (r.type == RecordType::MemoryBlock) {
        l.RxBlock.assign(r.data.begin(), r.data.begin() + r.length);
        ApplyMemoryBlock(p, r.address(), l.RxBlock);
    }
    // The usage time belongs to the device that identified; before that, any device may be answering.
    if (r.type == RecordType::UsageTime && l.LinkUp) {
        l.ParamValue = BigEndianValue(r);
        // A value too large for the panel's seconds is left unshown rather than wrapped.
        if (auto seconds = RoundTo<std::int32_t>(l.ParamValue / 100))
            p.main.Panel(5).setText(FormatDuration(*seconds));
    }
}

// The record in RxBytes is complete: check it and hand it on.
void CompleteRecord(Program& p) {
    LinkState& l = p.link;
    int length = l.RxBytes[1];
    int sum = 0;
    for (int i = 1; i <= length + 4; ++i)
        sum = (sum + l.RxBytes[static_cast<size_t>(i)]) % 256;
    l.RxChecksum = (256 - sum) % 256;
    if (p.edition.logsEveryRecord)
        Log(p, "Chaine re\xE7ue : " + l.LineBuf);
    int received = l.RxBytes[static_cast<size_t>(length + 5)];
    if (received != l.RxChecksum) {
        Log(p, "Chksum error " + HexByteOf(received) + "<>" + HexByteOf(l.RxChecksum));
        l.RxChecksumError = true;
        l.FrameIdle = true;
        return;
    }
    // The handlers may open message boxes behind which later bytes are received: they work on a copy,
    // and a record begun meanwhile is not closed under them.
    ReceivedRecord r;
    r.length = length;
    r.addressHigh = l.RxBytes[2];
    r.addressLow = l.RxBytes[3];
    r.type = l.RxBytes[4];
    for (int i = 0; i < length; ++i)
        r.data[static_cast<size_t>(i)] = l.RxBytes[static_cast<size_t>(i + 5)];
    r.text = l.LineBuf;
    unsigned startsBefore = l.RecordStarts;
    Dispatch(p, r);
    if (l.RecordStarts == startsBefore)
        l.FrameIdle = true;
}

} // namespace

void ReceiveByte(Program& p, std::uint8_t byte) {
    const Program::DeviceDriven driven(p);
    LinkState& l = p.link;
    if (l.LinkUp) {
        l.LinkSeen = true;
        p.main.Panel(2).setText("Link ON");
        l.LinkSilenceCount = 0;
    } else {
        // Something answers on this port: give it time to identify itself before the search moves on.
        p.main.Timer_SearchPort.setInterval(kIdentifyWaitMs);
    }

    if (p.edition.procedures().ControlByte(p, byte))
        return;

    if (byte == ':') {
        l.RxPrevFrameText = l.LineBuf;
        l.LineBuf = ":";
        l.RxPos = 1;
        l.RxChecksumError = false;
        l.FrameIdle = false;
        l.BootText.clear();
        ++l.RecordStarts;
        return;
    }
    if (l.FrameIdle)
        return;

    if (l.BootMode) {
        // The boot loader's messages are text, not records: they are shown, never parsed.
        if (l.BootText.size() < kMaxBootText)
            l.BootText += static_cast<char>(byte);
        if (l.FirmwareWindowVisible)
            p.firmware.ShowStatus(l.BootText);
        return;
    }

    if (l.LineBuf.size() < kMaxLineBuf)
        l.LineBuf += static_cast<char>(byte);
    if (l.RxPos % 2 == 1) {
        l.RxHighNibble = NibbleOf(byte, l.RxHighNibble);
    } else {
        l.RxLowNibble = NibbleOf(byte, l.RxLowNibble);
        int k = l.RxPos / 2;
        if (k <= 128)
            l.RxBytes[static_cast<size_t>(k)] =
                static_cast<std::uint8_t>(16 * l.RxHighNibble + l.RxLowNibble);
    }
    if (l.RxPos < kMaxRxPos)
        ++l.RxPos;

    // LL + 5 bytes of two digits each; a record longer than 122 data bytes can never reach this.
    std::int64_t completeAt = 2 * static_cast<std::int64_t>(l.RxBytes[1]) + 11;
    if (l.RxPos != completeAt)
        return;
    CompleteRecord(p);
}

} // namespace vx
