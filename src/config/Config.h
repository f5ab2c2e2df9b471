// Decoders of the device's configuration replies.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

class Program;

struct ParameterInfo;

// One parameter value reply (record type 0x10): address low byte, the big-endian value and the number
// of data bytes it was made of. A reply shorter than its parameter holds only the parameter's leading
// bytes and is never taken for the whole parameter.
void ApplyParameterValue(Program& p, int& address, double& value, int replyBytes);
// The rows an edition decodes its own way: true when the row was handled there; `carryOn` false
// stops the decoder before the channel-block step.
using EditionRowDecoder = bool (*)(Program& p, const ParameterInfo& row, double& value, bool& carryOn);
// The decoder with an edition's own rows taken first.
void DecodeParameterValue(Program& p, int& address, double& value, int replyBytes,
                          EditionRowDecoder editionRows);
// One memory-block reply (record type 0x11).
void ApplyMemoryBlock(Program& p, int address, const std::vector<std::uint8_t>& block);

} // namespace vx
