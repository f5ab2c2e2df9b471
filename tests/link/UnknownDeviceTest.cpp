// A device the program does not know behind its port: what it answers changes nothing, the port is let
// go and tried again until a device of this program's identifies; and a box that the port's open
// raises in a tick is shown after the tick, while the ticks go on behind it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "LinkedOnCom1.h"
#include "config/ParameterMap.h"
#include "devsim/SimDevice.h"
#include "support/KnownAndForeign.h"
#include "support/LinkedSimDevice.h"
#include "support/TestProgram.h"

namespace vx::test {
namespace {

// --- Replies before identification ---

// A reply the device may send, the state it would change, and what that state reads once changed.
struct ReplyCase {
    const char* what;
    std::function<std::string(const Program&)> record;
    std::function<std::string(Program&)> shows;
    std::string changedTo;
};

std::string ParameterReply(const Program& p, Param key, std::vector<std::uint8_t> bytes) {
    return MakeRecord(0x10, p.edition.parameterMap().find(key)->address, bytes);
}

const std::vector<ReplyCase>& ReplyCases() {
    static const std::vector<ReplyCase> cases = {
        {"user level", [](const Program& p) { return ParameterReply(p, Param::UserLevel, {1}); },
         [](Program& p) { return p.main.Panel(4).text(); }, "User level : Basic"},
        {"parameter value",
         [](const Program& p) {
             return ParameterReply(p, Param::StoichRatio, {0x05, 0x14});
         },
         [](Program& p) { return NumberText(p.shared.StoichRatio); }, NumberText(13.0)},
        {"memory block",
         [](const Program& p) {
             std::vector<std::uint8_t> block(32, 0);
             block[0] = 0x34;
             block[1] = 0x12;
             return MakeRecord(0x11, p.edition.programMemory.voutTableBase, block);
         },
         [](Program& p) { return NumberText(p.config.VoutTable[1].In); }, NumberText(0x1234)},
        {"usage time",
         [](const Program&) {
             return MakeRecord(0x15, 0, {0x00, 0x05, 0x7E, 0x40});
         },
         [](Program& p) { return p.main.Panel(5).text(); }, FormatDuration(3600)},
    };
    return cases;
}

class RepliesBeforeIdentification : public ::testing::TestWithParam<KnownAndForeign> {};

TEST_P(RepliesBeforeIdentification, ChangeNothingUntilAKnownDeviceHasIdentified) {
    const KnownAndForeign& e = GetParam();
    for (const ReplyCase& c : ReplyCases()) {
        SCOPED_TRACE(c.what);
        TestProgram t(e.edition());
        Program& p = t.program;
        QuietPeer peer;
        t.port.attach(1, peer);
        ASSERT_EQ(t.port.open(1), OpenResult::Ok);
        p.shared.UserLevel = 3;
        p.main.ApplyUserLevel();
        const std::string before = c.shows(p);
        ASSERT_NE(before, c.changedTo);
        auto receive = [&](const std::string& bytes) {
            t.port.toProgram(bytes);
            t.port.pump();
        };

        // Answered by whatever is behind the port, a device of the other edition included.
        receive(c.record(p));
        receive(MakeRecord(0x12, 22,
                           {static_cast<std::uint8_t>(e.foreign[0]), static_cast<std::uint8_t>(e.foreign[1]),
                            static_cast<std::uint8_t>(e.foreign[2]), 1, 0, 3, 5}));
        receive(c.record(p));
        EXPECT_EQ(c.shows(p), before);
        EXPECT_EQ(p.shared.UserLevel, 3);

        // The same reply counts once a device of this edition has identified.
        receive(MakeRecord(0x12, 11,
                           {static_cast<std::uint8_t>(e.known[0]), static_cast<std::uint8_t>(e.known[1]),
                            static_cast<std::uint8_t>(e.known[2]), 1, 0, 3, 5}));
        ASSERT_TRUE(p.link.LinkUp);
        receive(c.record(p));
        EXPECT_EQ(c.shows(p), c.changedTo);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, RepliesBeforeIdentification, ::testing::ValuesIn(kKnownAndForeign),
                         CaseName);

// --- The port behind which no known device identifies ---

// A controller of the edition found on COM1 and linked, the user level it keeps (Expert) shown.
class PortBehindAReplug : public ::testing::TestWithParam<KnownAndForeign>, protected LinkedOnCom1 {
protected:
    PortBehindAReplug() : LinkedOnCom1(GetParam().edition()) {}
    void SetUp() override {
        sim.device.setDeviceCode(GetParam().known);
        ASSERT_TRUE(sim.Link());
        ASSERT_EQ(m.Panel(4).text(), "User level : Expert");
        identity = m.Panel(3).text();
    }
    std::vector<std::string> Told() const { return AskedTexts(t.prompter); }
    // The device is unplugged; `code` is what comes back behind the same port.
    void Replug(const char* code) {
        port.detach(1);
        port.hangUp();
        sim.device.setDeviceCode(code);
        port.attach(1, sim.device);
        // The loss is said once the port's call is over, as the event loop would.
        t.deferred.runAll();
    }
};

TEST_P(PortBehindAReplug, AForeignDeviceIsLetGoAndTriedAgainUntilAKnownOneLinks) {
    Replug(GetParam().foreign);

    // Each time the port is opened the foreign device answers, and is no device still starting: the port
    // is closed again on the next tick, and the next try comes a second after the last one at the soonest.
    struct Span {
        int openedAt = -1, closedAt = -1;
    };
    std::vector<Span> spans;
    int triedAt = -1;
    const int tick = m.Timer1.interval();
    for (int ms = 0; ms < 12000; ms += tick) {
        const int tries = port.openTries;
        Tick();
        if (port.openTries != tries) {
            if (triedAt >= 0) {
                EXPECT_GE(ms - triedAt, 1000) << "tried at " << triedAt << " and at " << ms;
            }
            triedAt = ms;
        }
        if (port.isOpen() && (spans.empty() || spans.back().closedAt >= 0))
            spans.push_back({ms, -1});
        if (!port.isOpen() && !spans.empty() && spans.back().closedAt < 0)
            spans.back().closedAt = ms;
    }
    ASSERT_GE(spans.size(), 2u) << "the port was not tried again";
    for (const Span& s : spans) {
        if (s.closedAt >= 0) {
            EXPECT_LE(s.closedAt - s.openedAt, tick) << "opened at " << s.openedAt;
        }
    }
    EXPECT_GE(spans.front().closedAt, 0) << "the port was held";
    EXPECT_EQ(p.link.identity().DeviceType, GetParam().known) << "nothing of its record was taken";
    EXPECT_FALSE(p.link.LinkUp);
    // Nothing it answered took effect, and letting it go was no disconnection.
    EXPECT_EQ(m.Panel(4).text(), "User level : Expert");
    EXPECT_EQ(p.shared.UserLevel, 3);
    EXPECT_EQ(Told(), std::vector<std::string>{"COM port disconnected"});

    // A controller of this edition plugged in behind the same port links on a later try.
    Replug(GetParam().known);
    TickUntil([&] { return p.link.LinkUp; });
    ASSERT_TRUE(p.link.LinkUp);
    EXPECT_EQ(m.Panel(3).text(), identity);
    EXPECT_EQ(m.Panel(1).text(), "COM: 1");
    EXPECT_EQ(m.Panel(4).text(), "User level : Expert");
    // Ticks later the port is still held: a known device keeps it.
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(Told(), std::vector<std::string>{"COM port disconnected"});
}

TEST_P(PortBehindAReplug, TheInUseBoxOfAReopenWaitsForTheTickAndTheTicksGoOnBehindIt) {
    p.link.Running = true; // live data wanted: the displays turn green once it comes
    Replug(GetParam().known);
    port.refuse(1, OpenResult::Busy); // another program took the port meanwhile
    const std::vector<std::string> lost = {"COM port disconnected"};
    const int triesBefore = port.openTries;
    TickUntil([&] { return port.openTries > triesBefore; });
    ASSERT_GT(port.openTries, triesBefore) << "the port was not tried again";
    EXPECT_EQ(Told(), lost) << "a box was opened inside the tick";

    int ticksBehindTheBox = 0;
    bool linkedBehindTheBox = false;
    Colour colourBehindTheBox = 0;
    t.prompter.whileOpen = [&] {
        const int tries = port.openTries;
        // The watchdog keeps trying the port, refused again without another box...
        TickUntil([&] { return port.openTries > tries; });
        // ...and once the other program lets go, opens it; the device links and its values show.
        port.admit(1);
        for (int guard = 0; guard < 100 && !(p.link.LinkUp && m.Display[0].textColour() == kFresh); ++guard) {
            Tick();
            ++ticksBehindTheBox;
        }
        linkedBehindTheBox = p.link.LinkUp;
        colourBehindTheBox = m.Display[0].textColour();
    };
    t.deferred.runAll();
    const std::string busy = "COM1 is in use by another program.";
    EXPECT_EQ(Told(), (std::vector<std::string>{"COM port disconnected", busy}));
    EXPECT_TRUE(linkedBehindTheBox);
    EXPECT_EQ(colourBehindTheBox, kFresh);
    EXPECT_GT(ticksBehindTheBox, 0);
    EXPECT_TRUE(t.deferred.empty());
}

INSTANTIATE_TEST_SUITE_P(Editions, PortBehindAReplug, ::testing::ValuesIn(kKnownAndForeign), CaseName);

} // namespace
} // namespace vx::test
