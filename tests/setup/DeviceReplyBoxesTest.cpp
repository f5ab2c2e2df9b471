// Message boxes that a device's replies open behind the setup window: however often the device flips
// its ECU-maker option and an identifier under an open box, no second box of the same kind is stacked
// on it.
#include <gtest/gtest.h>

#include <string>

#include "config/ChannelTable.h"
#include "link/Link.h"
#include "support/LinkedSimDevice.h"

namespace vx {
namespace {

const std::string kTruncated = "ID was truncated because must be 11bit with Ovrena protocole";

struct BoxDepth {
    int now = 0;
    int most = 0;
};

class DeviceReplyBoxes {
public:
    DeviceReplyBoxes(const Edition& edition, const std::string& code) : t(edition), linked(t) {
        linked.device.setDeviceCode(code);
        linked.device.setConfigBytes(0x10, {3}); // the Expert level, where the identifiers show
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(t.program, k, DefaultChannelLine(k));
    }

    // The device answers a read of its identifier with a 29-bit one, then of its CAN options with the
    // user configuration and then the ECU maker's, which takes 11-bit identifiers only.
    void Flip() {
        Answer(0x13, {0x00});
        Answer(0x14, {0x1F, 0xFF, 0xFF, 0xFF});
        Answer(0x13, {0x04});
    }

    int IdErrorsAsked() const {
        int n = 0;
        for (const MessageRequest& r : t.prompter.asked)
            n += r.title == "ID Error";
        return n;
    }

    test::TestProgram t;
    test::LinkedSimDevice linked;

private:
    void Answer(int address, const std::vector<std::uint8_t>& bytes) {
        linked.device.setConfigBytes(address, bytes);
        RequestParameter(t.program, address, static_cast<int>(bytes.size()));
        linked.Settle();
    }
};

TEST(DeviceReplyBoxes, FlippingRepliesBehindAnOpenIdErrorBoxOpenNoSecondOne) {
    struct Case {
        const Edition& edition;
        const char* code;
    } cases[] = {{ThirdGenerationEdition(), "QX3"}, {SecondGenerationEdition(), "QX2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DeviceReplyBoxes d(c.edition, c.code);
        ASSERT_TRUE(d.linked.Link());
        Program& p = d.t.program;
        p.hyper.Form_Load(); // the service window's log shows what was not shown in a box
        d.linked.Settle();
        p.setup.Form_Load();
        d.linked.Settle();
        BoxDepth depth;
        int flips = 0;
        d.t.prompter.whileOpen = [&] {
            depth.most = std::max(depth.most, ++depth.now);
            // Each box that opens lets the device flip twice more behind it.
            for (int k = 0; k < 2 && flips < 10; ++k) {
                ++flips;
                d.Flip();
            }
            --depth.now;
        };
        d.Flip();

        EXPECT_EQ(depth.most, 1) << "boxes open at once";
        EXPECT_GE(d.IdErrorsAsked(), 1);
        EXPECT_NE(p.hyper.W_Log.text().find("Not shown, the same box is open: " + kTruncated),
                  std::string::npos);
        // The box closed, the next flip is said again.
        d.t.prompter.whileOpen = nullptr;
        const int before = d.IdErrorsAsked();
        d.Flip();
        EXPECT_EQ(d.IdErrorsAsked(), before + 1);
        EXPECT_EQ(p.setup.ID[0].text(), "0xFFF"); // the last three digits
    }
}

} // namespace
} // namespace vx
