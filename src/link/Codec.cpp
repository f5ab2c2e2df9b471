// Record checksum and hexadecimal helpers.
#include "link/Codec.h"

#include <algorithm>

#include <cstdlib>

namespace vx {

namespace {
char Digit(int d) {
    return static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10));
}
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}
} // namespace

std::string HexByte(int& value) {
    if (value > 255)
        value = 255;
    int v = value;
    if (v < 0)
        v = v < -256 ? 0 : v + 256;
    v &= 0xFF;
    return {Digit(v / 16), Digit(v % 16)};
}

std::string HexWord(std::int32_t& value) {
    if (value > 65535)
        value = 65535;
    std::int32_t v = value;
    if (v < 0)
        v = v < -65536 ? 0 : v + 65536;
    v &= 0xFFFF;
    return {Digit(v / 4096), Digit((v % 4096) / 256), Digit((v % 256) / 16), Digit(v % 16)};
}

std::string HexText(std::int32_t& value, int count) {
    if (value < 0)
        value = 0x7FFF0000;
    if (count < 1)
        return {};
    std::string out(static_cast<size_t>(count), '0');
    // Digits beyond what a 32-bit value holds are zero; a value too large for the count keeps its
    // low digits, so the text always has exactly count digits.
    std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = count - 1; i >= 0; --i) {
        out[static_cast<size_t>(i)] = Digit(static_cast<int>(v & 0xF));
        v >>= 4;
    }
    value = 0;
    return out;
}

std::uint8_t HexToByte(std::string_view text) {
    unsigned acc = 0;
    for (char c : text)
        acc = (acc * 16 + static_cast<unsigned>(DigitValue(c))) & 0xFF;
    return static_cast<std::uint8_t>(acc);
}

std::int16_t ToInt16(std::int32_t& value) {
    if (value > 65535)
        value = 65535;
    if (value > 32767)
        value -= 65536;
    if (value < -32768)
        value = -32768;
    return static_cast<std::int16_t>(value);
}

std::string RecordChecksum(std::string_view record) {
    unsigned sum = 0;
    for (size_t i = 1; i + 1 < record.size() && i < kMaxRecordText; i += 2)
        sum = (sum + HexToByte(record.substr(i, 2))) & 0xFF;
    int cc = static_cast<int>((256 - sum) & 0xFF);
    return HexByte(cc);
}

bool RecordIntact(std::string_view record) {
    if (record.size() < 11 || record[0] != ':' || record.size() % 2 == 0)
        return false;
    unsigned sum = 0;
    for (size_t i = 1; i + 1 < record.size(); i += 2)
        sum += HexToByte(record.substr(i, 2));
    return (sum & 0xFF) == 0;
}

std::string FormatFixed(std::int32_t& value, bool isSigned, int /*width*/, int decimals) {
    if (value > 65535)
        value = 65535;
    if (isSigned && value > 32767)
        value -= 65536;
    std::int64_t v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    // The value has at most five digits: more decimals than kMaxShownDecimals would only pad zeros
    // that no display has room for (a channel file may say 255).
    decimals = std::clamp(decimals, 0, kMaxShownDecimals);
    while (digits.size() <= static_cast<size_t>(decimals))
        digits.insert(0, "0");
    if (decimals > 0)
        digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    return (v < 0 ? "-" : " ") + digits;
}

} // namespace vx
