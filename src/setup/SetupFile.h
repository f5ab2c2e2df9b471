// The setup file (".VXP"): keyed lines that mirror the setup window, its tables and channels 1 to 10.
// The form is a list of lines, each with its key, its writer and its reader, so that a program whose
// window has other controls builds its own list from this one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class Program;

// One keyed line of a setup file.
struct SetupFileLine {
    std::string key; // "[Prot]:"
    // The value written after the key, from the window and tables as they stand.
    std::function<std::string(const Program&)> write;
    // Applies a value read after the key; false when the value cannot be applied (too few fields, a
    // list position the list lacks, a number that does not fit), which ends the reading there.
    std::function<bool(Program&, std::string_view value)> apply;
};

// The lines in the order they are written. No key begins with another, so a line read back belongs
// to the one key it begins with, whatever the order of the list.
using SetupFileFormat = std::vector<SetupFileLine>;

// The 38-line form of this program's setup window.
const SetupFileFormat& ThirdGenerationSetupFile();

// The "[HEATER]:" line: the two check boxes, then the first textFields of the RPM threshold, heater
// timeout and heater delay boxes (3 here; a window without the delay box writes and needs 2).
SetupFileLine HeaterSetupLine(int textFields);

// The whole file: each line of the form as key and value, ended by CR LF.
std::string WriteSetupFile(const Program& p, const SetupFileFormat& format = ThirdGenerationSetupFile());

struct SetupReadResult {
    bool complete = true;  // no line stopped the reading
    int stoppedAtLine = 0; // 1-based number of the line that could not be applied
    std::string stoppedKey;
    // The file's last line, left unread because it had no line end: the file may be cut there. 0 when
    // the file ends with a line end.
    int cutAtLine = 0;
    int setupLines = 0; // lines whose key the form knows
    // Whether the window now holds all that the file holds: a plain Save may then replace the file.
    bool readInFull() const { return complete && cutAtLine == 0 && setupLines > 0; }
    // Whether a whole setup line of the file went into the window: a file without one (no setup line, a
    // cut one, or the first stopping the reading) gave it nothing it can be said to hold.
    bool gaveAny() const { return setupLines > (complete ? 0 : 1); }
};

// Applies each line of the bytes in turn; a line whose key is not in the form (other letter case, a
// blank before it, an empty line) is skipped, a key read twice is applied twice. After the last line
// the CAN grid is redrawn painted as loaded from a file and SetupModified is cleared. A line that
// cannot be applied stops the reading: what was applied stays, and neither end step is made. A last
// line without its line end is not applied, since a value cut short would pass for a whole one; the
// reading ends before it as at the file's end, and it is noted as where the file may be cut.
SetupReadResult ReadSetupFile(Program& p, std::string_view bytes,
                              const SetupFileFormat& format = ThirdGenerationSetupFile());

// The message telling the user where reading stopped.
std::string SetupStoppedMessage(const SetupReadResult& result);

// What the user is told after a read that did not take in the whole file: a file with no setup line,
// one that may be cut, or one whose reading stopped at a line. Empty after a read in full.
std::string SetupPartialReadMessage(const SetupReadResult& result);

} // namespace vx
