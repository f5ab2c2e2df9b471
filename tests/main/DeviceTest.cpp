// The main window against the simulated device: start-up finds it, the displays turn green, a
// silent device times out, and the level-code dialog gets its id from the device.
#include "MainFixture.h"

#include "devsim/SimDevice.h"

namespace vx::test {
namespace {

class DeviceTest : public MainTest {
protected:
    DeviceTest() : device(tp.port, 3) {
        device.setUserCodeId(4321);
        m.Form_Load();
    }
    void step(int ms) {
        device.advance(ms);
        tp.port.pump();
    }
    // Runs the port search and the monitor tick as the timers would, for ms of device time.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) {
            if (t % 50 == 0)
                m.Timer_SearchPort.fire();
            if (t % 330 == 0)
                m.Timer1.fire();
            step(10);
        }
    }
    devsim::SimDevice device;
};

TEST_F(DeviceTest, FoundDeviceShowsFreshValuesThenTimesOutWhenSilent) {
    run(3000);
    ASSERT_TRUE(p.link.LinkUp);
    m.Timer1.fire();
    EXPECT_EQ(m.Display[1].textColour(), 0xF800u);
    EXPECT_EQ(m.Display[1].drawnText(), " 1.000");
    EXPECT_EQ(m.Panel(2).text(), "Link ON");

    // That tick was the first without a character; three more keep the link, the fifth drops it.
    device.silent = true;
    for (int i = 0; i < 3; ++i) {
        step(330);
        m.Timer1.fire();
    }
    EXPECT_TRUE(p.link.LinkUp);
    EXPECT_EQ(m.Display[1].textColour(), 0xFFFFu) << "stale";
    step(330);
    m.Timer1.fire();
    EXPECT_FALSE(p.link.LinkUp);
    EXPECT_EQ(m.Display[1].textColour(), 0xA0A0A0u);
    EXPECT_EQ(m.Panel(3).text(), "No module found (timeout)");
}

TEST_F(DeviceTest, LevelCodeDialogTakesTheIdFromTheDevice) {
    run(3000);
    ASSERT_TRUE(p.link.LinkUp);
    std::string caption;
    host.onShow[WindowId::LevelCode] = [&] {
        // The device answers while the dialog is open.
        for (int i = 0; i < 10; ++i)
            step(20);
        caption = m.SaisieCode.window.caption();
        long code = (4321L * 31 + static_cast<long>(p.edition.levelCodeKey) * 1) % 100000;
        m.SaisieCode.Code.setText(std::to_string(code));
        m.SaisieCode.Valide_Code.click();
    };
    m.NiveauBasic.click();
    EXPECT_EQ(p.shared.UserCodeId, 4321);
    EXPECT_EQ(caption.rfind("User Code ID: ", 0), 0u);
    EXPECT_EQ(p.shared.UserLevel, 1);
    EXPECT_TRUE(tp.prompter.asked.empty());
    for (int i = 0; i < 10; ++i)
        step(20);
    EXPECT_EQ(device.configMemory()[0x10], 1);
}

} // namespace
} // namespace vx::test
