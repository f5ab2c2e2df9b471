// The port the program means to use, over time: a device that takes a while to start behind a port
// opened again, a device of the other edition answering after the linked one fell silent, a device
// ready behind "No device found", and the boxes that wait their turn while what they say stops being so.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LinkedOnCom1.h"
#include "support/KnownAndForeign.h"
#include "support/MainTimersRun.h"

namespace vx::test {
namespace {

// When the port was open, or closed, on the device's clock.
struct Span {
    long long from = 0, to = -1; // -1: not over yet
};

// The device behind COM1 is powered by the port's open, as one that the cable powers is: it stays
// silent for `startMs` after each open, and while the port is closed. The monitor tick runs at
// `tickPhaseMs` of its interval from the start.
class PoweredByThePort {
public:
    PoweredByThePort(LinkedOnCom1& bench, int startMs, int tickPhaseMs)
        : run(
              bench.t, bench.sim, [this] { BeforeStep(); }, tickPhaseMs),
          b_(bench), startMs_(startMs), wasOpen_(bench.port.isOpen()), opens_(bench.port.openCount) {}

    MainTimersRun run;
    // The port's open and closed spans once no search runs: the program's own opens and let-gos.
    std::vector<Span> open, closed;

private:
    // Notes each open and close since the last step, a close and an open within one tick included.
    void BeforeStep() {
        const long long now = b_.sim.device.nowMs();
        const bool isOpen = b_.port.isOpen();
        const bool opened = b_.port.openCount != opens_;
        opens_ = b_.port.openCount;
        const bool noting = !b_.m.Timer_SearchPort.isEnabled();
        if (wasOpen_ && (opened || !isOpen) && noting) {
            if (!open.empty())
                open.back().to = now;
            closed.push_back({now});
        }
        if (isOpen && (opened || !wasOpen_)) {
            poweredAt_ = now;
            if (noting) {
                if (!closed.empty())
                    closed.back().to = now;
                open.push_back({now});
            }
        }
        wasOpen_ = isOpen;
        b_.sim.device.silent = !isOpen || now - poweredAt_ < startMs_;
    }

