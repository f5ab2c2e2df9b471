// Another device plugged in behind the same port: the displays show none of the values of the device
// before it, only what the new one sends, exactly as when the new one had been linked from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/TextFile.h"
#include "config/ParameterMap.h"
#include "support/FileContent.h"
#include "support/LinkedSimDevice.h"
#include "support/Replug.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

struct Shown {
    std::string text;
    Colour colour;
};
using Panel = std::array<Shown, 18>;

Panel Displays(const Program& p) {
    Panel shown;
    for (size_t k = 0; k < shown.size(); ++k)
        shown[k] = {p.main.Display[k].drawnText(), p.main.Display[k].textColour()};
    return shown;
}

// The help texts that carry live values: the probe coefficient and the CAN error count.
std::array<std::string, 3> ValueTips(const Program& p) {
    return {p.main.DisplayLabel[5].tooltip(), p.main.Alarme_DiagVert[8].tooltip(),
            p.main.Alarme_DiagRouge[8].tooltip()};
}

struct Seen {
    Panel displays;
    std::array<std::string, 3> tips;
};

// Links the device, turns live data on with the Frame button and lets it stream for a second.
void LinkAndStream(TestProgram& t, LinkedSimDevice& linked, MonitorRun& run) {
    ASSERT_TRUE(linked.Link());
    t.program.main.Boutton_Frame.click();
    run.Run(linked.device, 1000);
}

// What a program that has known only `device` shows.
Seen AloneWith(const Edition& edition, const DeviceSetup& device) {
    TestProgram t(edition);
    LinkedSimDevice linked(t);
    device.ApplyTo(linked.device);
    MonitorRun run(t);
    LinkAndStream(t, linked, run);
    return {Displays(t.program), ValueTips(t.program)};
}

devsim::LiveWords Grv() {
    devsim::LiveWords w;
    // I pump 10.0, I filtered 8.0, Delta 6.0, CNT 21, I2T 1457, V Bat 13.8
    w.grv = {125, 0, 45, 138, 50, 40, 30, 21, 0x05, 0xB1, 12, 200};
    return w;
}
devsim::LiveWords Krb() {
    devsim::LiveWords w;
    w.words = {1200, 80, 3, 0x0005};
    return w;
}
devsim::LiveWords Controller() {
    devsim::LiveWords w;
    w.channels = {100, 200, 300, 400, 0};
    return w;
}
devsim::LiveWords OtherController() {
    devsim::LiveWords w;
    w.words = {3000, 900, 1111, 50};
    w.slow = {650, 0x6420, 0x7F08, 2000, 4000, 0x0100, 1500, 0x0500};
    w.channels = {11, 22, 33, 44, 0};
    return w;
}
devsim::LiveWords Display() {
    devsim::LiveWords w;
    w.words = {1200, 800, 1250, 300};
    w.slow = {2500, 0x0101, 0x8A05, 512, 0, 0x0300, 500, 0x0007};
    w.channels = {3000, 850, 1000, 90, 2500};
    return w;
}

