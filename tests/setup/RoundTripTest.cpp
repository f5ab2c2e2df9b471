// A device's whole setup read into the setup window and written back with nothing typed, for every
// device type of both programs, against the simulated device holding random memory: what the device
// held comes back unchanged, apart from the changes the program makes on purpose (listed in
// ExpectedAfterWrite).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
    bool monitor;  // Vexilo_Monitor, else Vexilo_VozizuzI3
    unsigned seed; // kept, so that a failure names the memory it was found with
};

const Edition& EditionOf(const Case& c) {
    return c.monitor ? SecondGenerationEdition() : ThirdGenerationEdition();
}

// Random memory of a device of the case's type: every parameter the setup window reads, the channel
// blocks and the tables hold a value the device may hold. That is mostly a value the window shows as
// it is; now and then one it shows clamped (ExpectedAfterWrite says which).
class RandomMemory {
public:
    RandomMemory(devsim::SimDevice& device, const Case& c) : d_(device), c_(c), rng_(c.seed) {}

    void Fill() {
        const ParameterTable& map = d_.parameterMap();
        const std::string type = c_.type;
        // The ECU maker's configuration comes with its protocol, 1 Mbit/s and 11-bit identifiers.
        const bool ovrena = Pick(0, 3) == 0;
        const int protocol = ovrena ? 1 : (Pick(0, 1) ? 2 : 0);
        for (const ParameterInfo& row : map.rows()) {
            if (!(row.readFrom & map.deviceBit(type)) && !IsChannelBlock(row.key))
                continue;
            switch (row.key) {
            case Param::UserLevel:
                Put(row, Pick(1, 4));
                break;
            case Param::CanBitRate:
                if (row.width == 3) {
                    static const std::uint32_t timings[] = {0x40B703, 0x01B505, 0x04AA05, 0x0F9103};
                    Put(row, timings[ovrena ? 0 : Pick(0, 3)]);
                } else {
                    Put(row, ovrena ? 0 : Pick(0, 3));
                }
                break;
            case Param::CanOptions: {
                // The fourth word: mV, richness, lambda, O2, or A/F where the device sends it.
                const bool airFuel = type != "QXA" && Pick(0, 4) == 0;
                std::uint32_t b = airFuel ? 0x10 : Pick(0, 3);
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
                Put(row, static_cast<std::uint32_t>(protocol));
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

class RoundTrip : public ::testing::TestWithParam<Case> {};

// Opened as a user opens it ("No" to the last setup file, so the device is read), then "Write all"
// clicked with nothing typed.
TEST_P(RoundTrip, WriteAllWithNothingTypedGivesTheDeviceBackWhatItHeld) {
    const Case& c = GetParam();
    test::SetupWindowOnDevice w(EditionOf(c));
    ASSERT_TRUE(w.OpenRead(c.type, [&](devsim::SimDevice& d) { RandomMemory(d, c).Fill(); }));
    const test::DeviceBytes before(w.linked.device);
    const size_t boxesBefore = w.t.prompter.asked.size();
    const size_t recordsBefore = w.linked.device.records().size();

    auto* writeAll = w.view->findChild<QPushButton*>(QStringLiteral("WriteCfgCAN"));
    ASSERT_TRUE(writeAll && writeAll->isEnabled());
    w.view->findChild<QScrollArea*>()->ensureWidgetVisible(writeAll);
    QTest::mouseClick(writeAll, Qt::LeftButton);
    w.linked.Settle();

    const std::vector<std::string> boxes = test::AskedTexts(w.t.prompter);
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.end()),
              std::vector<std::string>{});
    const std::set<int> written = test::ParametersWritten(w.linked.device, recordsBefore);
    ASSERT_FALSE(written.empty()) << "nothing was written";
    const test::DeviceBytes after(w.linked.device);
    EXPECT_EQ(Changes(ExpectedAfterWrite(before.config, written, w.p, c.type), after.config),
              std::vector<std::string>{});
    EXPECT_EQ(after.program, before.program);
    w.p.setup.Form_Unload();
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.monitor ? "Monitor_" : "VozizuzI3_") + info.param.type + "_" +
           std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Devices, RoundTrip,
                         ::testing::Values(Case{"QX3", false, 1}, Case{"QX3", false, 4},
                                           Case{"KMV", false, 11}, Case{"KMV", false, 17},
                                           Case{"GRV", false, 5}, Case{"GRV", false, 6},
                                           Case{"KRB", false, 7}, Case{"KRB", false, 8}, Case{"QX2", true, 9},
                                           Case{"QX2", true, 10}, Case{"QXA", true, 5},
                                           Case{"QXA", true, 12}),
                         CaseName);

} // namespace
} // namespace vx
