// Whose values the setup window holds: the device they were read from, or no device's.
#pragma once

#include "link/LinkState.h"

namespace vx {

// A re-plug can bring another device behind the same port while the window is open; what the window
// holds stays the earlier device's, which only a read from the new one (or a setup file opened while
// it is linked) replaces.
using SetupOwner = ValuesOwner;

} // namespace vx
