// The channel library: one channel definition line per file, named after the channel, in the folder
// "lib" under the program folder, made by the first save into it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextFile.h"

namespace vx {

class Program;

// The library folder, also the start folder of the table-file dialogs.
std::string ChannelLibraryFolder(const Program& p);

// The path of the library file for a channel name: folder, "/", name, ".lib", the name spelt as the
// file system spells it. None for a name that would leave the folder or is no file name at all ("/",
// "\", ":" or a control character in it, "." or ".."); an empty name gives the file ".lib".
std::optional<std::string> LibraryFilePath(const std::string& folder, std::string_view channelName);

// The channel's name as the file names it: the text of its definition line before the first ";".
std::string_view LibraryChannelName(std::string_view line);

// The file's bytes: the definition line ended by CR LF.
std::string LibraryFileBytes(std::string_view line);

// Makes the library folder when it is missing, as it is on a fresh install. Empty when the folder is
// there now; otherwise why it could not be made, in the file system's bytes.
std::string MakeLibraryFolder(const std::string& folder);

// A symbolic link, dangling or not, stands at the path. A save would follow it out of the library
// folder, so a library file there is refused like an unsafe name.
bool LibraryFileIsLink(const std::string& path);

struct LibraryChannelRead {
    ReadProblem problem = ReadProblem::None; // why the file was refused, as ReadFileChecked found it
    // The first line; none when the file is refused, has no line or its first line is empty or cut.
    std::optional<std::string> line;
    // The first line had no line end and was not taken: the file may be cut inside its last value.
    long cutAtLine = 0;
};

// The channel definition line of a library file: its first line, taken only whole.
LibraryChannelRead ReadLibraryChannel(const std::string& path);

// The names of the files in the folder that end in ".lib" (any letter case), as the file system
// spells them, sorted; none when the folder is missing.
std::vector<std::string> ListLibraryFiles(const std::string& folder);

} // namespace vx