    LinkedOnCom1& b_;
    const int startMs_;
    bool wasOpen_;
    int opens_;
    long long poweredAt_ = 0;
};

// How the program comes to open its port again with nothing linked there.
struct Reopening {
    const char* name;
    const char* told; // the one box the user sees on the way
    // Brings the program, with its device on COM1, to the point where its watchdog or its search opens
    // the port again.
    std::function<void(LinkedOnCom1&)> prepare;
};

const Reopening kReopenings[] = {
    // Started with COM1 saved; the device there is still starting while the search passes over it, so
    // nothing is found, and the saved port is opened again.
    {"AfterNoDeviceFound", "No device found",
     [](LinkedOnCom1& b) {
         b.p.link.SavedPort = 1;
         b.p.link.CurrentPort = 1;
         b.p.link.hold.remember(1);
         b.p.link.FirstSearch = true;
         b.m.Timer1.setEnabled(true);
         b.m.Timer_SearchPort.setInterval(50);
         b.m.Timer_SearchPort.setEnabled(true);
     }},
    // Linked, then its adapter is pulled out and plugged in again.
    {"AfterAReplug", "COM port disconnected",
     [](LinkedOnCom1& b) {
         ASSERT_TRUE(b.sim.Link());
         b.port.detach(1);
         b.port.hangUp();
         b.port.attach(1, b.sim.device);
     }},
    // Linked, then the user searches while the device is starting again: the search passes over it and
    // stops the monitor tick, which would ask who is there, until a device identifies.
    {"AfterASearchFoundNothing", "No device found",
     [](LinkedOnCom1& b) {
         ASSERT_TRUE(b.sim.Link());
         b.m.SearchPort.click();
     }},
};

struct SlowStartCase {
    KnownAndForeign edition;
    Reopening reopening;
};

void PrintTo(const SlowStartCase& c, std::ostream* os) {
    *os << c.edition.name << ", " << c.reopening.name;
}

class SlowStart : public ::testing::TestWithParam<SlowStartCase> {};

TEST_P(SlowStart, ADeviceStartingWithinThreeSecondsOfTheOpenLinksAndEveryLetGoWaitsBeforeTheNextOpen) {
    const SlowStartCase& c = GetParam();
    struct Row {
        int startMs;
        bool links;
    };
    // The hold is measured from the open, whatever the monitor tick's phase at that moment.
    const int tick = LinkedOnCom1().m.Timer1.interval();
    std::vector<std::pair<Row, int>> rows;
    for (const Row row : {Row{kDeviceStartMs, true}, Row{2 * kDeviceStartMs, false}})
        for (int phase = 0; phase < tick; phase += tick / 6)
            rows.push_back({row, phase});
    for (const auto& [row, phase] : rows) {
        SCOPED_TRACE("starts " + std::to_string(row.startMs) + " ms after each open, tick phase " +
                     std::to_string(phase) + " ms");
        LinkedOnCom1 b(c.edition.edition());
        b.sim.device.setDeviceCode(c.edition.known);
        c.reopening.prepare(b);
        // Nothing holds the port when the run begins, but for a search about to step past it.
        ASSERT_TRUE(!b.port.isOpen() || b.m.Timer_SearchPort.isEnabled());
        PoweredByThePort powered(b, row.startMs, phase);

        const bool linked = powered.run.Run(20000, [&] { return b.p.link.LinkUp && b.port.isOpen(); });
        EXPECT_EQ(linked, row.links);
        if (row.links) {
            // Linked on the port's first open, with no click.
            EXPECT_TRUE(b.port.isOpen());
            EXPECT_EQ(b.m.Panel(2).text(), "Link ON");
            EXPECT_EQ(powered.open.size(), 1u);
        } else {
            // Nothing known answers: the port is still let go, time and again, for another program.
            EXPECT_GE(powered.closed.size(), 3u);
        }
        // Every open gives the device its time to start and identify, counted from the open itself;
        // every let-go leaves the port closed a second at the least before the next open.
        for (const Span& s : powered.open)
            if (s.to >= 0) {
                EXPECT_GE(s.to - s.from, kDeviceStartMs + kIdentifyWaitMs) << "opened at " << s.from;
                EXPECT_LE(s.to - s.from, kDeviceStartMs + kIdentifyWaitMs + kWatchTickMs)
                    << "opened at " << s.from;
            }
        for (const Span& s : powered.closed)
            if (s.to >= 0) {
                EXPECT_GE(s.to - s.from, 1000) << "let go at " << s.from;
            }
        EXPECT_EQ(AskedTexts(b.t.prompter), std::vector<std::string>{c.reopening.told});
    }
}

std::vector<SlowStartCase> SlowStartCases() {
    std::vector<SlowStartCase> cases;
    for (const KnownAndForeign& e : kKnownAndForeign)
        for (const Reopening& r : kReopenings)
            cases.push_back({e, r});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Reopenings, SlowStart, ::testing::ValuesIn(SlowStartCases()),
                         [](const ::testing::TestParamInfo<SlowStartCase>& info) {
                             return std::string(info.param.edition.name) + info.param.reopening.name;
                         });

// --- A controller of this edition found on COM1 and linked ---

class PortHoldTest : public ::testing::TestWithParam<KnownAndForeign> {
protected:
    // A fresh program linked to a controller of the edition.
    static void Link(LinkedOnCom1& b) {
        b.sim.device.setDeviceCode(GetParam().known);
        ASSERT_TRUE(b.sim.Link());
    }
};

TEST_P(PortHoldTest, AForeignDeviceAnsweringWhereTheLinkedOneWasIsLetGo) {
    // How the linked controller gives way, behind an adapter that stays in its socket, to a controller
    // of the other edition.
    struct Departure {
        const char* name;
        std::function<void(LinkedOnCom1&, const char* foreign)> go;
    };
    const Departure departures[] = {
        // The device is replaced: the link falls silent, and the newcomer answers the watchdog.
        {"falls silent",
         [](LinkedOnCom1& b, const char* foreign) {
             b.sim.FallSilent();
             ASSERT_FALSE(b.p.link.LinkUp);
             b.sim.device.setDeviceCode(foreign);
             b.sim.device.silent = false;
         }},
        // The newcomer answers while the link is still up ("Identify"), with no silence between.
        {"answers an identify at once",
         [](LinkedOnCom1& b, const char* foreign) {
             b.sim.device.setDeviceCode(foreign);
             b.m.Identifie_Click();
             b.sim.Step(50);
             ASSERT_FALSE(b.p.link.LinkUp) << "a device this program does not know is linked";
         }},
    };
    for (const Departure& d : departures) {
        SCOPED_TRACE(d.name);
        LinkedOnCom1 b(GetParam().edition());
        Link(b);
        d.go(b, GetParam().foreign);

        // Once it has identified it is no device still starting: the port is let go on the next tick.
        const int tick = b.m.Timer1.interval();
        int ms = 0, heardAt = -1;
        for (; ms < 10000 && b.port.isOpen(); ms += tick) {
            if (heardAt < 0 && HeardIdentifying(b.p, GetParam().foreign))
                heardAt = ms;
            b.Tick();
        }
        EXPECT_FALSE(b.port.isOpen()) << "held " << ms << " ms behind a device this program does not know";
        ASSERT_GE(heardAt, 0) << "nothing answered behind the port";
        EXPECT_LE(ms - heardAt, tick) << "held " << ms - heardAt << " ms after it identified";
        EXPECT_FALSE(b.p.link.LinkUp);
        b.t.deferred.runAll();
        EXPECT_TRUE(b.t.prompter.asked.empty()) << "letting a port go is no disconnection";

        // The port is tried again later, and a controller of this edition there links.
        b.sim.device.setDeviceCode(GetParam().known);
        b.TickUntil([&] { return b.p.link.LinkUp; });
        EXPECT_TRUE(b.p.link.LinkUp);
    }
}

TEST_P(PortHoldTest, ABoxWaitingBehindAnotherIsNotShownOnceItIsNoLongerSo) {
    const std::string busy = "COM1 is in use by another program.";
    const std::string lost = "COM port disconnected";
    auto tickUntilLinked = [](LinkedOnCom1& b) {
        b.TickUntil([&] { return b.p.link.LinkUp; });
        ASSERT_TRUE(b.p.link.LinkUp);
    };
    // The adapter is pulled out and plugged in again while another program takes the port: the
    // watchdog's next open is refused.
    auto replugIntoABusyPort = [](LinkedOnCom1& b, bool sayTheLossFirst) {
        b.port.detach(1);
        b.port.hangUp();
        b.port.attach(1, b.sim.device);
        if (sayTheLossFirst)
            b.t.deferred.runAll();
        b.port.refuse(1, OpenResult::Busy);
        const int tries = b.port.openTries;
        b.TickUntil([&] { return b.port.openTries > tries; });
    };
    // The other program lets go and the device links, is lost again and links again.
    auto backLostAndBack = [&](LinkedOnCom1& b) {
        b.port.admit(1);
        tickUntilLinked(b);
        b.port.hangUp();
        b.t.deferred.runAll();
        b.TickUntil([&] { return !b.p.link.LinkUp; });
        tickUntilLinked(b);
    };
    struct Case {
        const char* name;
        bool needsBootMode;
        bool sayTheLossFirst;
        // Runs behind the box shown first, while the other waits its turn.
        std::function<void(LinkedOnCom1&)> behindTheFirstBox;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // "In use" waits behind "COM port disconnected"; behind that, the other program lets go and the
        // device links.
        {"in use, then the port is had",
         false,
         false,
         [&](LinkedOnCom1& b) {
             b.port.admit(1);
             tickUntilLinked(b);
         },
         {lost}},
        // "COM port disconnected" waits behind "in use"; behind that, the device links, is lost again
        // and links again.
        {"disconnected, then the device is back", false, true, backLostAndBack, {lost, busy}},
        // The same, and then the device is lost again before that box's turn: the loss it says is so.
        {"disconnected, then the device is back and lost again",
         false,
         true,
         [&](LinkedOnCom1& b) {
             backLostAndBack(b);
             b.port.hangUp();
             b.t.deferred.runAll();
         },
         {lost, busy, lost}},
        // The same, the device back in its boot loader, which holds the port in "BOOT Mode".
        {"disconnected, then the boot loader holds the port",
         true,
         true,
         [&](LinkedOnCom1& b) {
             b.port.admit(1);
             tickUntilLinked(b);
             b.port.hangUp();
             b.sim.device.enterBootLoader();
             b.t.deferred.runAll();
             b.TickUntil([&] { return b.m.Panel(3).text() == "BOOT Mode"; });
             ASSERT_EQ(b.m.Panel(3).text(), "BOOT Mode");
         },
         {lost, busy}},
    };
    for (const Case& c : cases) {
        if (c.needsBootMode && !GetParam().edition().hasBootMode)
            continue;
        SCOPED_TRACE(c.name);
        LinkedOnCom1 b(GetParam().edition());
        Link(b);
        replugIntoABusyPort(b, c.sayTheLossFirst);
        bool ran = false;
        b.t.prompter.whileOpen = [&] {
            if (ran)
                return;
            ran = true;
            c.behindTheFirstBox(b);
        };
        b.t.deferred.runAll();
        EXPECT_TRUE(ran);
        EXPECT_EQ(AskedTexts(b.t.prompter), c.shown);
        EXPECT_TRUE(b.t.deferred.empty());
    }
}

// "No device found" is shown once the search's tick is over, with the port the program means to open
// again opened and watched behind it: a device ready there links while the box is open, the question
// its recording raises about the samples held waits until the box is answered, and the link and the
// recording stay.
TEST_P(PortHoldTest, ADeviceReadyBehindNoDeviceFoundLinksBeforeTheBoxIsAnswered) {
    struct Search {
        const char* name;
        // Starts a search that passes over the device on COM1, silent until a while after the box opened.
        std::function<void(LinkedOnCom1&)> start;
    };
    const Search searches[] = {
        {"the start-up search",
         [](LinkedOnCom1& b) {
             b.p.link.SavedPort = 1;
             b.p.link.CurrentPort = 1;
             b.p.link.hold.remember(1);
             b.m.Timer_SearchPort.setEnabled(true);
         }},
        {"the user's Search",
         [](LinkedOnCom1& b) {
             Link(b);
             b.m.SearchPort.click();
         }},
    };
    const std::string noDevice = "No device found";
    const std::string unsaved = "Data not saved. Do you want to save data?";
    for (const Search& search : searches) {
        SCOPED_TRACE(search.name);
        LinkedOnCom1 b(GetParam().edition());
        b.sim.device.setDeviceCode(GetParam().known);
        search.start(b);
        b.sim.device.silent = true;
        b.p.chart.DataNotSaved = true; // samples held from before
        MainTimersRun run(b.t, b.sim);
        bool linkedBehindTheBox = false;
        std::vector<std::string> askedBehindTheBox;
        b.t.prompter.whileOpen = [&] {
            if (b.t.prompter.asked.back().text != noDevice)
                return;
            const size_t before = b.t.prompter.asked.size();
            // Ready a while after the box opened: only a watch that goes on behind it finds the device.
            run.Run(1500, [] { return false; });
            b.sim.device.silent = false;
            linkedBehindTheBox = run.Run(5000, [&] { return b.p.link.LinkUp; });
            run.Run(1000, [] { return false; }); // the device's level report, and what it raises
            for (size_t k = before; k < b.t.prompter.asked.size(); ++k)
                askedBehindTheBox.push_back(b.t.prompter.asked[k].text);
        };
        b.t.prompter.script = {MsgAnswer::Ok, MsgAnswer::No};
        ASSERT_TRUE(run.Run(10000, [&] { return b.t.prompter.asked.size() >= 2; }));
        EXPECT_TRUE(linkedBehindTheBox) << "panel 2: \"" << b.m.Panel(2).text() << "\"";
        EXPECT_TRUE(askedBehindTheBox.empty()) << "asked over the open box: " << askedBehindTheBox.front();
        EXPECT_EQ(AskedTexts(b.t.prompter), (std::vector<std::string>{noDevice, unsaved}));
        EXPECT_TRUE(b.p.link.LinkUp);
        EXPECT_TRUE(b.port.isOpen());
        EXPECT_EQ(b.m.Panel(1).text(), "COM: 1");
        EXPECT_EQ(b.m.Panel(2).text(), "Link ON");
        EXPECT_TRUE(b.p.chart.Recording) << "No: the samples held are dropped and the device records";
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, PortHoldTest, ::testing::ValuesIn(kKnownAndForeign), CaseName);

} // namespace
} // namespace vx::test
