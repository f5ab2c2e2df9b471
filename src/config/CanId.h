// CAN identifier texts ("0x" and 3 digits for a standard frame, 8 for an extended one): from a device
// value, from what the user typed, and into the parameter record that stores one on the device.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

class Program;

// The device value as identifier text. Bit 31, the extended-frame flag, is taken out of value and
// value is limited to 0x1FFFFFFF; a value of 2047 or less gives the 3-digit form. With
// standardInUpperWord (the first-generation controller, which keeps a standard identifier in the
// upper 16 bits) a value whose low 16 bits are clear and whose upper word is at most 0x7FF gives the
// 3-digit form of that upper word, so that what was written reads back the same.
std::string FormatCanId(double& value, bool standardInUpperWord = false);

// What the identifier check needs to know of the setup window: whether the ECU-maker configuration
// is chosen (it allows standard frames only) and the texts of the three transmit identifiers.
struct CanIdContext {
    bool ovrenaChosen = false;
    std::array<std::string, 3> transmitIds;
};

// Checks a typed identifier and gives its normalised text in out ("0x" and 3 or 8 upper-case
// digits). A character that is no hexadecimal digit is refused (message box, false, out untouched);
// a value too large for its form becomes the largest of that form after a message box.
bool ValidateCanIdText(Program& p, std::string_view text, std::string& out, const CanIdContext& context);
// The same, with the context taken from the setup window's Option_Ovrena and ID(0) to ID(2).
bool ValidateCanIdText(Program& p, std::string_view text, std::string& out);

// The complete type-0x00 record that writes the identifier's 4 bytes at the parameter address, high
// byte first, bit 31 set for an extended frame. With standardInUpperWord the standard identifier
// sits in the upper 16 bits, as the first-generation controller keeps it. Empty when text is not a
// well-formed identifier ("0x" and 3 digits up to 7FF, or 8 digits up to 1FFFFFFF), so that such a
// text is never sent.
std::optional<std::string> BuildCanIdWriteRecord(std::string_view text, int address,
                                                 bool standardInUpperWord = false);

} // namespace vx
