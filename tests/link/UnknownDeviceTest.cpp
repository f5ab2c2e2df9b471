// A device the program does not know behind its port: what it answers changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "config/ParameterMap.h"
#include "support/TestProgram.h"

namespace vx::test {
namespace {

struct EditionCase {
    const char* name;
    const Edition& (*edition)();
    const char* known;   // a controller this edition links to
    const char* foreign; // the other edition's controller
};

const EditionCase kEditions[] = {
    {"ThirdGeneration", ThirdGenerationEdition, "QX3", "QX2"},
    {"SecondGeneration", SecondGenerationEdition, "QX2", "QX3"},
};

void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<EditionCase>& info) {
    return info.param.name;
}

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

class RepliesBeforeIdentification : public ::testing::TestWithParam<EditionCase> {};

TEST_P(RepliesBeforeIdentification, ChangeNothingUntilAKnownDeviceHasIdentified) {
    const EditionCase& e = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Editions, RepliesBeforeIdentification, ::testing::ValuesIn(kEditions), CaseName);

} // namespace
} // namespace vx::test
