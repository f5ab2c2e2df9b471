// Writing and reading table files.
#include "setup/TableFiles.h"

#include "apps/Program.h"
#include "base/TextFile.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"

namespace vx {

// Table 0 gives the Vout line and tables 1 to 5 give a conversion table line, each ended by CR LF.
// Any other number gives an empty string.
std::string WriteTableFile(const ConfigState& config, int table) {
    if (table == kVoutTableNumber)
        return FormatVoutTableLine(config) + "\r\n";
    if (table >= 1 && table <= 5)
        return FormatConversionTableLine(config, table) + "\r\n";
    return {};
}

TableReadResult ReadTableFile(Program& p, int table, std::string_view bytes) {
    TableReadResult result;
    LineCursor lines(bytes);
    std::string_view line;
    // If the first line has no line end and LineCursor reports it cut, it is refused before
    // anything is split. The table keeps its values, and cutAtLine carries the cursor's line
    // number.
    if (!lines.nextWhole(line) && lines.cut()) {
        result.cutAtLine = lines.number();
        return result;
    }
    // The line is split into the config's fields first. The load that follows decides whether
    // those fields fit the table, and takes them whole or not at all.
    SplitTableLine(p.config, line);
    if (table == kVoutTableNumber)
        result.loaded = LoadVoutTableFromFields(p.config);
    else if (table >= 1 && table <= 5)
        result.loaded = LoadConversionTableFromFields(p.config, table, CellState::FromFile);
    // The grid is redrawn only after a successful load, so a refused file leaves the grid's
    // colours as they were.
    if (result.loaded)
        RefreshConversionGrid(p, CellState::FromFile);
    return result;
}

std::optional<int> TableShown(const Program& p) {
    const std::string& type = p.setup.LaidOutType();
    // On the CAN display, only tabs 1 to 5 map to a table, so any other selected tab gives no
    // table.
    if (type == "KMV") {
        int tab = p.setup.TabStripCarto.selected();
        return tab >= 1 && tab <= 5 ? std::optional<int>(tab) : std::nullopt;
    }
    if (type == p.edition.mainController)
        return kVoutTableNumber;
    return std::nullopt;
}

} // namespace vx
