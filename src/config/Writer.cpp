// The configuration writer: the marked setup items (or every item) as parameter write records, their
// read-back and the closing command, queued as one sequence. A value that does not fit its parameter
// is never clamped or wrapped, and a field that shows no value sends nothing: either is left out,
// stays marked, and the user is told. So is a field that the window's read asked the device for and
// no reply has filled: it shows the window's design, not the device's value.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/CanId.h"
#include "config/ChannelTable.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "link/Codec.h"
#include "link/Link.h"

namespace vx {

namespace {

// A text with no number in it (blank, a design word such as "Heater timeout") shows no value; it is not
// 0. A number too large for a double is still a number, one that is out of range.
bool ShowsNoNumber(const std::string& text) {
    return !StartsWithNumber(text);
}

// A list shows no choice when no item is chosen or its text names none of its items ("BaudRate",
// "???").
bool ShowsNoChoice(const ListBox& list) {
    const int position = list.listIndex();
    return position < 0 || position >= list.count() ||
           list.items()[static_cast<size_t>(position)] != list.text();
}

class WritePlan {
public:
    WritePlan(const Program& p, bool all)
        : p_(p), map_(p.edition.parameterMap()), device_(map_.deviceBit(p.link.identity().DeviceType)),
          all_(all) {}

    bool marked(const Control& c) const { return all_ || c.backColour() == ChangedColour; }
    bool cellMarked(int r, int c) const {
        return all_ || p_.setup.GrilleCan.cellColour(r, c) == ChangedColour;
    }
    // Whether this generation has the parameter and the device takes it.
    bool takes(Param key, int channel = 0) const {
        const ParameterInfo* row = map_.find(key, channel);
        return row && (row->writtenTo & device_);
    }
    int address(Param key, int channel = 0) const {
        const ParameterInfo* row = map_.find(key, channel);
        return row ? row->address : -1;
    }

    void record(std::string text) { items.push_back({Outgoing::Kind::Record, std::move(text), 0}); }
    void command(int code) { items.push_back({Outgoing::Kind::Command, {}, code}); }

    // A whole number into the parameter's bytes when it lies in [low, high]; otherwise the item is
    // skipped. A parameter the device does not take is left out without a word. True when it is sent.
    bool write(Param key, int channel, double value, double low, double high, const std::string& name) {
        const ParameterInfo* row = map_.find(key, channel);
        if (!row || !(row->writtenTo & device_) || notRead(key, channel, name))
            return false;
        std::optional<std::string> bytes;
        if (value >= low && value <= high && value == std::floor(value))
            bytes = ParameterBytes(static_cast<std::int64_t>(value), row->width); // within [low, high]
        if (!bytes) {
            skip(row->address, name);
            return false;
        }
        items.push_back({Outgoing::Kind::Write, *bytes, row->address});
        return true;
    }
    bool write(Param key, double value, double low, double high, const std::string& name) {
        return write(key, 0, value, low, high, name);
    }
    // Data bytes that already have the parameter's width; anything else is left out and named.
    void writeBytes(Param key, const std::string& bytes, const std::string& name) {
        const ParameterInfo* row = map_.find(key);
        if (!row || !(row->writtenTo & device_) || notRead(key, 0, name))
            return;
        if (static_cast<int>(bytes.size()) != row->width) {
            skip(row->address, name);
            return;
        }
        items.push_back({Outgoing::Kind::Write, bytes, row->address});
    }
    void canId(const std::string& text, Param key, int channel, const std::string& name,
               bool anyDevice = false) {
        const ParameterInfo* row = map_.find(key, channel);
        if (!row || !(anyDevice || (row->writtenTo & device_)))
            return;
        if (ShowsNoNumber(text)) {
            showsNoValue(row->address, name);
            return;
        }
        if (notRead(key, channel, name))
            return;
        const bool upperWord = p_.edition.keepsStandardIdInUpperWord(p_.link.identity().DeviceType);
        if (std::optional<std::string> rec = BuildCanIdWriteRecord(text, row->address, upperWord))
            record(*rec);
        else
            skip(row->address, name);
    }
    void skip(int address, const std::string& name) {
        skipped.insert(address);
        Name(skippedNames, name);
    }
    // An item left out because its field shows no value; like a skipped one, it is not read back, so
    // it keeps its mark for the next write.
    void showsNoValue(int address, const std::string& name) {
        leaveOut(address);
        Name(noValueNames, name);
    }
    void leaveOut(int address) { skipped.insert(address); }
    void nameNoValue(const std::string& name) { Name(noValueNames, name); }
    // A field the window's read asked for that no reply, edit or opened file has given a value: it is
    // left out and named, and read back with the rest, so that the device's value fills it. A
    // channel's cells are named on one line, as "channel 2 ID, MSB".
    bool notRead(Param key, int channel, const std::string& name) {
        if (p_.setup.HoldsValueOf(key, channel))
            return false;
        const std::string row = "channel " + std::to_string(channel) + " ";
        if (channel > 0 && name.rfind(row, 0) == 0 && !notReadNames.empty() &&
            notReadNames.back().rfind(row, 0) == 0)
            notReadNames.back() += ", " + name.substr(row.size());
        else
            Name(notReadNames, name);
        return true;
    }

