// Writing and reading table files.
#include "setup/TableFiles.h"

#include "apps/Program.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"

namespace vx {

std::string WriteTableFile(const ConfigState& config, int table) {
    if (table == kVoutTableNumber)
        return FormatVoutTableLine(config) + "\r\n";
    if (table >= 1 && table <= 5)
        return FormatConversionTableLine(config, table) + "\r\n";
    return {};
}

bool ReadTableFile(Program& p, int table, std::string_view bytes) {
    std::string_view line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    SplitTableLine(p.config, line);
    bool loaded = false;
    if (table == kVoutTableNumber)
        loaded = LoadVoutTableFromFields(p.config);
    else if (table >= 1 && table <= 5)
        loaded = LoadConversionTableFromFields(p.config, table, CellState::FromFile);
    if (loaded)
        RefreshConversionGrid(p, CellState::FromFile);
    return loaded;
}

std::optional<int> TableShown(const Program& p) {
    const std::string& type = p.link.identity.DeviceType;
    if (type == "KMV") {
        int tab = p.setup.TabStripCarto.selected();
        return tab >= 1 && tab <= 5 ? std::optional<int>(tab) : std::nullopt;
    }
    if (type == p.edition.mainController)
        return kVoutTableNumber;
    return std::nullopt;
}

} // namespace vx
