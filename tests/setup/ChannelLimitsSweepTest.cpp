// A display's channel limits through the read and the write: every word the device can hold as Min or
// Max, at every number of decimals, is shown as text and written back as the same word.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "config/Config.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// The word a plan writes at an address, high byte first; nothing when it writes none there.
std::optional<std::uint16_t> WordWritten(const ConfigurationWrite& plan, int address) {
    for (const Outgoing& o : plan.items)
        if (o.kind == Outgoing::Kind::Write && o.number == address && o.text.size() == 2)
            return static_cast<std::uint16_t>(static_cast<unsigned char>(o.text[0]) << 8 |
                                              static_cast<unsigned char>(o.text[1]));
    return std::nullopt;
}

TEST(ChannelLimitsSweep, EveryWordAtEveryDecimalsGoesBackAsRead) {
    test::TestProgram t;
    Program& p = t.program;
    test::OpenSetupWindowOnLinkedDevice(p, "KMV", 3);
    p.shared.CanChannelCount = 5;
    const ParameterTable& map = p.edition.parameterMap();
    int decAddress = map.find(Param::BlockDec, 1)->address;
    int minAddress = map.find(Param::BlockMin, 1)->address;
    int maxAddress = map.find(Param::BlockMax, 1)->address;
    auto reply = [&p](int address, double value, int width) {
        ApplyParameterValue(p, address, value, width);
    };

    int wrong = 0;
    for (int dec = 0; dec <= 3; ++dec) {
        reply(decAddress, dec, 1);
        for (int word = 0; word <= 0xFFFF; ++word) {
            // The two limits the other way round, so that a write of one in place of the other shows.
            reply(minAddress, word, 2);
            reply(maxAddress, 0xFFFF - word, 2);
            // Marked as the user's double click marks them: only these two go out.
            p.setup.GrilleCan.setCellColour(1, 11, ChangedColour);
            p.setup.GrilleCan.setCellColour(1, 12, ChangedColour);
            const ConfigurationWrite plan = PlanConfigurationWrite(p, false);
            const std::optional<std::uint16_t> min = WordWritten(plan, minAddress);
            const std::optional<std::uint16_t> max = WordWritten(plan, maxAddress);
            if (min != word || max != 0xFFFF - word) {
                ++wrong;
                if (wrong <= 5)
                    ADD_FAILURE() << "Dec " << dec << ": Min " << word << " shown \""
                                  << p.setup.GrilleCan.text(1, 11) << "\" goes back as "
                                  << (min ? std::to_string(*min) : "nothing") << ", Max " << 0xFFFF - word
                                  << " shown \"" << p.setup.GrilleCan.text(1, 12) << "\" as "
                                  << (max ? std::to_string(*max) : "nothing");
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace vx
