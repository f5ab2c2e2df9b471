// The service window against the simulated device: a threshold sent as one byte into a gain pair and
// read back as one byte, then the gains written whole.
#include <gtest/gtest.h>

#include <array>

#include "support/LinkedSimDevice.h"

namespace vx {
namespace {

TEST(HyperUserDevice, AOneByteReadBackChangesOnlyTheFastGainAndTheGainWriteKeepsTheSlowOne) {
    struct Case {
        const char* name;
        TextBox HyperUser::*threshold;
        void (HyperUser::*press)(int, int, int, int);
        TextBox HyperUser::*fastField;
        TextBox HyperUser::*slowField;
        const char* slowText;
        std::array<int, 4> gainsStored; // Tprop fast, slow, Tint fast, slow, as the device holds them
    };
    const Case cases[] = {
        {"SeuilG",
         &HyperUser::SeuilG,
         &HyperUser::SeuilG_MouseDown,
         &HyperUser::W_Tprop,
         &HyperUser::W_Tprop_Sl,
         " 30",
         {37, 30, 20, 10}},
        {"SIteration",
         &HyperUser::SIteration,
         &HyperUser::SIteration_MouseDown,
         &HyperUser::W_Tint,
         &HyperUser::W_Tint_Sl,
         " 10",
         {40, 30, 37, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestProgram t;
        Program& p = t.program;
        HyperUser& h = p.hyper;
        test::LinkedSimDevice linked{t};
        devsim::SimDevice& device = linked.device;
        device.setDeviceCode("QX3");
        device.setConfigBytes(0x10, {4}); // Master: the service window stays shown
        device.setConfigBytes(0x28, {40, 30});
        device.setConfigBytes(0x2A, {20, 10});
        h.Form_Load();
        ASSERT_TRUE(linked.Link());
        // The identification asked for both pairs whole.
        ASSERT_EQ(p.config.TpropFast, 40);
        ASSERT_EQ(p.config.TpropSlow, 30);
        ASSERT_EQ(p.config.TintFast, 20);
        ASSERT_EQ(p.config.TintSlow, 10);

        (h.*c.threshold).setText("37");
        (h.*c.press)(HyperUser::kRightButton, 0, 0, 0);
        linked.Settle();
        EXPECT_EQ((h.*c.fastField).text(), " 37");
        EXPECT_EQ((h.*c.slowField).text(), c.slowText);

        h.SendTpropInt.click();
        linked.Settle();
        const auto& memory = device.configMemory();
        EXPECT_EQ((std::array<int, 4>{memory[0x28], memory[0x29], memory[0x2A], memory[0x2B]}),
                  c.gainsStored);
    }
}

} // namespace
} // namespace vx
