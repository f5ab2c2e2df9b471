// What the setup window holds of the device's values: which fields a write may send, as the device's
// replies, the user or an opened file gave them, against what the window's read asked for.
#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "apps/Program.h"
#include "config/ConfigRW.h"
#include "config/MemoryBlocks.h"
#include "config/Tables.h"
#include "setup/VexiSetup.h"

namespace vx {

namespace {

// The channel grid's column that shows a channel's parameter; 0 for any other parameter.
int ChannelColumn(Param key) {
    switch (key) {
    case Param::ChannelId:
        return 2;
    case Param::ChannelMsb:
        return 3;
    case Param::ChannelLsb:
        return 4;
    case Param::BlockMap:
        return 5;
    case Param::BlockA:
        return 6;
    case Param::BlockB:
        return 7;
    case Param::BlockC:
        return 8;
    case Param::BlockD:
        return 9;
    case Param::BlockDec:
        return 10;
    case Param::BlockMin:
        return 11;
    case Param::BlockMax:
        return 12;
    default:
        return 0;
    }
}

} // namespace

void VexiSetup::AwaitWholeRead() {
    std::set<int> parameters;
    for (const ParameterRequest& request : ConfigurationReadRequests(p_, true))
        parameters.insert(request.first);
    std::array<bool, 6> everyTable;
    everyTable.fill(true);
    const std::vector<int> blocks =
        TableBlockAddresses(p_.link.identity().DeviceType, p_.edition.programMemory, everyTable);
    awaited_.Asked(std::move(parameters), {blocks.begin(), blocks.end()}, ValueFields());
}

bool VexiSetup::HoldsValueOf(Param key, int channel) const {
    const ParameterInfo* row = p_.edition.parameterMap().find(key, channel);
    if (!row || !awaited_.Awaits(row->address))
        return true;
    if (const int col = ChannelColumn(key))
        return CellHoldsValue(channel, col);
    const std::vector<const Control*> fields = FieldsOf(key);
    return std::all_of(fields.begin(), fields.end(),
                       [this](const Control* c) { return awaited_.ShowsValue(*c); });
}

bool VexiSetup::CellHoldsValue(int row, int col) const {
    return AwaitedReplies::ShowsValue(GrilleCan.cellColour(row, col));
}

bool VexiSetup::HoldsTableBlock(int address) const {
    if (!awaited_.AwaitsBlock(address))
        return true;
    // Any block's reply paints the whole table read back, so that colour tells nothing of this block:
    // only what the user or a file put in every one of its points gives it a value.
    return TableBlockShows(address, [](Colour c) { return c == FromFileColour || c == ChangedColour; });
}

void VexiSetup::ParameterRead(Param key) {
    for (const Control* c : FieldsOf(key))
        awaited_.Given(*c);
}

void VexiSetup::TableBlockRead(int address) {
    awaited_.BlockReplied(address);
}

bool VexiSetup::TableBlockShows(int address, bool (*shows)(Colour)) const {
    const std::optional<TableBlock> block =
        TableBlockAt(address, p_.link.identity().DeviceType, p_.edition.programMemory);
    if (!block)
        return false;
    for (int k = 0; k < kTableBlockWords; ++k) {
        bool point = false;
        switch (block->kind) {
        case TableBlock::Kind::VoutIn:
        case TableBlock::Kind::VoutOut:
            point = shows(GrilleConversion.cellColour(block->firstPoint + k,
                                                      block->kind == TableBlock::Kind::VoutIn ? 1 : 2));
            break;
        case TableBlock::Kind::ConversionIn:
        case TableBlock::Kind::ConversionOut: {
            const ConversionPoint& pt =
                p_.config
                    .ChannelConversionTables[static_cast<size_t>(block->table)][static_cast<size_t>(k + 1)];
            const std::optional<Colour> colour =
                CellStateColour(block->kind == TableBlock::Kind::ConversionIn ? pt.InState : pt.OutState);
            point = colour && shows(*colour);
            break;
        }
        }
        if (!point)
            return false;
    }
    return true;
}

bool VexiSetup::ReadGotNoReply() const {
    if (!awaited_.AwaitsAny())
        return false;
    auto readBack = [](Colour c) { return c == ReadBackColour; };
    // The ratio is asked for at every identification, whatever the window asked: its reply tells
    // nothing of the window's read.
    const std::vector<const Control*> fields = ValueFields();
    if (std::any_of(fields.begin(), fields.end(),
                    [&](const Control* c) { return c != &W_Stoichio && readBack(c->backColour()); }))
        return false;
    // The table is asked for last: a read none of whose parameters was answered has no table either.
    for (int r = 1; r < GrilleCan.rows(); ++r)
        for (int c = 2; c <= 12; ++c)
            if (readBack(GrilleCan.cellColour(r, c)))
                return false;
    return true;
}

std::vector<const Control*> VexiSetup::FieldsOf(Param key) const {
    switch (key) {
    case Param::CanBitRate:
        return {&BaudRateList};
    case Param::CanOptions:
        // One byte of them all: the option chosen, the fourth word, the format and the messages.
        return {&TypeDataMSG1, Option_Ovrena.value() ? &Option_Ovrena : &Option_User,
                &Format_Intel, &SelMsg[0],
                &SelMsg[1],    &SelMsg[2]};
    case Param::TransmitId1:
        return {&ID[0]};
    case Param::TransmitId2:
        return {&ID[1]};
    case Param::TransmitId3:
        return {&ID[2]};
    case Param::EcuId:
        return {&ID[4]};
    case Param::SensorId:
        return {&ListSensorOvrena};
    case Param::EcuProtocol:
        return {&ListeProtocoles};
    case Param::VoutInvalid:
        return {&Vout_NOT};
    case Param::VoutProbeOut:
        return {&Vout_HS};
    case Param::RichInvalid:
        return {&Rich_NOT};
    case Param::RichProbeOut:
        return {&Rich_HS};
    case Param::HeaterRpm:
        return {&RPM_threshold};
    case Param::HeaterTimeout:
        return {&Heater_Timeout};
    case Param::HeaterDelay:
        return {&Heater_Delai};
    case Param::HeaterFlags:
        return {&Check_Heater, &Check_WarmInit};
    case Param::Filter:
        return {&Combo_Filtre};
    case Param::StoichRatio:
        return {&W_Stoichio};
    case Param::FuelCarbon:
        return {&Text_HC[0]};
    case Param::FuelHydrogen:
        return {&Text_HC[1]};
    case Param::FuelOxygen:
        return {&Text_HC[2]};
    case Param::FastMode:
        return {&Check_FastMode};
    default:
        return {};
    }
}

std::vector<const Control*> VexiSetup::ValueFields() const {
    return {&BaudRateList,    &TypeDataMSG1,   &ListSensorOvrena,
            &ListeProtocoles, &Option_User,    &Option_Ovrena,
            &Format_Intel,    &SelMsg[0],      &SelMsg[1],
            &SelMsg[2],       &ID[0],          &ID[1],
            &ID[2],           &ID[3],          &ID[4],
            &Vout_NOT,        &Vout_HS,        &Rich_NOT,
            &Rich_HS,         &Combo_Filtre,   &Check_FastMode,
            &Check_Heater,    &Check_WarmInit, &RPM_threshold,
            &Heater_Timeout,  &Heater_Delai,   &Text_HC[0],
            &Text_HC[1],      &Text_HC[2],     &W_Stoichio};
}

} // namespace vx
