// CAN identifier text conversions.
#include "config/CanId.h"

#include <cmath>
#include <cstdint>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "link/Codec.h"

namespace vx {

namespace {

// Bit 31 as a double, so FormatCanId can take it out of a device value without an integer
// conversion.
constexpr double kExtendedFlag = 2147483648.0; // bit 31
constexpr double kExtendedMax = 536870911.0;   // 0x1FFFFFFF
constexpr std::uint32_t kStandardMax = 0x7FF;

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsHexDigit(char c) {
    c = UpperAscii(c);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    c = UpperAscii(c);
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// At most 8 digits, so the value always fits 32 bits.
std::uint32_t ReadHex(std::string_view digits) {
    // Each digit shifts four bits in: "1FFFFFFF" gives 0x1FFFFFFF, and an empty text gives 0.
    std::uint32_t v = 0;
    for (char c : digits)
        v = v * 16 + static_cast<std::uint32_t>(HexValue(c));
    return v;
}

std::string HexOf(std::uint32_t value, int count) {
    // Bit 31 is masked off so that the value fits a non-negative int32 before HexText gets it.
    std::int32_t v = static_cast<std::int32_t>(value & 0x7FFFFFFF);
    return HexText(v, count);
}

} // namespace

std::string FormatCanId(double& value, bool standardInUpperWord) {
    // A standard identifier kept in the upper word: 0x01230000 (19070976) is a multiple of 65536,
    // divides to 0x123 and reads "0x123".
    if (standardInUpperWord && value >= 65536 && value <= 2047.0 * 65536 && std::fmod(value, 65536) == 0) {
        std::int32_t t = Saturate<std::int32_t>(value / 65536);
        return "0x" + HexText(t, 3);
    }
    if (value <= 2047) {
        // Rounds half to even, so 256.5 gives 256, "0x100".
        std::int32_t t = Saturate<std::int32_t>(RoundHalfEven(value)) % 65536;
        return "0x" + HexText(t, 3);
    }
    // value is changed in place, so the caller sees it without the flag: 0x80000123 becomes 291,
    // still written with 8 digits because the 3-digit test came first.
    if (value > 2147483647.0)
        value -= kExtendedFlag;
    if (value > kExtendedMax)
        value = kExtendedMax;
    std::int32_t t = Saturate<std::int32_t>(RoundHalfEven(value));
    return "0x" + HexText(t, 8);
}

bool ValidateCanIdText(Program& p, std::string_view text, std::string& out, const CanIdContext& context) {
    std::string s(text);
    // Only a lower-case prefix is recognised; "0X12" gains a second prefix, and its 'X' then fails
    // the digit check.
    if (s.rfind("0x", 0) != 0)
        s = "0x" + s;
    for (size_t i = 2; i < s.size(); ++i) {
        if (!IsHexDigit(s[i])) {
            p.MsgBox("Invalid caracter", MsgButtons::Ok, MsgIcon::Critical, "error");
            return false;
        }
    }
    std::string digits = s.substr(2);
    // Only the last 8 digits count: "123456789" keeps "23456789".
    if (digits.size() > 8)
        digits = digits.substr(digits.size() - 8);

    // With the ECU-maker option, a longer text takes the standard path below and is clamped to
    // 0x7FF.
    bool extended = digits.size() > 3 && !context.ovrenaChosen;
    if (digits.size() > 3 && context.ovrenaChosen) {
        for (const std::string& id : context.transmitIds) {
            // A transmit identifier that is not in the 3-digit form shows this message once,
            // whatever the others hold; the result is not affected.
            if (id.size() != 5) {
                p.MsgBox("IDs must be 11bits format with Ovrena protocol option", MsgButtons::Ok,
                         MsgIcon::Critical, "ID Error");
                break;
            }
        }
    }

    if (extended) {
        // Seven digits always fit 29 bits; eight fit only when the first is 0 or 1.
        if (digits.size() == 8 && digits[0] != '0' && digits[0] != '1') {
            p.MsgBox("ID 29bit to high. No more than 0x1FFFFFFF", MsgButtons::Ok, MsgIcon::Critical, "error");
            digits = "1FFFFFFF";
        }
        out = "0x" + HexOf(ReadHex(digits), 8);
        return true;
    }
    std::uint32_t v = ReadHex(digits);
    if (v > kStandardMax) {
        p.MsgBox("ID 11bit to high. No more than 0x7FF", MsgButtons::Ok, MsgIcon::Critical, "error");
        v = kStandardMax;
    }
    out = "0x" + HexOf(v, 3);
    return true;
}

bool ValidateCanIdText(Program& p, std::string_view text, std::string& out) {
    CanIdContext context;
    context.ovrenaChosen = p.setup.Option_Ovrena.value();
    for (size_t k = 0; k < context.transmitIds.size(); ++k)
        context.transmitIds[k] = p.setup.ID[k].text();
    return ValidateCanIdText(p, text, out, context);
}

std::optional<std::string> BuildCanIdWriteRecord(std::string_view text, int address,
                                                 bool standardInUpperWord) {
    // Only the normalised forms that ValidateCanIdText gives get past this: "0x" with 3 or 8
    // digits.
    if (text.size() != 5 && text.size() != 10)
        return std::nullopt;
    if (text.substr(0, 2) != "0x")
        return std::nullopt;
    std::string digits;
    for (char c : text.substr(2)) {
        if (!IsHexDigit(c))
            return std::nullopt;
        digits += UpperAscii(c);
    }
    std::string data;
    if (digits.size() == 3) {
        if (ReadHex(digits) > kStandardMax)
            return std::nullopt;
        // With the upper word, "123" becomes "01230000", the value that FormatCanId turns back
        // into "0x123"; otherwise it becomes "00000123".
        data = standardInUpperWord ? "0" + digits + "0000" : "00000" + digits;
    } else {
        if (digits[0] != '0' && digits[0] != '1')
            return std::nullopt;
        data = digits;
        // Bit 31 marks an extended frame: a leading 0 or 1 becomes 8 or 9, so "1FFFFFFF" is sent
        // as "9FFFFFFF".
        data[0] = digits[0] == '0' ? '8' : '9';
    }
    // Byte count 04, a 16-bit address whose high byte is 00, record type 00, then the four data
    // bytes; the checksum goes last.
    std::string record = ":0400" + HexByteOf(address) + "00" + data;
    return record + RecordChecksum(record);
}

} // namespace vx
