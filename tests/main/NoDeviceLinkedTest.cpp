// The ways the program comes to have no device linked, each against what must follow: the port it means
// to open again is opened again and let go in cycles, a device of this program's put behind it then
// links with no click, and an exit keeps the port in the settings. Both programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "MainFixture.h"
#include "support/KnownAndForeign.h"
#include "support/LinkedSimDevice.h"
#include "support/MainTimersRun.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

// A program of one edition started with COM1 saved in its settings and a controller it knows on COM1,
// its timers run as the event loop would. Notes when the port opens and closes once `Watch()` is
// called.
class Bench {
public:
    explicit Bench(const KnownAndForeign& e)
        : edition(e), before_(std::filesystem::current_path()), t(e.edition()), sim(t),
          run(t, sim, [this] { Note(); }) {
        EXPECT_TRUE(SaveFileAtomic(dir.file("QXA_Monitor.ini"), "[COM]: 1\r\n").ok);
        p.shared.AppPath = dir.path();
        p.svc.windows = &host;
        sim.device.setDeviceCode(e.known);
    }
    ~Bench() {
        std::error_code ec;
        std::filesystem::current_path(before_, ec);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    bool Run(int ms, const std::function<bool()>& done) { return run.Run(ms, done); }
    void Wait(int ms) {
        run.Run(ms, [] { return false; });
    }
    bool Told(const std::string& text) const {
        const std::vector<std::string> told = AskedTexts(t.prompter);
        return std::find(told.begin(), told.end(), text) != told.end();
    }
    // The adapter comes out of its socket while the port is open, and goes back in.
    void PullOut() {
        port.detach(1);
        port.hangUp();
    }
    void PlugIn() { port.attach(1, sim.device); }
    // From here on each open and each close is noted, on the program's clock.
    void Watch() {
        watching_ = true;
        opens_ = port.openCount;
        wasOpen_ = port.isOpen();
    }

    const KnownAndForeign& edition;
    std::vector<long long> opens, closes;

private:
    void Note() {
        if (!watching_)
            return;
        if (port.openCount != opens_)
            opens.push_back(t.clock.ms);
        if (wasOpen_ && (!port.isOpen() || port.openCount != opens_))
            closes.push_back(t.clock.ms);
        opens_ = port.openCount;
        wasOpen_ = port.isOpen();
    }

    std::filesystem::path before_;
    bool watching_ = false;
    int opens_ = 0;
    bool wasOpen_ = false;

public:
    TempDir dir;
    RecordingHost host;
    TestProgram t;
    LinkedSimDevice sim;
    MainTimersRun run;
    Program& p = t.program;
    Main& m = t.program.main;
    InProcessPort& port = t.port;
};

// A way to no device linked: from the start-up with COM1 saved to the point where nothing this program
// knows is linked, the adapter is in its socket and nothing known answers behind it.
struct Way {
    const char* name;
    std::function<void(Bench&)> arrive;
    // The program ends on the way, in the middle of the start-up search: there is nothing left to watch.
    bool exits = false;
};

void SearchFindingNothing(Bench& b) {
    b.m.Form_Load();
    ASSERT_TRUE(b.Run(5000, [&] { return b.p.link.LinkUp; }));
    b.sim.device.silent = true;
    b.m.SearchPort.click();
    ASSERT_TRUE(b.Run(10000, [&] { return b.Told("No device found"); }));
}

const Way kWays[] = {
    {"start-up with the adapter out, plugged in later",
     [](Bench& b) {
         b.port.detach(1);
         b.m.Form_Load();
         ASSERT_TRUE(b.Run(5000, [&] { return b.Told("No device found"); }));
         b.Wait(3000);
         b.sim.device.silent = true;
         b.PlugIn();
     }},
    {"start-up with a device of the other family",
     [](Bench& b) {
         b.sim.device.setDeviceCode(b.edition.foreign);
         b.m.Form_Load();
         ASSERT_TRUE(b.Run(5000, [&] { return b.Told("No device found"); }));
     }},
    {"the user's Search finding nothing", SearchFindingNothing},
    {"a pull-out after that Search, plugged in again with a device of the other family",
     [](Bench& b) {
         SearchFindingNothing(b);
         ASSERT_TRUE(b.Run(5000, [&] { return b.port.isOpen(); }));
         b.PullOut();
         ASSERT_TRUE(b.Run(1000, [&] { return b.Told("COM port disconnected"); }));
         b.sim.device.setDeviceCode(b.edition.foreign);
         b.sim.device.silent = false;
         b.PlugIn();
     }},
    {"a linked device falling silent, nothing behind the adapter",
     [](Bench& b) {
         b.m.Form_Load();
         ASSERT_TRUE(b.Run(5000, [&] { return b.p.link.LinkUp; }));
         b.sim.device.silent = true;
         ASSERT_TRUE(b.Run(5000, [&] { return !b.p.link.LinkUp; }));
     }},
    {"an exit during the start-up search",
     [](Bench& b) {
         b.sim.device.setDeviceCode(b.edition.foreign);
         b.m.Form_Load();
         b.Wait(1000);
         ASSERT_TRUE(b.m.Timer_SearchPort.isEnabled()) << "the search is over";
     },
     true},
};

class NoDeviceLinked : public ::testing::TestWithParam<KnownAndForeign> {};

TEST_P(NoDeviceLinked, ThePortIsOpenedAgainAndLetGoInCyclesAndADeviceOfThisProgramsThenLinksWithNoClick) {
    for (const Way& way : kWays) {
        if (way.exits)
            continue;
        SCOPED_TRACE(way.name);
        Bench b(GetParam());
        way.arrive(b);
        if (::testing::Test::HasFatalFailure())
            return;
        const std::vector<std::string> told = AskedTexts(b.t.prompter);

        // The port goes back and forth between the program and whoever else may want it, a second
        // closed at the least each time.
        b.Watch();
        b.Wait(12000);
        size_t cycles = 0;
        for (long long closed : b.closes) {
            const auto next = std::find_if(b.opens.begin(), b.opens.end(),
                                           [&](long long opened) { return opened > closed; });
            if (next == b.opens.end())
                continue; // the watch ended before the next open
            EXPECT_GE(*next - closed, 1000) << "let go at " << closed;
            ++cycles;
        }
        EXPECT_GE(cycles, 2u) << "the port was not let go and opened again in cycles";
        EXPECT_FALSE(b.p.link.LinkUp);
        EXPECT_EQ(AskedTexts(b.t.prompter), told) << "nothing more is said";
        // With no device linked, the type is the user's to choose.
        for (const MenuItem* item : {&b.m.Vexilo_OffLine, &b.m.Kalto_OffLine, &b.m.GRV_OffLine})
            EXPECT_TRUE(item->enabled()) << item->caption();

        // A controller of this program's behind the same path links, with no click.
        b.sim.device.setDeviceCode(GetParam().known);
        b.sim.device.silent = false;
        EXPECT_TRUE(b.Run(10000, [&] { return b.p.link.LinkUp && b.port.isOpen(); }))
            << "panel 2: \"" << b.m.Panel(2).text() << "\"";
        EXPECT_EQ(b.m.Panel(1).text(), "COM: 1");
        EXPECT_EQ(b.m.Panel(2).text(), "Link ON");
    }
}

TEST_P(NoDeviceLinked, AnExitKeepsThePortInTheSettings) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        Bench b(GetParam());
        way.arrive(b);
        if (::testing::Test::HasFatalFailure())
            return;
        // Where the program watches its port, it exits while the port is closed: let go, or out of its
        // socket.
        if (!way.exits) {
            ASSERT_TRUE(b.Run(10000, [&] { return !b.port.isOpen(); })) << "the port was never let go";
        }
        b.m.Form_Unload();
        const std::vector<std::string> lines =
            ReadTextLines(b.dir.file("QXA_Monitor.ini")).value_or(std::vector<std::string>{});
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "[COM]: 1");
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, NoDeviceLinked, ::testing::ValuesIn(kKnownAndForeign), CaseName);

} // namespace
} // namespace vx::test
