// The second-generation setup file's lines, taken from the third-generation form.
#include "edition2/SecondGenerationSetupFile.h"

namespace vx {

namespace {

SetupFileFormat BuildSecondGeneration() {
    // This program's setup window has no fast-mode box, no fuel-composition boxes and no heater delay.
    SetupFileFormat format;
    for (const SetupFileLine& line : ThirdGenerationSetupFile()) {
        if (line.key == "[FAST]:" || line.key == "[CHO]:")
            continue;
        format.push_back(line.key == "[HEATER]:" ? HeaterSetupLine(2) : line);
    }
    return format;
}

} // namespace

const SetupFileFormat& SecondGenerationSetupFile() {
    static const SetupFileFormat format = BuildSecondGeneration();
    return format;
}

} // namespace vx
