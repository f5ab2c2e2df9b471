// A device's whole setup read into the setup window and written back with nothing typed, for every
// device type of both programs, against the simulated device holding random memory: what the device
// held comes back unchanged, apart from the changes the program makes on purpose (listed in
// ExpectedAfterWrite), and a second Read all and Write all changes nothing at all. Each device is
// taken with every ECU protocol code a list may or may not have, beside either ECU-maker option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QPushButton>
#include <QScrollArea>

#include "SetupViewDriver.h"
#include "config/ChannelTable.h"
#include "config/ParameterMap.h"

namespace vx {
namespace {

struct Case {
    const char* type;
    bool monitor;          // Vexilo_Monitor, else Vexilo_VozizuzI3
    unsigned seed;         // kept, so that a failure names the memory it was found with
    std::uint8_t protocol; // the ECU protocol code the device holds
    bool ecuMaker;         // bit 2 of its CAN options
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.type << " protocol " << static_cast<int>(c.protocol)
         << (c.ecuMaker ? ", ECU maker's" : ", user's") << " configuration, seed " << c.seed;
}

const Edition& EditionOf(const Case& c) {
    return c.monitor ? SecondGenerationEdition() : ThirdGenerationEdition();
}

// Random memory of a device of the case's type: every parameter the setup window reads, the channel
// blocks and the tables hold a value the device may hold. That is mostly a value the window shows as
// it is; now and then one it shows clamped (ExpectedAfterWrite says which), or a code its list does
// not have, or has in another form.
class RandomMemory {
public:
    RandomMemory(devsim::SimDevice& device, const Case& c) : d_(device), c_(c), rng_(c.seed) {}

