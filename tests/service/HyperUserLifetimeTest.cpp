// The service window's lifetime: loaded at start-up, shown at Master only, back within a tick after
// it was closed, gone for good at the program's exit; and what its visibility switches on.
#include "main/MainFixture.h"

namespace vx::test {
namespace {

class HyperUserLifetimeTest : public MainTest {
protected:
    HyperUserLifetimeTest() { m.Form_Load(); }
    void SetLevel(int level) {
        p.shared.UserLevel = level;
        m.ApplyUserLevel();
    }
    int Count(const char* what) const {
        int n = 0;
        for (const auto& c : host.calls)
            if (c.id == WindowId::Service && c.what == what)
                ++n;
        return n;
    }
    HyperUser& h = p.hyper;
};

TEST_F(HyperUserLifetimeTest, ClosedAtMasterItComesBackWithinOneTick) {
    SetLevel(4);
    ASSERT_TRUE(h.isVisible());
    p.config.VgndOffset = 1234;
    h.TakeIdentity(DeviceIdentity{"QX3", 1234, 3, 0, 3, 7});
    h.W_Log.setText("old lines\r\n");
    h.OffsetVgnd.setText(" 1234");

    host.calls.clear();
    h.Exit.click();
    EXPECT_FALSE(h.loaded);
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(Count("close"), 1);

    m.Timer1_Timer();
    EXPECT_TRUE(h.loaded);
    EXPECT_TRUE(h.isVisible());
    EXPECT_EQ(Count("show"), 1);
    EXPECT_FALSE(host.calls.back().modal);
    // The texts start again from the design; the program-wide values stay.
    EXPECT_EQ(h.W_Log.text().rfind("Log window\r\n", 0), 0u);
    EXPECT_EQ(h.OffsetVgnd.text(), "");
    EXPECT_EQ(h.SeuilG.text(), "SeuilG");
    EXPECT_EQ(h.Set_Time.text(), "____:__:__");
    EXPECT_EQ(p.config.VgndOffset, 1234);
    EXPECT_EQ(h.IdentityToSend().HwMajor, 3);
}

TEST_F(HyperUserLifetimeTest, BelowMasterItStaysHidden) {
    for (int level : {1, 2, 3}) {
        SetLevel(4);
        SetLevel(level);
        EXPECT_TRUE(h.loaded) << level;
        EXPECT_FALSE(h.isVisible()) << level;
        m.Timer1_Timer();
        EXPECT_FALSE(h.isVisible()) << level;
    }
    // Closed at Master and the level lowered before the next tick: the tick finds it hidden.
    SetLevel(4);
    h.Exit_Click();
    SetLevel(3);
    m.Timer1_Timer();
    EXPECT_TRUE(h.loaded);
    EXPECT_FALSE(h.isVisible());
}

TEST_F(HyperUserLifetimeTest, TheProgramsExitUnloadsItForGood) {
    SetLevel(4);
    host.calls.clear();
    m.Form_Unload();
    EXPECT_FALSE(h.loaded);
    EXPECT_EQ(Count("close"), 1);
    m.Timer1_Timer();
    SetLevel(4);
    EXPECT_FALSE(h.loaded);
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(Count("show"), 0);
}

TEST_F(HyperUserLifetimeTest, ItsVisibilitySwitchesTheServiceTraffic) {
    openPort(1);
    for (bool visible : {false, true}) {
        SetLevel(visible ? 4 : 3);
        EmptyRing(p);
        p.link.LinkUp = true;
        h.W_Log.setText("");
        h.W_DIAG.setText("");
        p.link.live.DiagBits = 5;
        SendIdentify(p);
        // The identification asks for the calibration only while the window shows.
        EXPECT_EQ(queued().size(), visible ? 8u : 2u) << visible;
        // The log takes text only while the window shows.
        EXPECT_EQ(h.W_Log.text().empty(), !visible) << visible;
        // The tick fills the diagnostics only while the window shows.
        m.Timer1_Timer();
        EXPECT_EQ(h.W_DIAG.text(), visible ? " 5" : "") << visible;
        // The setup window opens without blocking only while the window shows.
        host.calls.clear();
        m.MenuSetup_Click();
        bool modal = true;
        for (const auto& c : host.calls)
            if (c.id == WindowId::Setup && c.what == "show")
                modal = c.modal;
        EXPECT_EQ(modal, !visible) << visible;
        if (p.setup.loaded)
            p.setup.Form_Unload();
    }
}

} // namespace
} // namespace vx::test
