// Memory-block replies (boot-loader version, user code id, table blocks) and the table read and write
// of the setup window.
#include <array>
#include <vector>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/Config.h"
#include "config/ConfigRW.h"
#include "config/MemoryBlocks.h"
#include "config/SetupGrids.h"
#include "link/Codec.h"
#include "link/Link.h"

namespace vx {

namespace {

std::array<bool, 6> ChosenTabs(const Program& p) {
    std::array<bool, 6> chosen{};
    const TabStrip& tabs = p.setup.TabStripCarto;
    for (int t = 1; t <= 5; ++t)
        chosen[static_cast<size_t>(t)] = tabs.selected() == t || tabs.highlighted(t);
    return chosen;
}

void RunUnitOption(Program& p) {
    VexiSetup& s = p.setup;
    if (s.OptionLbda.value())
        s.OptionLbda_Click();
    else if (s.OptionAF.value())
        s.OptionAF_Click();
    else
        s.OptionRich_Click();
}

// Queues the records in one go, or none when the ring cannot take them all: half a table write would
// leave the device's program memory selected for the configuration writes that follow.
bool QueueWhole(Program& p, const std::vector<std::string>& records) {
    if (QueueRoom(p) < static_cast<int>(records.size())) {
        ShowRingFullMessage(p);
        return false;
    }
    for (const std::string& r : records)
        QueueRecord(p, r);
    return true;
}

} // namespace

void ApplyMemoryBlock(Program& p, int address, const std::vector<std::uint8_t>& block) {
    const ProgramMemoryLayout& memory = p.edition.programMemory;
    // The firmware window asks the boot loader, which never identifies, for its version.
    if (address == kBootloaderVersionAddress && p.link.FirmwareWindowVisible) {
        if (std::optional<std::uint8_t> v = DecodeBootloaderVersion(block)) {
            std::int32_t shown = *v;
            p.firmware.ShowStatus("BootLoader Version : " + FormatFixed(shown, false, 0, 1));
            p.link.BootloaderVersion = *v;
        }
    }
    // Anything else from a device that has not identified may come from a device of another kind, and
    // changes nothing.
    if (!p.link.LinkUp)
        return;
    if (IsUserCodeIdAddress(address, memory) && p.main.SaisieCode.loaded &&
        p.main.SaisieCode.window.visible()) {
        if (std::optional<std::int32_t> id = DecodeUserCodeId(block)) {
            p.shared.UserCodeId = *id;
            p.main.SaisieCode.window.setCaption("User Code ID: " + NumberText(p.main.RequestedLevel) +
                                                std::to_string(*id));
        }
    }

    // The tables are the setup window's values: while it holds another device's setup, the linked
    // device's tables are not stored over that setup's.
    if (p.setup.loaded && !p.setup.HoldsLinkedDevice())
        return;
    const std::string& type = p.link.identity().DeviceType;
    std::optional<TableBlock> where = TableBlockAt(address, type, memory);
    if (!where)
        return;
    // A short reply would otherwise fill the table with whatever the receiver held before.
    std::optional<TableWords> words = DecodeTableBlock(block);
    if (!words)
        return;
    StoreTableBlock(p.config, *where, *words);
    if (p.setup.loaded)
        p.setup.TableBlockRead(address);
    switch (where->kind) {
    case TableBlock::Kind::VoutIn:
    case TableBlock::Kind::VoutOut:
        RefreshConversionGrid(p, 1);
        RunUnitOption(p);
        break;
    case TableBlock::Kind::ConversionOut:
        RefreshConversionGrid(p, 1);
        break;
    case TableBlock::Kind::ConversionIn:
        break;
    }
}

void ReadTables(Program& p) {
    QueueWhole(p, TableReadRecords(p.link.identity().DeviceType, p.edition.programMemory, ChosenTabs(p)));
}

namespace {

// The table write with its read-back; where the table reads pause live data, they do so here too.
// Nothing while the window does not hold the whole table.
std::vector<std::string> TableWriteSequence(const Program& p) {
    if (!TableHeld(p))
        return {};
    const std::string& type = p.link.identity().DeviceType;
    std::vector<std::string> records =
        TableWriteRecords(p.config, type, p.edition.programMemory, ChosenTabs(p));
    if (p.edition.setupWindow.tableReadsPauseLiveData && records.size() >= 2) {
        const size_t reads = TableReadRecords(type, p.edition.programMemory, ChosenTabs(p)).size();
        // [program area, writes, reads, parameter area]
        const size_t firstRead = records.size() - 1 - reads;
        records.insert(records.end() - 1, kStartStreamRecord);
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(firstRead), kStopStreamRecord);
    }
    return records;
}

} // namespace

bool TableHeld(const Program& p) {
    for (int address :
         TableBlockAddresses(p.link.identity().DeviceType, p.edition.programMemory, ChosenTabs(p)))
        if (!p.setup.HoldsTableBlock(address))
            return false;
    return true;
}

int TableWriteRecordCount(const Program& p) {
    return static_cast<int>(TableWriteSequence(p).size());
}

void WriteTables(Program& p) {
    if (!p.setup.BeginWrite())
        return;
    if (!p.link.LinkUp) {
        p.setup.ShowNoDeviceMessage();
        return;
    }
    if (!TableHeld(p)) {
        p.MsgBox("The table was not read from the device, so nothing of it was sent to the device.\r\nRead "
                 "the table from the device (Read), or open a setup file, before writing it.",
                 MsgButtons::Ok, MsgIcon::Exclamation, "Error");
        return;
    }
    const std::string& type = p.link.identity().DeviceType;
    if (!QueueWhole(p, TableWriteSequence(p)))
        return;
    // The output table's grid ends shown in the unit the user chose.
    const ProgramMemoryLayout& memory = p.edition.programMemory;
    std::optional<TableBlock> first = TableBlockAt(memory.voutTableBase, type, memory);
    if (first && first->kind == TableBlock::Kind::VoutIn)
        RunUnitOption(p);
}

} // namespace vx
