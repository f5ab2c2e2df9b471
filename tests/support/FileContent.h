// A file's bytes for a test to compare with what it expects. The program reads through
// ReadFileChecked, which also says why a file was refused and whether its last line is cut; a test
// that only looks at what a file holds reads it here.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/TextFile.h"

namespace vx {

// The file's bytes; none when ReadFileChecked refuses the file.
inline std::optional<std::string> ReadFileBytes(const std::string& path) {
    FileBytes read = ReadFileChecked(path);
    if (!read)
        return std::nullopt;
    return std::move(read.bytes);
}

} // namespace vx