    // The number a text field shows for the parameter, or nothing to send: a field with no number in
    // it shows no value, and a number beyond a double's range is out of range. A parameter the device
    // does not take is left out without a word.
    std::optional<double> number(const TextBox& box, Param key, const std::string& name) {
        if (!takes(key))
            return std::nullopt;
        if (ShowsNoNumber(box.text())) {
            showsNoValue(address(key), name);
            return std::nullopt;
        }
        std::optional<double> value = LeadingNumberInRange(box.text());
        if (!value)
            skip(address(key), name);
        return value;
    }
    // The device's code a list still shows as read, as the parameter's bytes: a choice shown for a code
    // held in another form goes back in that form until the user chooses.
    std::optional<std::string> codeAsRead(const ListBox& list, Param key) const {
        const ParameterInfo* row = map_.find(key);
        std::optional<std::uint32_t> code = list.codeShown();
        if (!row || !code)
            return std::nullopt;
        return ParameterBytes(*code, row->width);
    }
    // The position a list shows for the parameter, or nothing to send when it shows no choice.
    std::optional<int> choice(const ListBox& list, Param key, const std::string& name) {
        if (!takes(key))
            return std::nullopt;
        if (ShowsNoChoice(list)) {
            showsNoValue(address(key), name);
            return std::nullopt;
        }
        return list.listIndex();
    }

    std::vector<Outgoing> items;
    std::set<int> skipped;
    std::vector<std::string> skippedNames;
    std::vector<std::string> noValueNames;
    std::vector<std::string> notReadNames;

private:
    // The basic level's sensor identifier goes out twice; the user is told about it once.
    static void Name(std::vector<std::string>& names, const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }

