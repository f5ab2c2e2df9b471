// What the setup window takes from the edition: the values of its load, its table read and its field
// checks that differ between the two programs.
#pragma once

namespace vx {

struct SetupEditionValues {
    // The load stops live data first and restarts it last (when wanted).
    bool loadPausesLiveData = true;
    // The usage-time poll is stopped while the window is open; otherwise it only skips the load's
    // hold-off ticks.
    bool stopsUsagePoll = true;
    // The table reads stop live data before their requests and restart it after them, whether or not
    // live data is wanted.
    bool tableReadsPauseLiveData = false;
    // The heater time-out's upper limit, in seconds.
    int heaterTimeoutLimit = 254;
    // The ratio's check turns commas into points and writes the ratio back in plain form; otherwise
    // the box keeps what was typed.
    bool stoichioTextTidied = true;
};

} // namespace vx
