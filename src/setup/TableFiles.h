// Table files (".TAB"): one lookup table of the setup window as one table line, In values then Out
// values. The file does not say which table it holds; the command that reads it decides.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

class Program;
struct ConfigState;

// Table 0 is the output linearisation table, 1 to 5 the display's conversion tables.
constexpr int kVoutTableNumber = 0;

// The file's bytes: the table line ended by CR LF; empty for a table number outside 0 to 5.
std::string WriteTableFile(const ConfigState& config, int table);

struct TableReadResult {
    bool loaded = false;
    // The table line had no line end and was not read: the file may be cut inside its last value.
    long cutAtLine = 0;
    explicit operator bool() const { return loaded; }
};

// Loads the file's first line into the table, whole or not at all, and on success redraws the table
// grid painted as loaded from a file. Not loaded, with the table as it was, when the line holds too
// few values or one that does not fit, or when it lacks its line end.
TableReadResult ReadTableFile(Program& p, int table, std::string_view bytes);

// The table the setup window's grid shows for the device type it is laid out for: 0 on the edition's
// lambda controller, the selected tab's table on the CAN display, none on a device without a table.
std::optional<int> TableShown(const Program& p);

} // namespace vx
