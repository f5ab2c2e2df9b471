// Whether the setup window may offer the filter choice on the linked device.
#pragma once

namespace vx {

class Program;

// A hidden list is never offered. Otherwise the device's firmware and the user level decide it: a
// lambda controller below level 2 or with firmware minor below 7, and a display with firmware minor
// below 6, have no filter to set. The load's layout and the protocol rules both ask here, so no rule
// enables a filter that the device lacks or the user cannot see; the writer takes only an enabled list.
bool FilterOffered(const Program& p);

} // namespace vx