    const Program& p_;
    const ParameterTable& map_;
    unsigned device_;
    bool all_;
};

double Near(double x) {
    return RoundHalfEven(x);
}

void PlanChannelRow(const Program& p, WritePlan& plan, int r) {
    const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(r)];
    const Grid& grid = p.setup.GrilleCan;
    const std::string row = "channel " + std::to_string(r) + " ";
    // The values come from the channel table, yet a cell that shows none sends nothing: a grid left
    // blank (the last setup file asked for and not found) shows nothing the user chose to send.
    std::vector<std::string> blankCells;
    auto shows = [&](int col, Param key, const char* name) {
        if (!plan.takes(key, r))
            return false;
        if (!ShowsNoNumber(grid.text(r, col)))
            return true;
        plan.leaveOut(plan.address(key, r));
        blankCells.push_back(name);
        return false;
    };
    if (plan.cellMarked(r, 2) && shows(2, Param::ChannelId, "ID"))
        plan.canId(ch.ID, Param::ChannelId, r, row + "ID");
    if (plan.cellMarked(r, 3) && shows(3, Param::ChannelMsb, "MSB"))
        plan.write(Param::ChannelMsb, r, ch.MSB, 0, 8, row + "MSB");
    if (plan.cellMarked(r, 4) && shows(4, Param::ChannelLsb, "LSB"))
        plan.write(Param::ChannelLsb, r, ch.LSB, 0, 8, row + "LSB");
    if (plan.cellMarked(r, 5) && shows(5, Param::BlockMap, "Map"))
        plan.write(Param::BlockMap, r, ch.Map, 0, 255, row + "Map");
    struct Coefficient {
        int col;
        Param key;
        double value;
        const char* name;
    };
    const Coefficient coefficients[] = {{6, Param::BlockA, ch.A, "A"},
                                        {7, Param::BlockB, ch.B, "B"},
                                        {8, Param::BlockC, ch.C, "C"},
                                        {9, Param::BlockD, ch.D, "D"}};
    for (const Coefficient& k : coefficients)
        if (plan.cellMarked(r, k.col) && shows(k.col, k.key, k.name))
            plan.write(k.key, r, std::floor(k.value), -32768, 32767, row + k.name);
    bool decSent = false;
    if (plan.cellMarked(r, 10) && shows(10, Param::BlockDec, "Dec")) {
        plan.write(Param::BlockDec, r, ch.Dec, 0, 3, row + "Dec");
        decSent = !plan.skipped.count(plan.address(Param::BlockDec, r));
    }
    // The device holds the limits scaled by the decimals, so new decimals rewrite both limits. A limit
    // shown with Dec decimals is the whole number those digits spell: ".29" at 2 decimals is 29.
    if ((plan.cellMarked(r, 11) || decSent) && shows(11, Param::BlockMin, "Min"))
        plan.write(Param::BlockMin, r, std::floor(ShiftDecimalPoint(ch.Min, ch.Dec)), -32768, 32767,
                   row + "Min");
    if ((plan.cellMarked(r, 12) || decSent) && shows(12, Param::BlockMax, "Max"))
        plan.write(Param::BlockMax, r, std::floor(ShiftDecimalPoint(ch.Max, ch.Dec)), -32768, 32767,
                   row + "Max");
    // One line per channel, so that a whole blank grid still fits the box.
    if (!blankCells.empty()) {
        std::string cells = blankCells.front();
        for (size_t k = 1; k < blankCells.size(); ++k)
            cells += ", " + blankCells[k];
        plan.nameNoValue(row + cells);
    }
}

// The heater's RPM threshold is shown through channel 1's coefficients, which the program holds and
// a settings file, a setup file, the library or another device's read may have set: they need not be
// the ones the device's word was meant for. A threshold as read goes back as the word it was read
// as. A value given to the field since goes back through the coefficients only where they carry it to
// a word the device can hold and that word shows that value again; otherwise it is left out and
// named. Coefficients that show every word alike (C and D zero) would give one word for any value.
void PlanRpmThreshold(const Program& p, WritePlan& plan) {
    const WordTextBox& field = p.setup.RPM_threshold;
    const std::string name = "RPM threshold";
    if (!plan.takes(Param::HeaterRpm))
        return;
    if (std::optional<std::uint32_t> word = field.wordShown()) {
        plan.write(Param::HeaterRpm, *word, 0, 65535, name);
        return;
    }
    std::optional<double> value = plan.number(field, Param::HeaterRpm, name);
    if (!value)
        return;
    const int address = plan.address(Param::HeaterRpm);
    if (*value == kZeroDivisorValue) {
        plan.showsNoValue(address, name);
        return;
    }
    const ChannelRecord& channel = p.config.ChannelTable[1];
    std::optional<std::int32_t> raw = ChannelValueToRaw(*value, channel);
    if (raw && (*raw < 0 || *raw > 65535)) {
        plan.skip(address, name);
        return;
    }
    // The field shows whole steps of the channel's unit: a fraction typed is rounded to one, as every
    // whole-number field rounds.
    std::optional<std::int32_t> shown =
        raw ? ChannelWordToValue(static_cast<std::uint16_t>(*raw), channel) : std::nullopt; // 0..65535
    if (!shown || *shown != Near(*value)) {
        plan.skip(address, name + " (channel 1's coefficients give no device value for it)");
        return;
    }
    plan.write(Param::HeaterRpm, *raw, 0, 65535, name);
}

WritePlan PlanWrite(const Program& p, bool all) {
    const VexiSetup& s = p.setup;
    const EditionProcedures& edition = p.edition.procedures();
    WritePlan plan(p, all);
    plan.record(kParameterArea);

    // The ECU maker's configuration gives its own bit rate. Where the list still shows that rate as
    // the device gave it, the device's own form of it goes back.
    const std::optional<std::string> rateAsRead = plan.codeAsRead(s.BaudRateList, Param::CanBitRate);
    auto ecuMakerRate = [&](const std::string& bytes) {
        return rateAsRead && edition.BitRateBytes(s.BaudRateList.text()) == bytes ? *rateAsRead : bytes;
    };

    // The sensor identifier of the basic level; only devices with a CAN identifier take it.
    if (p.shared.UserLevel == 1 && (plan.marked(s.ListSensorOvrena) ||
                                    (plan.marked(s.ListeProtocoles) && s.ListeProtocoles.listIndex() == 1))) {
        plan.canId(s.ID[3].text(), Param::SensorId, 0, "ID msg ECU", p.edition.basicSensorIdToEveryDevice);
        if (s.Option_Ovrena.value())
            plan.writeBytes(Param::CanBitRate,
                            ecuMakerRate(edition.BasicLevelBitRateBytes(s.BaudRateList.text())), "Baud Rate");
    }

    static const Param idKeys[] = {Param::TransmitId1, Param::TransmitId2, Param::TransmitId3,
                                   Param::SensorId, Param::EcuId};
    static const char* const idNames[] = {"ID 1", "ID 2", "ID 3", "ID msg ECU", "ID ECU"};
    for (int k = 0; k <= 4; ++k) {
        const TextBox& id = s.ID[static_cast<size_t>(k)];
        if (plan.marked(id) && (id.enabled() || k == 3))
            plan.canId(id.text(), idKeys[k], 0, idNames[k]);
    }
    const int rows = std::min(std::max(p.shared.CanChannelCount, 0), 5);
    for (int r = 1; r <= rows; ++r)
        PlanChannelRow(p, plan, r);

    if (plan.marked(s.BaudRateList) && !s.Option_Ovrena.value() && s.BaudRateList.enabled()) {
        if (rateAsRead)
            plan.writeBytes(Param::CanBitRate, *rateAsRead, "Baud Rate");
        else if (plan.choice(s.BaudRateList, Param::CanBitRate, "Baud Rate"))
            if (std::optional<std::string> bytes = edition.BitRateBytes(s.BaudRateList.text()))
                plan.writeBytes(Param::CanBitRate, *bytes, "Baud Rate");
    }
    if (s.Option_Ovrena.value() &&
        (plan.marked(s.Option_Ovrena) || s.ListeProtocoles.listIndex() == 1 || all))
        plan.writeBytes(Param::CanBitRate, ecuMakerRate(edition.EcuMakerBitRateBytes()), "Baud Rate");

    if (plan.marked(s.Option_Ovrena) || plan.marked(s.Option_User) || plan.marked(s.SelMsg[0]) ||
        plan.marked(s.SelMsg[1]) || plan.marked(s.SelMsg[2]) || plan.marked(s.Format_Intel) ||
        plan.marked(s.TypeDataMSG1)) {
        // The fourth word shares its byte with the options: without a word chosen, none of the byte
        // is sent.
        if (std::optional<int> position =
                plan.choice(s.TypeDataMSG1, Param::CanOptions, s.Label8.caption())) {
            static const int quantity[] = {0, 1, 2, 3, 16};
            int b = 0;
            if (s.Option_Ovrena.value())
                b += 4;
            if (*position >= 1 && *position <= 4)
                b += quantity[*position];
            if (s.Format_Intel.checked())
                b += 8;
            for (int k = 0; k < 3; ++k)
                if (s.SelMsg[static_cast<size_t>(k)].checked())
                    b += 32 << k;
            plan.write(Param::CanOptions, b, 0, 255, "CAN options");
        }
    }
    if (plan.marked(s.ListeProtocoles)) {
        if (std::optional<std::string> code = plan.codeAsRead(s.ListeProtocoles, Param::EcuProtocol))
            plan.writeBytes(Param::EcuProtocol, *code, "ECU protocol");
        else if (std::optional<int> protocol =
                     plan.choice(s.ListeProtocoles, Param::EcuProtocol, "ECU protocol"))
            plan.write(Param::EcuProtocol, *protocol, 0, 2, "ECU protocol");
    }

    // A field shown in a unit the device holds times a power of ten: `decimals` is that power.
    struct Field {
        const TextBox& box;
        Param key;
        int decimals;
        double high;
        std::string name;
    };
    const Field outputs[] = {
        {s.Vout_NOT, Param::VoutInvalid, 0, 5000, s.Label9.caption()},
        {s.Vout_HS, Param::VoutProbeOut, 0, 5000, s.Label10.caption()},
        {s.Rich_NOT, Param::RichInvalid, 3, 1750, "Richness on invalid measurement"},
        {s.Rich_HS, Param::RichProbeOut, 3, 1750, "Richness on probe out of order"},
    };
    for (const Field& f : outputs)
        if (plan.marked(f.box) && f.box.enabled())
            if (std::optional<double> v = plan.number(f.box, f.key, f.name))
                plan.write(f.key, Near(ShiftDecimalPoint(*v, f.decimals)), 0, f.high, f.name);
    if (plan.marked(s.RPM_threshold))
        PlanRpmThreshold(p, plan);
    const Field heater[] = {
        {s.Heater_Timeout, Param::HeaterTimeout, 0,
         static_cast<double>(p.edition.setupWindow.heaterTimeoutLimit), "Heater timeout"},
        {s.Heater_Delai, Param::HeaterDelay, 0, 254, "Heater delay"},
    };
    // The heater's limit is the check of what the user types; a value the device or a file gave, which
    // nobody edited, goes back whole where its byte holds it (an erased 255 is no typing error).
    for (const Field& f : heater)
        if (plan.marked(f.box))
            if (std::optional<double> v = plan.number(f.box, f.key, f.name))
                plan.write(f.key, Near(ShiftDecimalPoint(*v, f.decimals)), 0, f.box.typed() ? f.high : 255,
                           f.name);
    if (plan.marked(s.Check_Heater) || plan.marked(s.Check_WarmInit))
        plan.write(Param::HeaterFlags,
                   2 * (s.Check_WarmInit.checked() ? 1 : 0) + (s.Check_Heater.checked() ? 1 : 0), 0, 3,
                   "Heater strategy");
    if (plan.marked(s.Combo_Filtre) && s.Combo_Filtre.enabled()) {
        static const int filters[] = {0, 8, 16, 64};
        if (std::optional<int> position = plan.choice(s.Combo_Filtre, Param::Filter, "Filter"))
            if (*position <= 3)
                plan.write(Param::Filter, filters[*position], 0, 64, "Filter");
    }
    if (plan.marked(s.W_Stoichio) && s.W_Stoichio.enabled())
        if (std::optional<double> ratio = plan.number(s.W_Stoichio, Param::StoichRatio, "Stoichiometric"))
            plan.write(Param::StoichRatio, Near(ShiftDecimalPoint(*ratio, 2)), 0, 5000, "Stoichiometric");
    static const Param atoms[] = {Param::FuelCarbon, Param::FuelHydrogen, Param::FuelOxygen};
    static const char* const atomNames[] = {"C", "H", "O"};
    for (int k = 0; k < 3; ++k) {
        const TextBox& hc = s.Text_HC[static_cast<size_t>(k)];
        const std::string name = std::string("Fuel ") + atomNames[k];
        if (plan.marked(hc) && hc.enabled())
            if (std::optional<double> count = plan.number(hc, atoms[k], name))
                plan.write(atoms[k], Near(ShiftDecimalPoint(*count, 1)), 0, 255, name);
    }
    if (plan.marked(s.Check_FastMode) && plan.takes(Param::FastMode) &&
        plan.write(Param::FastMode, s.Check_FastMode.checked() ? 0 : 255, 0, 255, "Fast Mode"))
        plan.command(5);
    return plan;
}

} // namespace

