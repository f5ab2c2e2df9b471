// What the service window takes from the edition: the values that differ between the two programs.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vx {

struct ServiceEditionValues {
    int userLevelParameter = 0x10;
    // Device codes whose major hardware and firmware versions may be typed in.
    std::vector<std::string> versionDevices{"QX3", "KMV", "KRB"};
    // Of those, the devices that keep their versions as version × 10 in one byte, shown with one
    // decimal.
    std::vector<std::string> tenthVersionDevices;
    // The serial number an identification shows: " 1234", or "1234" without the blank.
    bool serialLeadingBlank = true;
    std::string vddCaption = "VDD Adj";
    // The older map has a Vs offset in place of the output gain and offset and one gain byte each
    // in place of the fast and slow pairs.
    bool vsOffset = false;
    bool slowGains = true;
    // The command that makes the device take a new VDD set-point; 0 for none.
    int vddCommand = 2;
    // "READ ALL": its reads after the identification request, address and byte count.
    std::vector<std::pair<int, int>> readAllRequests{{0x28, 2}, {0x2A, 2}, {0x34, 2}, {0x36, 1}, {0x37, 1},
                                                     {0x38, 2}, {0x44, 4}, {0x3E, 1}, {0x10, 1}};
};

} // namespace vx
