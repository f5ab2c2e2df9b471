// Values loaded into controls from a file: the control's rule runs as for a choice, also when the
// control already shows the value, so what a load leaves never depends on what the window showed.
#pragma once

#include "forms/Fields.h"

namespace vx {

// Gives the list the position and runs its onClick once either way; false for a position the list
// does not have.
inline bool LoadListIndex(ListBox& list, int position) {
    const bool unchanged = list.listIndex() == position;
    if (!list.setListIndex(position))
        return false;
    if (unchanged)
        list.onClick();
    return true;
}

} // namespace vx
