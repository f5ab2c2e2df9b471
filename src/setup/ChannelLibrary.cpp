// Channel library files: names, paths, reading and listing.
#include "setup/ChannelLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "apps/Program.h"
#include "base/PathText.h"
#include "base/TextFile.h"

namespace vx {

std::string ChannelLibraryFolder(const Program& p) {
    if (p.shared.AppPath.empty())
        return "lib";
    return (std::filesystem::path(p.shared.AppPath) / "lib").string();
}

std::optional<std::string> LibraryFilePath(const std::string& folder, std::string_view channelName) {
    if (channelName == "." || channelName == "..")
        return std::nullopt;
    for (char c : channelName) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F)
            return std::nullopt;
    }
    // The name is the channel's text; the file is named as the file system spells that text.
    return folder + "/" + PathFromText(std::string(channelName)) + ".lib";
}

std::string_view LibraryChannelName(std::string_view line) {
    return line.substr(0, line.find(';'));
}

std::string LibraryFileBytes(std::string_view line) {
    return std::string(line) + "\r\n";
}

std::string MakeLibraryFolder(const std::string& folder) {
    // Something else already at that name is left alone: the save into it then says what it found.
    if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST)
        return {};
    return "cannot make the folder " + folder + ": " + std::strerror(errno);
}

bool LibraryFileIsLink(const std::string& path) {
    // The link itself is looked at, not what it names, so a dangling one is caught too.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

LibraryChannelRead ReadLibraryChannel(const std::string& path) {
    LibraryChannelRead read;
    FileBytes file = ReadFileChecked(path);
    read.problem = file.problem;
    LineCursor lines(file.bytes);
    std::string_view line;
    if (!lines.nextWhole(line)) {
        if (lines.cut())
            read.cutAtLine = lines.number();
        return read;
    }
    // An empty line defines no channel: the row keeps the one it has.
    if (!line.empty())
        read.line = std::string(line);
    return read;
}

std::vector<std::string> ListLibraryFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return names;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        std::string name = entry.path().filename().string();
        if (name.size() < 4)
            continue;
        std::string ext = name.substr(name.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".lib")
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vx
