// The record text form shared by both directions of the link, and the small hexadecimal and
// fixed-point helpers that build and show device values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

namespace RecordType {
constexpr int WriteData = 0x00;
constexpr int EndOfFile = 0x01;
constexpr int UpperAddress = 0x04;
constexpr int Parameter = 0x10;
constexpr int MemoryBlock = 0x11;
constexpr int Identify = 0x12;
constexpr int LiveData = 0x13;
constexpr int Command = 0x14;
constexpr int UsageTime = 0x15;
constexpr int RestartLoader = 0x20;
} // namespace RecordType

constexpr int kMaxRecordData = 122;
constexpr size_t kMaxRecordText = 253; // ":" LL AAAA TT + 122 data bytes, without checksum

inline constexpr const char* kParameterArea = ":0200000400F00A";
inline constexpr const char* kProgramArea = ":020000040000FA";

// The helpers below write their corrected argument back into the caller's variable, which callers
// then keep using: that write-back is part of their contract.
std::string HexByte(int& value);                     // clamps above 255; -256..-1 as two's complement
std::string HexWord(std::int32_t& value);            // clamps above 65535; -65536..-1 as two's complement
std::string HexText(std::int32_t& value, int count); // consumes value; negative becomes 0x7FFF0000
std::uint8_t HexToByte(std::string_view text);       // "0"-"9", "A"-"F"; other characters count 0
std::int16_t ToInt16(std::int32_t& value);
std::string RecordChecksum(std::string_view recordWithoutChecksum);
std::string FormatFixed(std::int32_t& value, bool isSigned, int width, int decimals);
constexpr int kMaxShownDecimals = 9; // FormatFixed shows no more decimals than this

// Convenience forms for callers that have no variable to correct.
inline std::string HexByteOf(int value) {
    return HexByte(value);
}
inline std::string HexWordOf(std::int32_t value) {
    return HexWord(value);
}
inline std::string FormatFixedOf(std::int32_t value, bool isSigned, int decimals) {
    return FormatFixed(value, isSigned, 0, decimals);
}

// True when every byte of a complete record text, checksum included, sums to 0 modulo 256.
bool RecordIntact(std::string_view record);

} // namespace vx
