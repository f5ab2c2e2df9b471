// The settings file "QXA_Monitor.ini": what the program remembers between runs.
#include <cstdint>
#include <filesystem>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "main/Main.h"

namespace vx {

namespace {

constexpr const char* kSettingsFileName = "QXA_Monitor.ini";

// The channel keys in the order the reader tests them.
struct ChannelKey {
    const char* key;
    int channel;
};
constexpr ChannelKey kReadOrder[] = {
    {"[CFG_MV]:", 6}, {"[CFG_RICH]:", 7}, {"[CFG_O2]:", 8}, {"[CFG_LBDA]:", 9}, {"[CFG_AFR]:", 10},
    {"[CHCAN1]:", 1}, {"[CHCAN2]:", 2},   {"[CHCAN3]:", 3}, {"[CHCAN4]:", 4},   {"[CHVin]:", 5}};
constexpr ChannelKey kWriteOrder[] = {
    {"[CHCAN1]:", 1}, {"[CHCAN2]:", 2},   {"[CHCAN3]:", 3}, {"[CHCAN4]:", 4},   {"[CHVin]:", 5},
    {"[CFG_MV]:", 6}, {"[CFG_RICH]:", 7}, {"[CFG_O2]:", 8}, {"[CFG_LBDA]:", 9}, {"[CFG_AFR]:", 10}};

bool StartsWith(const std::string& line, std::string_view key) {
    return line.compare(0, key.size(), key) == 0;
}
bool Contains(const std::string& line, std::string_view key) {
    return line.find(key) != std::string::npos;
}
// The value of a key is the line without as many leading characters as the key has, wherever in the
// line the key was found.
std::string ValueAfter(const std::string& line, std::string_view key) {
    return line.size() > key.size() ? line.substr(key.size()) : std::string();
}

// A path that holds a line break cannot stand on one line of the settings file: written, it would
// split its line, and a name built so could add a setting of its own. Such a path is not written; the
// setting keeps the value the file held before, or the value it has at start-up.
std::string PathSettingLine(std::string_view key, const std::string& path,
                            const std::vector<std::string>& linesBefore, std::string_view startUpValue) {
    auto writable = [](std::string_view value) {
        return value.find_first_of("\r\n") == std::string_view::npos;
    };
    if (writable(path))
        return std::string(key) + path;
    for (const std::string& line : linesBefore)
        if (StartsWith(line, key) && writable(line))
            return line;
    return std::string(key) + std::string(startUpValue);
}

} // namespace

std::string SettingsFilePath(const Program& p) {
    if (p.shared.AppPath.empty())
        return kSettingsFileName;
    return (std::filesystem::path(p.shared.AppPath) / kSettingsFileName).string();
}

void Main::LoadSettings() {
    SharedState& s = p_.shared;
    LinkState& l = p_.link;

    s.SetupFilePath = "Default.VXP";
    for (int ch = 1; ch <= 13; ++ch)
        ParseChannelLine(p_, ch, DefaultChannelLine(ch));

    std::optional<std::vector<std::string>> lines = ReadTextLines(SettingsFilePath(p_));
    if (!lines)
        return;
    for (std::string line : *lines) {
        if (StartsWith(line, "[Last Module]:"))
            l.device.ChooseType(line.size() >= 3 ? line.substr(line.size() - 3) : line);
        if (Contains(line, "[COM]:")) {
            // A port the program cannot open counts as no saved port.
            std::optional<std::uint8_t> port = LeadingWholeNumber<std::uint8_t>(ValueAfter(line, "[COM]:"));
            if (port)
                l.SavedPort = *port <= 32 ? *port : 0;
        }
        if (Contains(line, "[DIRSETUP]:"))
            s.SetupDir = ValueAfter(line, "[DIRSETUP]:");
        if (Contains(line, "[DIRDATA]:"))
            s.DataDir = ValueAfter(line, "[DIRDATA]:");
        if (Contains(line, "[VXP]:"))
            s.SetupFilePath = ValueAfter(line, "[VXP]:");
        p_.edition.procedures().ReadEditionSetting(p_, line);
        if (Contains(line, "[STOICHIO]:")) {
            // A ratio beyond a double's range is no ratio: the one in force stays.
            if (std::optional<double> ratio = LeadingNumberInRange(ValueAfter(line, "[STOICHIO]:")))
                s.StoichRatio = *ratio;
            UpdateAfLabel();
        }
        if (Contains(line, "[Tbase]:"))
            TimeBase.setText(ValueAfter(line, "[Tbase]:"));
        for (const ChannelKey& k : kReadOrder) {
            if (StartsWith(line, k.key)) {
                line = ValueAfter(line, k.key);
                ParseChannelLine(p_, k.channel, line);
            }
        }
    }
}

void Main::SaveSettings() {
    const SharedState& s = p_.shared;
    const LinkState& l = p_.link;
    std::vector<std::string> lines;
    // The port the program means to open again, open or not (lost to a failure, let go while nothing
    // known answered, never found by a search), so that the next start tries it first and watches it
    // after "No device found"; without one, the port open now.
    if (l.hold.port() != 0)
        lines.push_back("[COM]:" + NumberText(l.hold.port()));
    else if (p_.svc.port.isOpen())
        lines.push_back("[COM]:" + NumberText(l.CurrentPort));
    const std::vector<std::string> before =
        ReadTextLines(SettingsFilePath(p_)).value_or(std::vector<std::string>{});
    lines.push_back(PathSettingLine("[DIRSETUP]:", s.SetupDir, before, ""));
    lines.push_back(PathSettingLine("[DIRDATA]:", s.DataDir, before, ""));
    lines.push_back(PathSettingLine("[DTA]:", p_.chart.DataFile.path(), before, "default.DA1"));
    lines.push_back(PathSettingLine("[VXP]:", s.SetupFilePath, before, "Default.VXP"));
    for (std::string& line : p_.edition.procedures().EditionSettingLines(p_))
        lines.push_back(std::move(line));
    lines.push_back("[STOICHIO]:" + NumberText(s.StoichRatio));
    lines.push_back("[Tbase]:" + TimeBase.text());
    for (const ChannelKey& k : kWriteOrder)
        lines.push_back(k.key + FormatChannelLine(p_, k.channel));
    lines.push_back("[Last Module]:" + l.identity().DeviceType);
    // Nothing is reported: the exit goes on whether or not the settings could be kept, and a failed
    // save leaves the previous file as it was.
    (void)SaveFileAtomic(SettingsFilePath(p_), JoinLinesCrLf(lines));
}

} // namespace vx