ConfigurationWrite PlanConfigurationWrite(const Program& p, bool writeAll) {
    WritePlan plan = PlanWrite(p, writeAll);
    return {std::move(plan.items), std::move(plan.skipped), std::move(plan.skippedNames),
            std::move(plan.noValueNames), std::move(plan.notReadNames)};
}

void QueueConfigurationWrite(Program& p, const ConfigurationWrite& write) {
    for (const Outgoing& o : write.items) {
        switch (o.kind) {
        case Outgoing::Kind::Record:
            QueueRecord(p, o.text);
            break;
        case Outgoing::Kind::Write:
            WriteParameter(p, o.number, o.text);
            break;
        case Outgoing::Kind::Command:
            SendCommand(p, o.number);
            break;
        }
    }
}

void ShowSkippedItems(Program& p, const ConfigurationWrite& write) {
    // One box for the whole write, however many items it left out and for whichever reason.
    std::string text;
    auto list = [&text](const char* heading, const std::vector<std::string>& names) {
        if (names.empty())
            return;
        if (!text.empty())
            text += "\r\n\r\n";
        text += heading;
        for (const std::string& name : names)
            text += "\r\n" + name;
    };
    list("These values are out of range and were not sent to the device:", write.skippedNames);
    list("These fields show no value and were not sent to the device:", write.noValueNames);
    list("These fields were not read from the device, so they were not sent to it:", write.notReadNames);
    if (!text.empty())
        p.MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, "Error");
}

bool WriteConfiguration(Program& p, bool writeAll, int roomAfter, bool tableNotRead) {
    if (!p.setup.BeginWrite())
        return false;
    if (!p.link.LinkUp) {
        p.setup.ShowNoDeviceMessage();
        return false;
    }
    ConfigurationWrite plan = PlanConfigurationWrite(p, writeAll);
    if (tableNotRead)
        plan.notReadNames.push_back(p.setup.Linearisation_Vout.caption());
    // Items that were not sent are not read back either: they keep their mark for the next write.
    std::vector<ParameterRequest> readBack = ConfigurationReadRequests(p, writeAll, plan.skipped);
    const int total = static_cast<int>(plan.items.size() + readBack.size()) + 1;
    if (QueueRoom(p) < total + roomAfter) {
        ShowRingFullMessage(p);
        return false;
    }
    QueueConfigurationWrite(p, plan);
    QueueRequestsWhole(p, readBack, 0);
    SetSetupCaption(p);
    SendCommand(p, 3);
    ShowSkippedItems(p, plan);
    return true;
}

} // namespace vx
