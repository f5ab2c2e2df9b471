// Whatever bytes arrive, each edition's receiver neither crashes, hangs nor grows without bound, and
// sends the device nothing but well-formed records: random bytes, records of every type and length,
// truncated and over-long records, the device's error bytes, for every device type of the edition.
#include <gtest/gtest.h>

#include <random>
#include <string_view>

#include "LinkFixture.h"

namespace vx::test {

namespace {

struct EditionCase {
    const char* name;
    const Edition& (*edition)();
    std::vector<const char*> codes; // the edition's devices and one code it does not know
};

const EditionCase kEditions[] = {
    {"ThirdGeneration", &ThirdGenerationEdition, {"QX3", "KMV", "GRV", "KRB", "ABC"}},
    {"SecondGeneration", &SecondGenerationEdition, {"QX2", "QXA", "KMV", "GRV", "KRB", "ABC"}},
};

bool IsUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// ":" LL AAAA TT, LL data bytes and the checksum, upper-case digits only, the checksum right.
bool WellFormedRecord(std::string_view r) {
    if (r.size() < 11 || r[0] != ':')
        return false;
    for (char c : r.substr(1))
        if (!IsUpperHex(c))
            return false;
    const int length = HexToByte(r.substr(1, 2));
    return r.size() == static_cast<size_t>(11 + 2 * length) && RecordIntact(r);
}

// Every record text in what the program wrote to the port, which holds nothing else.
void CheckEveryRecordWellFormed(const std::string& written) {
    size_t start = written.find(':');
    EXPECT_EQ(start == std::string::npos ? written.size() : start, 0u) << "bytes outside a record";
    while (start != std::string::npos) {
        const size_t next = written.find(':', start + 1);
        const std::string_view record =
            std::string_view(written).substr(start, next == std::string::npos ? next : next - start);
        EXPECT_TRUE(WellFormedRecord(record)) << "sent: \"" << record << "\"";
        start = next;
    }
}

void CheckBounded(const Program& q) {
    EXPECT_LE(q.link.LineBuf.size(), 4096u);
    EXPECT_LE(q.link.RxPrevFrameText.size(), 4096u);
    EXPECT_LE(q.link.BootText.size(), 4096u);
    EXPECT_GE(q.link.RxPos, 1);
    EXPECT_LE(q.link.RxPos, 255);
    EXPECT_LE(QueueCount(q), kRingCapacity);
    const TransmitRing& r = q.link.ring;
    EXPECT_GE(r.readIndex(), 0);
    EXPECT_LT(r.readIndex(), TransmitRing::kSlots);
    EXPECT_GE(r.writeIndex(), 0);
    EXPECT_LT(r.writeIndex(), TransmitRing::kSlots);
    // What waits in the ring is as well-formed as what has left.
    for (int i = r.readIndex(); i != r.writeIndex(); i = (i + 1) % TransmitRing::kSlots)
        EXPECT_TRUE(WellFormedRecord(r.slot(i))) << "slot " << i << ": \"" << r.slot(i) << "\"";
}

void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiverRobustness : public ::testing::TestWithParam<EditionCase> {};

TEST_P(ReceiverRobustness, RandomTrafficForEveryDeviceType) {
    std::mt19937 rng(20261214);
    // Hex digits, record starts, flow control and the device's loader and error bytes.
    const std::string_view alphabet = "0123456789ABCDEF:abcdef\x11\x13\x91\x88\xC3\xD8";
    for (const char* code : GetParam().codes) {
        SCOPED_TRACE(code);
        TestProgram t(GetParam().edition());
        QuietPeer peer;
        t.port.attach(1, peer);
        t.port.open(1);
        Program& q = t.program;
        q.hyper.Form_Load();
        q.link.LinkUp = true;
        q.link.TxOn = true;
        q.link.device.ChooseType(code);
        for (int round = 0; round < 1500; ++round) {
            std::string bytes;
            switch (rng() % 4) {
            case 0: // any bytes at all
                for (int i = static_cast<int>(rng() % 64); i > 0; --i)
                    bytes += static_cast<char>(rng() % 256);
                break;
            case 1: // hex-looking noise with record starts, flow control and error bytes
                for (int i = static_cast<int>(rng() % 300); i > 0; --i)
                    bytes += alphabet[rng() % alphabet.size()];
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
            q.link.device.ChooseType(code);
            q.link.LinkUp = true;
        }
        CheckBounded(q);
        if (q.edition.knows(code)) {
            EXPECT_FALSE(peer.got.empty()) << "the XONs among the noise send what identification queues";
        }
        CheckEveryRecordWellFormed(peer.got);
    }
}

TEST_P(ReceiverRobustness, EveryTypeWithEveryLengthCompletesOrIsDropped) {
    TestProgram t(GetParam().edition());
    Program& q = t.program;
    const char* code = GetParam().codes.front();
    q.link.LinkUp = true;
    q.link.device.ChooseType(code);
    for (int type = 0; type < 256; ++type)
        for (int length : {0, 1, 2, 3, 4, 5, 8, 10, 18, 20, 64, 121, 122, 123, 124}) {
            std::string rec =
                MakeRecord(type, 0x0101, std::vector<std::uint8_t>(static_cast<size_t>(length), 0xFF));
            for (char c : rec)
                ReceiveByte(q, static_cast<std::uint8_t>(c));
            EXPECT_EQ(q.link.FrameIdle, length <= 122) << type << " " << length;
            q.link.FrameIdle = true;
            q.link.device.ChooseType(code);
        }
    CheckBounded(q);
}

INSTANTIATE_TEST_SUITE_P(Editions, ReceiverRobustness, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

} // namespace vx::test