TEST(DeviceSwap, DisplaysShowOnlyWhatTheDeviceLinkedNowSends) {
    struct Case {
        const char* name;
        const Edition& (*edition)();
        DeviceSetup before, after;
    };
    const Case cases[] = {
        {"GRV to KRB", ThirdGenerationEdition, {"GRV", 1234, Grv()}, {"KRB", 1234, Krb()}},
        {"QX3 to KMV", ThirdGenerationEdition, {"QX3", 1234, Controller()}, {"KMV", 5678, Display()}},
        {"QX3 to another QX3",
         ThirdGenerationEdition,
         {"QX3", 1234, Controller()},
         {"QX3", 4321, OtherController()}},
        {"QX3 again", ThirdGenerationEdition, {"QX3", 1234, Controller()}, {"QX3", 1234, Controller()}},
        {"QX2 to KMV", SecondGenerationEdition, {"QX2", 1234, Controller()}, {"KMV", 5678, Display()}},
        {"QX2 again", SecondGenerationEdition, {"QX2", 1234, Controller()}, {"QX2", 1234, Controller()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool sameDevice =
            std::string(c.before.code) == c.after.code && c.before.serial == c.after.serial;
        TestProgram t(c.edition());
        Program& p = t.program;
        LinkedSimDevice linked(t);
        c.before.ApplyTo(linked.device);
        MonitorRun run(t);
        LinkAndStream(t, linked, run);
        const Panel before = Displays(p);
        ASSERT_EQ(before[0].colour, 0xF800u) << "live";

        ASSERT_TRUE(run.Unplug(linked.device));
        devsim::SimDevice next(t.port, 1);
        c.after.ApplyTo(next);
        ASSERT_TRUE(run.PlugIn(next));

        // Identified, and nothing of it decoded yet: the same device keeps what it showed, another one
        // shows nothing.
        p.main.Timer1_Timer();
        for (size_t k = 0; k < before.size(); ++k)
            EXPECT_EQ(p.main.Display[k].drawnText(), sameDevice ? before[k].text : std::string())
                << "slot " << k;

        // Streaming: each display as a program that never knew the device before shows it, fresh.
        run.Run(next, 1000);
        const Panel now = Displays(p);
        const Seen alone = AloneWith(c.edition(), c.after);
        for (size_t k = 0; k < now.size(); ++k) {
            EXPECT_EQ(now[k].text, alone.displays[k].text) << "slot " << k;
            EXPECT_EQ(now[k].colour, alone.displays[k].colour) << "slot " << k;
        }
        EXPECT_EQ(ValueTips(p), alone.tips);
        EXPECT_EQ(now[1].colour, 0xF800u);
    }
}

// The slots a steering wheel's records do not carry show no value, however the panel is captioned.
TEST(DeviceSwap, SteeringWheelAfterADrainToolShowsOnlyItsChannels) {
    TestProgram t;
    Program& p = t.program;
    LinkedSimDevice linked(t);
    DeviceSetup{"GRV", 1234, Grv()}.ApplyTo(linked.device);
    MonitorRun run(t);
    LinkAndStream(t, linked, run);
    const std::pair<size_t, const char*> drainTool[] = {{0, " 10.0"}, {1, " 8.0"},  {2, " 6.0"},
                                                        {3, " 21"},   {4, " 1457"}, {7, " 13.8"}};
    for (auto [slot, text] : drainTool)
        ASSERT_EQ(p.main.Display[slot].drawnText(), text) << slot;

    ASSERT_TRUE(run.Unplug(linked.device));
    devsim::SimDevice wheel(t.port, 1);
    DeviceSetup{"KRB", 1234, Krb()}.ApplyTo(wheel);
    ASSERT_TRUE(run.PlugIn(wheel));
    run.Run(wheel, 1000);
    for (size_t k = 0; k <= 12; ++k)
        EXPECT_EQ(p.main.Display[k].drawnText(), "") << k;
    for (size_t k = 13; k <= 16; ++k) {
        EXPECT_NE(p.main.Display[k].drawnText(), "") << k;
        EXPECT_EQ(p.main.Display[k].textColour(), 0xF800u) << k;
    }
    EXPECT_EQ(p.main.Display[13].drawnText(), " 1200");
}

// Each device type of each program, plugged in after a display (whose records fill every slot): the
// slots its own records carry show its values, fresh, and every other slot stays blank.
TEST(DeviceSwap, EachDeviceShowsAValueOnlyInTheSlotsItsRecordsCarry) {
    using Slots = std::vector<size_t>;
    const auto range = [](size_t first, size_t last) {
        Slots s;
        for (size_t k = first; k <= last; ++k)
            s.push_back(k);
        return s;
    };
    const Slots drainTool{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 13, 14, 15, 16};
    struct Case {
        const char* name;
        const Edition& (*edition)();
        DeviceSetup device;
        Slots carried;
    };
    const Case cases[] = {
        {"QX3", ThirdGenerationEdition, {"QX3", 2, OtherController()}, range(0, 16)},
        {"third KMV", ThirdGenerationEdition, {"KMV", 2, Display()}, range(0, 17)},
        {"third GRV", ThirdGenerationEdition, {"GRV", 2, Grv()}, drainTool},
        {"third KRB", ThirdGenerationEdition, {"KRB", 2, Krb()}, range(13, 16)},
        {"QX2", SecondGenerationEdition, {"QX2", 2, OtherController()}, range(0, 16)},
        {"QXA", SecondGenerationEdition, {"QXA", 2, OtherController()}, range(0, 12)},
        {"second KMV", SecondGenerationEdition, {"KMV", 2, Display()}, range(0, 17)},
        {"second GRV", SecondGenerationEdition, {"GRV", 2, Grv()}, drainTool},
        {"second KRB", SecondGenerationEdition, {"KRB", 2, Krb()}, range(13, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t(c.edition());
        Program& p = t.program;
        LinkedSimDevice linked(t);
        DeviceSetup{"KMV", 1, Display()}.ApplyTo(linked.device);
        MonitorRun run(t);
        LinkAndStream(t, linked, run);
        for (size_t k = 0; k < 18; ++k)
            ASSERT_NE(p.main.Display[k].drawnText(), "") << "the display fills slot " << k;

        ASSERT_TRUE(run.Unplug(linked.device));
        devsim::SimDevice next(t.port, 1);
        c.device.ApplyTo(next);
        ASSERT_TRUE(run.PlugIn(next));
        run.Run(next, 1000);
        for (size_t k = 0; k < 18; ++k) {
            const bool carried = std::find(c.carried.begin(), c.carried.end(), k) != c.carried.end();
            EXPECT_EQ(p.main.Display[k].drawnText().empty(), !carried) << "slot " << k;
            if (carried) {
                EXPECT_EQ(p.main.Display[k].textColour(), 0xF800u) << "slot " << k;
            }
        }
    }
}

// At Expert a controller records; another device is plugged in and the level it reports starts the
// recording again, which asks about the samples held. The question waits until that report has been
// handled: the level it reports is applied first, and behind the open question the monitor tick and
// the new device's data go on as after any swap (blank displays until its first live record, then its
// values, fresh) while none of its samples joins the ring. Yes then saves the samples held, and only
// they, and the new device's recording starts.
TEST(DeviceSwap, TheRecordingQuestionASwapRaisesWaitsForTheReplyAndTheLinkGoesOnBehindIt) {
    struct Case {
        const char* name;
        const Edition& (*edition)();
        DeviceSetup before, after;
        const char* heldDevice;
    };
    const Case cases[] = {
        {"QX3 to KMV",
         ThirdGenerationEdition,
         {"QX3", 1234, Controller()},
         {"KMV", 5678, Display()},
         "Vexilo N\xBA 1234"},
        {"QX2 to QXA",
         SecondGenerationEdition,
         {"QX2", 1234, Controller()},
         {"QXA", 5678, OtherController()},
         "Vexilo N\xBA 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        TestProgram t(c.edition());
        Program& p = t.program;
        p.shared.DataDir = folder.path();
        LinkedSimDevice linked(t);
        c.before.ApplyTo(linked.device);
        const ParameterInfo* level = linked.device.parameterMap().find(Param::UserLevel);
        ASSERT_NE(level, nullptr);
        linked.device.setConfigBytes(level->address, {3});
        MonitorRun run(t);
        LinkAndStream(t, linked, run);
        ASSERT_EQ(p.shared.UserLevel, 3);
        ASSERT_TRUE(p.chart.Recording);
        const long recorded = p.chart.SampleCount;
        ASSERT_GT(recorded, 0);

        ASSERT_TRUE(run.Unplug(linked.device));
        devsim::SimDevice next(t.port, 1);
        c.after.ApplyTo(next);
        next.setConfigBytes(level->address, {1});
        ASSERT_TRUE(run.PlugIn(next));
        ASSERT_TRUE(run.Run(next, 1000, [&] { return p.shared.UserLevel == 1; })) << "no level report";
        // The report has been handled to its end, and nothing was asked inside it.
        EXPECT_TRUE(t.prompter.asked.empty());
        EXPECT_EQ(p.main.Panel(4).text(), "User level : Basic");
        EXPECT_FALSE(p.chart.Recording);
        EXPECT_TRUE(p.main.ToolbarButtonAt(6).enabled()) << "Start, as nothing records";

        // The event loop's turn: the question opens, and behind it time passes.
        std::vector<std::string> firstTick, later;
        long samplesBehind = -1;
        t.prompter.whileOpen = [&] {
            if (samplesBehind >= 0)
                return;
            samplesBehind = 0;
            p.main.Timer1.fire();
            for (size_t k = 0; k < 18; ++k)
                firstTick.push_back(p.main.Display[k].drawnText());
            run.Run(next, 1000);
            for (size_t k = 0; k < 18; ++k)
                later.push_back(p.main.Display[k].drawnText());
            samplesBehind = p.chart.SampleCount;
        };
        t.prompter.script = {MsgAnswer::Yes};
        t.files.saveAnswers = {folder.file("held.DA1")};
        t.deferred.runAll();
        ASSERT_EQ(AskedTexts(t.prompter),
                  std::vector<std::string>{"Data not saved. Do you want to save data?"});
        EXPECT_EQ(firstTick, std::vector<std::string>(18)) << "nothing of the device before";
        const Seen alone = AloneWith(c.edition(), c.after);
        for (size_t k = 0; k < later.size(); ++k)
            EXPECT_EQ(later[k], alone.displays[k].text) << "slot " << k;
        EXPECT_EQ(p.main.Display[1].textColour(), 0xF800u);
        EXPECT_EQ(samplesBehind, recorded) << "no sample of the new device joined the ring";

        // Yes saved what was held, and the new device records.
        const auto saved = ReadFileBytes(folder.file("held.DA1"));
        ASSERT_TRUE(saved);
        const std::vector<std::string> lines = SplitLines(*saved);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(c.heldDevice), std::string::npos) << lines[0];
        const auto data = std::find(lines.begin(), lines.end(), "DATA");
        ASSERT_NE(data, lines.end());
        EXPECT_EQ(lines.end() - data - 1, recorded);
        EXPECT_TRUE(p.chart.Recording);
        run.Run(next, 500);
        EXPECT_GT(p.chart.SampleCount, 0);
        EXPECT_FALSE(p.chart.Source.OfAnotherDevice(p.link.identity()));
    }
}

// The adapter is pulled out under a recording and another device is plugged in while "COM port
// disconnected" is still open: the question about the samples held waits until that box is answered,
// so that the key the user meant for it never answers the question instead.
TEST(DeviceSwap, TheRecordingQuestionWaitsBehindTheDisconnectedBoxOpenBeforeIt) {
    for (const auto& [name, edition, before, after] :
         {std::tuple<const char*, const Edition& (*)(), DeviceSetup, DeviceSetup>{
              "QX3 to KMV", ThirdGenerationEdition, {"QX3", 1234, Controller()}, {"KMV", 5678, Display()}},
          {"QX2 to QXA",
           SecondGenerationEdition,
           {"QX2", 1234, Controller()},
           {"QXA", 5678, OtherController()}}}) {
        SCOPED_TRACE(name);
        TestProgram t(edition());
        Program& p = t.program;
        LinkedSimDevice linked(t);
        before.ApplyTo(linked.device);
        const ParameterInfo* level = linked.device.parameterMap().find(Param::UserLevel);
        ASSERT_NE(level, nullptr);
        linked.device.setConfigBytes(level->address, {3});
        MonitorRun run(t);
        LinkAndStream(t, linked, run);
        ASSERT_TRUE(p.chart.Recording);

        t.port.hangUp();
        devsim::SimDevice next(t.port, 1);
        after.ApplyTo(next);
        next.setConfigBytes(level->address, {1});
        // While the first box is open the event loop runs: the new device links and reports its level.
        std::vector<std::string> askedWhileFirstOpen;
        bool firstOpen = true;
        t.prompter.whileOpen = [&] {
            if (!firstOpen)
                return;
            firstOpen = false;
            EXPECT_TRUE(run.PlugIn(next));
            EXPECT_TRUE(run.Run(next, 1000, [&] { return p.shared.UserLevel == 1; })) << "no level report";
            const size_t before = t.prompter.asked.size();
            t.deferred.runAll();
            for (size_t k = before; k < t.prompter.asked.size(); ++k)
                askedWhileFirstOpen.push_back(t.prompter.asked[k].text);
        };
        t.prompter.script = {MsgAnswer::Ok, MsgAnswer::No};
        t.deferred.runAll();
        EXPECT_EQ(
            AskedTexts(t.prompter),
            (std::vector<std::string>{"COM port disconnected", "Data not saved. Do you want to save data?"}));
        EXPECT_TRUE(askedWhileFirstOpen.empty())
            << "asked over the open box: " << askedWhileFirstOpen.front();
        EXPECT_TRUE(p.chart.Recording) << "No: the samples held are dropped and the new device records";
    }
}

} // namespace
} // namespace vx::test
