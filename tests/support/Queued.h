// The records waiting in the program's transmit ring.
#pragma once

#include <string>
#include <vector>

#include "apps/Program.h"

namespace vx::test {

// Oldest first, as they will go out.
inline std::vector<std::string> Queued(const Program& p) {
    std::vector<std::string> out;
    const TransmitRing& r = p.link.ring;
    for (int i = r.readIndex(); i != r.writeIndex(); i = (i + 1) % TransmitRing::kSlots)
        out.push_back(r.slot(i));
    return out;
}

} // namespace vx::test
