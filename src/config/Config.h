// Decoders of the device's configuration replies.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

class Program;

// One parameter value reply (record type 0x10): address low byte and the big-endian value.
void ApplyParameterValue(Program& p, int& address, double& value);
// One memory-block reply (record type 0x11).
void ApplyMemoryBlock(Program& p, int address, const std::vector<std::uint8_t>& block);

} // namespace vx
