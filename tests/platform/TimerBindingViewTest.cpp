// The Qt timer behind a form timer: runs while enabled, ticks call fire(), the same interval set
// again does not restart it.
#include "platform/TimerBindingView.h"

#include <gtest/gtest.h>

#include "TestLoop.h"

namespace vx {
namespace {

TEST(TimerBinding, FollowsEnabledAndInterval) {
    TimerField field;
    field.setInterval(500);
    TimerBindingView binding(field);
    EXPECT_TRUE(binding.active());
    EXPECT_EQ(binding.intervalMs(), 500);
    EXPECT_EQ(binding.starts(), 1);

    field.setInterval(500);
    field.setCaption("unrelated change");
    EXPECT_EQ(binding.starts(), 1);

    field.setInterval(200); // a new interval starts the count again
    EXPECT_EQ(binding.starts(), 2);
    EXPECT_EQ(binding.intervalMs(), 200);

    field.stop();
    EXPECT_FALSE(binding.active());
    field.start();
    EXPECT_TRUE(binding.active());
    EXPECT_EQ(binding.starts(), 3);
    field.start(); // an explicit start while running restarts
    EXPECT_EQ(binding.starts(), 4);

    field.setInterval(0);
    EXPECT_FALSE(binding.active());
}

TEST(TimerBinding, TicksRunTheHandler) {
    TimerField field;
    int ticks = 0;
    field.onTick = [&] { ++ticks; };
    field.setInterval(1);
    TimerBindingView binding(field);
    EXPECT_TRUE(test::RunLoopUntil([&] { return ticks >= 2; }));
}

TEST(TimerBinding, FieldOutlivingTheBindingIsHarmless) {
    TimerField field;
    int ticks = 0;
    field.onTick = [&] { ++ticks; };
    { TimerBindingView binding(field); }
    field.setInterval(10);
    field.start();
    // The field keeps what was set and still runs its handler when fired by hand.
    EXPECT_EQ(field.interval(), 10);
    EXPECT_TRUE(field.isEnabled());
    EXPECT_EQ(ticks, 0);
    field.fire();
    EXPECT_EQ(ticks, 1);
    field.stop();
    EXPECT_FALSE(field.isEnabled());
}

} // namespace
} // namespace vx
