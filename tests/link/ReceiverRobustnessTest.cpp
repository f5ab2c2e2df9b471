// Whatever bytes arrive, the receiver neither crashes, hangs nor grows without bound: random bytes,
// records of every type and length, truncated and over-long records, for every device type.
#include <gtest/gtest.h>

#include <random>

#include "LinkFixture.h"

namespace vx::test {

namespace {

void CheckBounded(const Program& q) {
    EXPECT_LE(q.link.LineBuf.size(), 4096u);
    EXPECT_LE(q.link.RxPrevFrameText.size(), 4096u);
    EXPECT_LE(q.link.BootText.size(), 4096u);
    EXPECT_GE(q.link.RxPos, 1);
    EXPECT_LE(q.link.RxPos, 255);
    EXPECT_LE(QueueCount(q), kRingCapacity);
}

} // namespace

TEST(ReceiverRobustness, RandomTrafficForEveryDeviceType) {
    std::mt19937 rng(20261214);
    const char* alphabet = "0123456789ABCDEF:abcdef\x11\x13";
    for (const char* code : {"QX3", "KMV", "GRV", "KRB", "ABC"}) {
        TestProgram t;
        QuietPeer peer;
        t.port.attach(1, peer);
        t.port.open(1);
        Program& q = t.program;
        q.hyper.Form_Load();
        q.link.LinkUp = true;
        q.link.TxOn = true;
        q.link.identity.DeviceType = code;
        for (int round = 0; round < 1500; ++round) {
            std::string bytes;
            switch (rng() % 4) {
            case 0: // any bytes at all
                for (int i = static_cast<int>(rng() % 64); i > 0; --i)
                    bytes += static_cast<char>(rng() % 256);
                break;
            case 1: // hex-looking noise with record starts and flow control
                for (int i = static_cast<int>(rng() % 300); i > 0; --i)
                    bytes += alphabet[rng() % 25];
                break;
            default: { // a well-formed record of any type and length, maybe cut short
                int type = static_cast<int>(rng() % 3 == 0 ? rng() % 256 : 0x10 + rng() % 6);
                std::vector<std::uint8_t> data(rng() % 130);
                for (auto& b : data)
                    b = static_cast<std::uint8_t>(rng());
                if (type == 0x12 && data.size() >= 3)
                    std::copy(code, code + 3, data.begin());
                bytes = MakeRecord(type, static_cast<int>(rng() % 65536), data);
                if (rng() % 4 == 0)
                    bytes.resize(rng() % bytes.size());
                break;
            }
            }
            for (char c : bytes)
                ReceiveByte(q, static_cast<std::uint8_t>(c));
            if (q.hyper.W_Log.text().size() > 10000)
                q.hyper.W_Log.setText("");
            // Keep the device's type: identification records of other codes may change it.
            q.link.identity.DeviceType = code;
            q.link.LinkUp = true;
        }
        CheckBounded(q);
    }
}

TEST(ReceiverRobustness, EveryTypeWithEveryLengthCompletesOrIsDropped) {
    TestProgram t;
    Program& q = t.program;
    q.link.LinkUp = true;
    for (int type = 0; type < 256; ++type)
        for (int length : {0, 1, 2, 3, 4, 5, 8, 10, 18, 20, 64, 121, 122, 123, 124}) {
            std::string rec =
                MakeRecord(type, 0x0101, std::vector<std::uint8_t>(static_cast<size_t>(length), 0xFF));
            for (char c : rec)
                ReceiveByte(q, static_cast<std::uint8_t>(c));
            EXPECT_EQ(q.link.FrameIdle, length <= 122) << type << " " << length;
            q.link.FrameIdle = true;
            q.link.identity.DeviceType = "QX3";
        }
    CheckBounded(q);
}

} // namespace vx::test
