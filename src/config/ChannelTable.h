// The channel table's text forms and arithmetic: the start-up definitions, the channel definition
// line shared by the settings, setup and library files, the caption tooltip, and the conversion
// between a raw CAN value and the value shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/ConfigState.h"

namespace vx {

class Program;

// Fields of a channel definition line: Name, ID, MSB, LSB, A, B, C, D, Dec, Min, Max, Unit, Colour,
// Show ("YES"/"NO"), Map.
constexpr int kChannelLineFields = 15;

// The start-up definition line of channel 1 to 13; empty for any other number.
std::string_view DefaultChannelLine(int channel);

// Stores a channel definition line into ChannelTable(channel). Missing fields read as 0 or empty
// text, a field that is no number as 0. The line is taken whole or not at all: false (and the
// channel unchanged) when the channel is not 1 to 13, or MSB, LSB, Dec or Map does not round into
// 0..255, or Colour does not round into 32 bits. For channels 1 to 5 a stored line then runs
// ConfigState::onChannelParsed.
bool ParseChannelLine(ConfigState& config, int channel, std::string_view line);
bool ParseChannelLine(Program& p, int channel, std::string_view line);

// The channel definition line of ChannelTable(channel), fifteen fields, no ";" after the last.
// A ";" or line break inside the name, identifier or unit is written as "," or a blank, so that the
// line always reads back field for field. Empty for a channel outside 1 to 13.
std::string FormatChannelLine(const ConfigState& config, int channel);
std::string FormatChannelLine(const Program& p, int channel);

// Help text of a channel's caption box: "CAN1; ID=0x100; MSB= 1; LSB= 2; Scale= 0 to  5000; Unit=mV; 0".
std::string FormatChannelTooltip(const ConfigState& config, int channel);
std::string FormatChannelTooltip(const Program& p, int channel);

// What a conversion shows for a zero divisor: a placeholder, no value.
constexpr double kZeroDivisorValue = 99999;

// a / b, or kZeroDivisorValue when b is zero.
double SafeDivide(double a, double b);

// The channel's value in steps of 10^-Dec of its unit: (A·raw + B)·10^Dec / (C·raw + D), halves to
// even; a raw word above 32767 counts as negative when Max is below 32768; a zero divisor gives
// 99999. Empty when the result does not fit 32 bits.
std::optional<std::int32_t> ChannelRawToValue(std::int32_t raw, double A, double B, double C, double D,
                                              int Dec, double Max);
std::optional<std::int32_t> ChannelRawToValue(std::int32_t raw, const ChannelRecord& channel);
// The same conversion of a word the device holds as one, 0 to 65535 (the heater's RPM threshold),
// which is never negative, whatever the channel's Max says of its own raw values.
std::optional<std::int32_t> ChannelWordToValue(std::uint16_t word, const ChannelRecord& channel);

// The inverse, for a value in steps of 10^-Dec: the raw word (D·y − B) / (A − C·y), y = value / 10^Dec,
// halves to even. Empty when the divisor is zero (no raw word shows that value) or the result does not
// fit 32 bits. A word outside what the parameter holds is the caller's to refuse: clamped, it would
// put a value in the device that nobody chose.
std::optional<std::int32_t> ChannelValueToRaw(double value, double A, double B, double C, double D, int Dec);
std::optional<std::int32_t> ChannelValueToRaw(double value, const ChannelRecord& channel);

} // namespace vx