    void Fill() {
        const ParameterTable& map = d_.parameterMap();
        const std::string type = c_.type;
        // The ECU maker's configuration comes with 1 Mbit/s and 11-bit identifiers, whatever the
        // protocol beside it.
        const bool ovrena = c_.ecuMaker;
        for (const ParameterInfo& row : map.rows()) {
            if (!(row.readFrom & map.deviceBit(type)) && !IsChannelBlock(row.key))
                continue;
            switch (row.key) {
            case Param::UserLevel:
                Put(row, Pick(1, 4));
                break;
            case Param::CanBitRate:
                if (row.width == 3) {
                    // The presets of 1 Mbit/s, 500, 250 and 125 kbit/s; 1 Mbit/s spelt otherwise; and
                    // timings of rates the list has no item for.
                    static const std::uint32_t timings[] = {0x40B703, 0x00B703, 0x01B505, 0x04AA05,
                                                            0x0F9103, 0x01AA05, 0x000000, 0x3FFFFF};
                    Put(row, timings[ovrena ? Pick(0, 1) : Pick(0, 7)]);
                } else {
                    Put(row, ovrena ? 0 : Value(0, 3, 255));
                }
                break;
            case Param::CanOptions: {
                // The fourth word: mV, richness, lambda, O2, or A/F where the device sends it; now and
                // then a word the list lacks (A/F beside a quantity, or where the device has no A/F).
                const bool airFuel = Pick(0, 4) == 0;
                std::uint32_t b = Pick(0, 5) == 0            ? 0x10 | Pick(0, 3)
                                  : airFuel && type != "QXA" ? 0x10
                                                             : Pick(0, 3);
                b |= ovrena ? 4 : 0;
                b |= Pick(0, 1) ? 8 : 0;
                b |= Pick(0, 7) << 5;
                Put(row, b);
                break;
            }
            case Param::TransmitId1:
            case Param::TransmitId2:
            case Param::TransmitId3:
                Put(row, Identifier(!ovrena));
                break;
            case Param::EcuId:
            case Param::ChannelId:
                Put(row, Identifier(true));
                break;
            case Param::SensorId:
                Put(row, (Pick(0, 5) ? 0x805AFF00u : 0x005AFF00u) | Pick(0, 9));
                break;
            case Param::StoichRatio:
                Put(row, Value(0, 5000, 0xFFFF));
                break;
            case Param::Filter: {
                static const std::uint32_t filters[] = {0, 8, 16, 64};
                Put(row, filters[Pick(0, 3)]);
                break;
            }
            case Param::EcuProtocol:
                Put(row, c_.protocol);
                break;
            case Param::VoutInvalid:
            case Param::VoutProbeOut:
                Put(row, Value(0, 5000, 0xFFFF));
                break;
            case Param::RichInvalid:
            case Param::RichProbeOut:
                Put(row, Value(0, 1750, 0xFFFF));
                break;
            case Param::FastMode:
                Put(row, Value(0, 0, 255));
                break;
            case Param::FuelCarbon:
            case Param::FuelHydrogen:
            case Param::FuelOxygen:
                Put(row, Value(0, 254, 255));
                break;
            case Param::HeaterRpm:
                Put(row, Pick(0, 0xFFFF));
                break;
            case Param::HeaterTimeout:
                Put(row, Pick(0, c_.monitor ? 255 : 254));
                break;
            case Param::HeaterDelay:
                Put(row, Pick(0, 254));
                break;
            case Param::HeaterFlags:
                Put(row, Pick(0, 3));
                break;
            case Param::ChannelMsb:
            case Param::ChannelLsb:
                Put(row, Value(0, 8, 255));
                break;
            case Param::BlockDec:
                Put(row, Value(0, 3, 255));
                break;
            case Param::BlockMap:
                Put(row, Pick(0, 5));
                break;
            case Param::BlockA:
            case Param::BlockB:
            case Param::BlockC:
            case Param::BlockD:
            case Param::BlockMin:
            case Param::BlockMax:
                Put(row, Pick(0, 0xFFFF));
                break;
            default:
                break;
            }
        }
        // The controller's output table and the display's five tables.
        std::vector<std::int16_t> words;
        for (int k = 0; k < 64; ++k)
            words.push_back(static_cast<std::int16_t>(Pick(0, 5000)));
        d_.setTableWords(devsim::kOutputTableAddress, words);
        words.clear();
        for (int k = 0; k < 5 * 32; ++k)
            words.push_back(static_cast<std::int16_t>(static_cast<int>(Pick(0, 0xFFFF)) - 32768));
        d_.setTableWords(devsim::kDisplayTableAddress, words);
    }

private:
    std::uint32_t Pick(std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(rng_);
    }
    // Mostly a value in [low, high], one time in six one above it, up to `beyond`.
    std::uint32_t Value(std::uint32_t low, std::uint32_t high, std::uint32_t beyond) {
        return Pick(0, 5) ? Pick(low, high) : Pick(high + 1, beyond);
    }
    // A standard identifier, or, where allowed, an extended one (bit 31 flags its 29 bits). The
    // first-generation controller keeps a standard one in its upper word.
    std::uint32_t Identifier(bool extendedAllowed) {
        if (extendedAllowed && Pick(0, 1))
            return 0x80000000u | Pick(0, 0x1FFFFFFF);
        const std::uint32_t id = Pick(0, 0x7FF);
        return std::string(c_.type) == "QXA" ? id << 16 : id;
    }
    void Put(const ParameterInfo& row, std::uint32_t value) {
        std::vector<std::uint8_t> bytes;
        for (int i = row.width - 1; i >= 0; --i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        d_.setConfigBytes(row.address, bytes);
    }

    devsim::SimDevice& d_;
    const Case& c_;
    std::mt19937 rng_;
};

// The configuration memory a device must hold after a Write all with nothing typed, from the memory it
// held before and the parameters the write sent: what it held, but for what the program changes on purpose
// in the parameters sent.
std::vector<std::uint8_t> ExpectedAfterWrite(std::vector<std::uint8_t> memory, const std::set<int>& written,
                                             const Program& p, const std::string& type) {
    const ParameterTable& map = p.edition.parameterMap();
    auto held = [&memory](const ParameterInfo& row) {
        std::uint32_t v = 0;
        for (int i = 0; i < row.width; ++i)
            v = v << 8 | memory[static_cast<size_t>(row.address + i)];
        return v;
    };
    auto put = [&memory](const ParameterInfo& row, std::int64_t value) {
        for (int i = 0; i < row.width; ++i)
            memory[static_cast<size_t>(row.address + i)] =
                static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * (row.width - 1 - i)));
    };
    for (const ParameterInfo& row : map.rows()) {
        if (!written.count(row.address))
            continue;
        const std::uint32_t v = held(row);
        // The channel blocks of a device they are never read from (every one but the display): the
        // reader does not ask for them, so Write all gives the device the program's own channel
        // definitions, whatever it held.
        if (IsChannelBlock(row.key) && type != "KMV") {
            const ChannelRecord& ch = p.config.ChannelTable[static_cast<size_t>(row.channel)];
            // The definitions hold Min and Max with Dec decimals at most: the nearest whole number of
            // the product is the one they spell.
            const double scale = std::pow(10.0, ch.Dec);
            const double words[] = {ch.A,
                                    ch.B,
                                    ch.C,
                                    ch.D,
                                    static_cast<double>(ch.Dec),
                                    ch.Min * scale,
                                    ch.Max * scale,
                                    static_cast<double>(ch.Map)};
            const Param keys[] = {Param::BlockA,   Param::BlockB,   Param::BlockC,   Param::BlockD,
                                  Param::BlockDec, Param::BlockMin, Param::BlockMax, Param::BlockMap};
            for (size_t k = 0; k < 8; ++k)
                if (row.key == keys[k])
                    put(row, std::llround(words[k]));
            continue;
        }
        switch (row.key) {
        case Param::SensorId:
            // Without bit 31 the device holds no sensor choice: sensor 0 is shown and written as the
            // sensor identifier, bit 31 set.
            if (!(v & 0x80000000u))
                put(row, 0x805AFF00);
            break;
        // Values out of range are shown clamped, and written as shown.
        case Param::VoutInvalid:
        case Param::VoutProbeOut:
            put(row, std::min<std::uint32_t>(v, 5000));
            break;
        case Param::RichInvalid:
        case Param::RichProbeOut:
            put(row, std::min<std::uint32_t>(v, 1750));
            break;
        case Param::StoichRatio:
            put(row, v > 5000 ? 1457 : v); // the default ratio 14.57
            break;
        case Param::ChannelMsb:
        case Param::ChannelLsb:
            put(row, std::min<std::uint32_t>(v, 8));
            break;
        case Param::BlockDec:
            put(row, v > 3 ? 0 : v);
            break;
        case Param::FastMode:
            put(row, v == 0 ? 0 : 255); // any value but 0 is off
            break;
        case Param::FuelCarbon:
        case Param::FuelHydrogen:
        case Param::FuelOxygen: {
            // An erased count shows the standard fuel's: C 1, H 2, O 0.
            const int standard = row.key == Param::FuelCarbon ? 10 : row.key == Param::FuelHydrogen ? 20 : 0;
            put(row, v == 255 ? standard : v);
            break;
        }
        default:
            break;
        }
    }
    return memory;
}

// The differences between two configuration memories, one line per byte.
std::vector<std::string> Changes(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to) {
    std::vector<std::string> changed;
    char line[64];
    for (size_t a = 0; a < from.size() && a < to.size(); ++a)
        if (to[a] != from[a]) {
            std::snprintf(line, sizeof line, "0x%02zX: %02X -> %02X", a, from[a], to[a]);
            changed.push_back(line);
        }
    return changed;
}

// The boxes a write may raise: none, or the one that names lists showing no choice, which send nothing.
// Every name in it is such a list's.
void ExpectOnlyListsWithNoChoiceNamed(const std::vector<std::string>& boxes, const VexiSetup& s) {
    const std::pair<const char*, const ListBox*> lists[] = {
        {"ECU protocol", &s.ListeProtocoles}, {"Word4", &s.TypeDataMSG1}, {"Baud Rate", &s.BaudRateList}};
    const std::string heading = "These fields show no value and were not sent to the device:";
    for (const std::string& box : boxes) {
        ASSERT_EQ(box.rfind(heading, 0), 0u) << box;
        size_t at = heading.size();
        while (at < box.size()) {
            ASSERT_EQ(box.compare(at, 2, "\r\n"), 0) << box;
            const size_t end = std::min(box.find("\r\n", at + 2), box.size());
            const std::string name = box.substr(at + 2, end - at - 2);
            const auto* list = std::find_if(std::begin(lists), std::end(lists),
                                            [&](const auto& l) { return name == l.first; });
            ASSERT_NE(list, std::end(lists)) << name;
            EXPECT_EQ(list->second->listIndex(), -1) << name << " shows a choice";
            at = end;
        }
    }
}

class RoundTrip : public ::testing::TestWithParam<Case> {};

// Opened as a user opens it ("No" to the last setup file, so the device is read); then twice "Read
// all" and "Write all" clicked with nothing typed. The first write changes only what the program
// changes on purpose, the second nothing.
TEST_P(RoundTrip, ReadAllAndWriteAllWithNothingTypedGiveTheDeviceBackWhatItHeld) {
    const Case& c = GetParam();
    test::SetupWindowOnDevice w(EditionOf(c));
    ASSERT_TRUE(w.OpenRead(c.type, [&](devsim::SimDevice& d) { RandomMemory(d, c).Fill(); }));
    auto click = [&](const char* name) {
        auto* button = w.view->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isEnabled()) << name;
        w.view->findChild<QScrollArea*>()->ensureWidgetVisible(button);
        QTest::mouseClick(button, Qt::LeftButton);
        w.linked.Settle();
    };
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass == 1 ? "first pass" : "second pass");
        click("ReadCfgCAN");
        const test::DeviceBytes before(w.linked.device);
        const size_t boxesBefore = w.t.prompter.asked.size();
        const size_t recordsBefore = w.linked.device.records().size();
        click("WriteCfgCAN");

        const std::vector<std::string> boxes = test::AskedTexts(w.t.prompter);
        ExpectOnlyListsWithNoChoiceNamed(
            std::vector<std::string>(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.end()),
            w.p.setup);
        const std::set<int> written = test::ParametersWritten(w.linked.device, recordsBefore);
        ASSERT_FALSE(written.empty()) << "nothing was written";
        const test::DeviceBytes after(w.linked.device);
        const std::vector<std::uint8_t> expected =
            pass == 1 ? ExpectedAfterWrite(before.config, written, w.p, c.type) : before.config;
        EXPECT_EQ(Changes(expected, after.config), std::vector<std::string>{});
        EXPECT_EQ(after.program, before.program);
    }
    w.p.setup.Form_Unload();
}

// Every device type of both programs, each with every protocol code beside either ECU-maker option.
std::vector<Case> Cases() {
    struct Device {
        const char* type;
        bool monitor;
    };
    const Device devices[] = {{"QX3", false}, {"KMV", false}, {"GRV", false},
                              {"KRB", false}, {"QX2", true},  {"QXA", true}};
    const std::uint8_t protocols[] = {0, 1, 2, 3, 5, 254, 255};
    std::vector<Case> cases;
    unsigned seed = 1;
    for (const Device& d : devices)
        for (std::uint8_t protocol : protocols)
            for (bool ecuMaker : {false, true})
                cases.push_back({d.type, d.monitor, seed++, protocol, ecuMaker});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    return std::string(c.monitor ? "Monitor_" : "VozizuzI3_") + c.type + "_protocol" +
           std::to_string(c.protocol) + (c.ecuMaker ? "_EcuMaker_" : "_User_") + std::to_string(c.seed);
}

INSTANTIATE_TEST_SUITE_P(Devices, RoundTrip, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
} // namespace vx
