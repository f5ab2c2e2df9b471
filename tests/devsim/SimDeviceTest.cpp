// The simulated device on an in-process port: replies and their checksums, pacing, live streaming,
// memories, commands, the boot loader and the fault switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/SimDevice.h"
#include "link/Codec.h"

namespace vx::devsim {
namespace {

// Appends the checksum text that RecordChecksum gives for the body, ':' included, so test records
// need not carry a hand-worked checksum.
std::string Record(const std::string& body) {
    return body + RecordChecksum(body);
}

// What the device sent, split into records (their text) and single control bytes ("<11>").
std::vector<std::string> Tokens(const std::string& bytes) {
    std::vector<std::string> out;
    for (unsigned char c : bytes) {
        // Record text is only ':', digits, upper-case letters and space. A lower-case letter or
        // any control byte ends the record.
        const bool recordChar = c == ':' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ';
        // A ':' always opens a new token, so a record cut short by the next one stays a separate,
        // shorter token.
        if (c == ':') {
            out.push_back(":");
        } else if (recordChar && !out.empty() && out.back()[0] == ':') {
            out.back() += static_cast<char>(c);
        } else {
            // Anything else becomes its byte as two hex digits in angle brackets.
            out.push_back("<" + HexByteOf(c) + ">");
        }
    }
    return out;
}

// n counts from 1. Data starts at character 9, after the ':', two length digits, four address
// digits and two type digits, so byte 1 is characters 9 and 10.
int DataByte(const std::string& record, int n) {
    return HexToByte(record.substr(9 + 2 * (n - 1), 2));
}
int Length(const std::string& record) {
    return HexToByte(record.substr(1, 2));
}
int Address(const std::string& record) {
    // The four address digits, high byte first.
    return HexToByte(record.substr(3, 2)) * 256 + HexToByte(record.substr(5, 2));
}
int Type(const std::string& record) {
    return HexToByte(record.substr(7, 2));
}

class SimDeviceTest : public ::testing::Test {
protected:
    // The device is built on the port before the port is opened, both with 3. Every byte the
    // device sends is appended to received.
    SimDeviceTest() : device(port, 3) {
        port.open(3);
        port.onByte = [this](unsigned char c) { received += static_cast<char>(c); };
    }
    // An ASSERT inside a helper ends only this helper, not the calling test.
    void send(const std::string& bytes) { ASSERT_TRUE(port.write(bytes)); }
    // Lets time pass and collects what arrived.
    std::string run(int ms = 0) {
        // The device's clock moves first, then received is cleared and the port pumped, so the
        // result holds exactly what this call delivered.
        device.advance(ms);
        received.clear();
        port.pump();
        return received;
    }
    std::vector<std::string> runTokens(int ms = 0) { return Tokens(run(ms)); }
    std::vector<std::string> streamFor(int ms) {
        // A type 0x13 record with address 1 starts streaming. Only records are kept, so its XON is
        // dropped.
        send(":00000113EC");
        std::vector<std::string> live;
        for (const auto& t : runTokens(ms))
            if (t[0] == ':')
                live.push_back(t);
        return live;
    }

    // Declared before device, so it is constructed first, since the device's constructor takes it.
    InProcessPort port;
    SimDevice device;
    std::string received;
};

TEST_F(SimDeviceTest, AnswersIdentifyWithItsIdentityThenOneXon) {
    // The serial goes into the reply's address field (1234 = 0x04D2), and the four versions follow
    // the code as data bytes 1, 0, 3 and 5.
    device.setSerial(1234);
    device.setVersions(1, 0, 3, 5);
    // The trailing XON is a keep-alive and gets no reply. Only the request earns the single XON at
    // the end.
    send(std::string(":00000012EE") + '\x11');
    EXPECT_EQ(port.pending(), 0u) << "nothing may arrive before the device's clock moves";
    EXPECT_EQ(run(), ":0704D212515833010003052C\x11");
}

TEST_F(SimDeviceTest, IdentificationLayoutPerDeviceCode) {
    struct Case {
        const char* code;
        std::vector<int> afterCode; // data bytes 4..
    } cases[] = {
        {"QX3", {1, 2, 3, 4}}, {"KMV", {1, 2, 3, 4}},    {"KRB", {1, 2, 3, 4}},
        {"QX2", {1, 2, 3, 4}}, {"GRV", {0, 1, 2, 3, 4}}, // versions from data byte 5
        {"QXA", {1, 3}},                                 // hardware and firmware only
        {"ABC", {1, 2, 3, 4}},                           // a code the program does not know
    };
    // The same fixture device is reconfigured for each code, so every case sets all three values
    // it checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        device.setDeviceCode(c.code);
        device.setSerial(0xBEEF);
        device.setVersions(1, 2, 3, 4);
        send(Record(":00000012"));
        const auto tokens = runTokens();
        ASSERT_EQ(tokens.size(), 2u);
        const std::string& r = tokens[0];
        EXPECT_TRUE(RecordIntact(r));
        EXPECT_EQ(Type(r), 0x12);
        EXPECT_EQ(Address(r), 0xBEEF);
        // The first three data bytes are the code's characters, as hex.
        EXPECT_EQ(r.substr(9, 6), HexByteOf(c.code[0]) + HexByteOf(c.code[1]) + HexByteOf(c.code[2]));
        // Length counts the three code bytes plus the bytes expected after them: 7 for most codes,
        // 8 for GRV and 5 for QXA.
        ASSERT_EQ(Length(r), 3 + static_cast<int>(c.afterCode.size()));
        for (size_t i = 0; i < c.afterCode.size(); ++i)
            EXPECT_EQ(DataByte(r, 4 + static_cast<int>(i)), c.afterCode[i]);
        EXPECT_EQ(tokens[1], "<11>");
    }
}

TEST_F(SimDeviceTest, OneXonPerRecordTakenAndNoneForKeepAliveOrLineEnds) {
    // Two command records split by CR LF and followed by an XON. One XON comes back per record,
    // and none for the line end or the XON.
    send(Record(":00000314") + "\r\n" + Record(":00000414") + '\x11');
    EXPECT_EQ(runTokens(), (std::vector<std::string>{"<11>", "<11>"}));
    send(std::string(1, '\x11'));
    EXPECT_EQ(run(), "");
    // commands() logs each command's number, taken from the record's address, and records() the
    // full text of each record taken.
    EXPECT_EQ(device.commands(), (std::vector<int>{3, 4}));
    EXPECT_EQ(device.records(), (std::vector<std::string>{":00000314E9", ":00000414E8"}));
}

TEST_F(SimDeviceTest, SpoiltRecordsAreIgnoredWithoutXon) {
    const std::string good = Record(":00000314");
    const std::string spoilt[] = {
        ":00000314E8", // wrong checksum
        ":00000314e9", // lower-case digit
        ":7B00001400", // announces more than 122 data bytes
        ":000003",     // cut off by the next record's ':'
    };
    for (const auto& s : spoilt) {
        SCOPED_TRACE(s);
        const int before = device.rejectedRecords();
        send(s);
        // The cut record is not counted as rejected, because the next ':' restarts parsing. The
        // good record after it gets its XON and runs command 3.
        if (s == ":000003") {
            send(good);
            EXPECT_EQ(run(), "\x11");
            EXPECT_EQ(device.rejectedRecords(), before);
        } else {
            EXPECT_EQ(run(), "");
            EXPECT_EQ(device.rejectedRecords(), before + 1);
        }
    }
    // Only the good record's command ran.
    EXPECT_EQ(device.commands(), std::vector<int>{3});
}

TEST_F(SimDeviceTest, AnyBytesLeaveItWorking) {
    std::string noise;
    for (int i = 0; i < 256; ++i)
        noise += static_cast<char>(i);
    unsigned seed = 7;
    for (int i = 0; i < 4000; ++i) {
        // A linear congruential step from seed 7 picks among hex digits, ':' and XON, so the noise
        // is the same on every run and full of record starts.
        seed = seed * 1103515245u + 12345u;
        noise += "0123456789ABCDEF:\x11"[(seed >> 16) % 18];
    }
    send(noise);
    // 100 ms lets the device answer whatever the noise happened to form.
    run(100);
    send(":00000015EB");
    const auto tokens = runTokens();
    ASSERT_GE(tokens.size(), 2u);
    // Earlier tokens may come from the noise. The usage-time request sent last must still be
    // answered, reply then XON, as the final two tokens.
    EXPECT_EQ(tokens[tokens.size() - 2], Record(":0400001500057E40"));
    EXPECT_EQ(tokens.back(), "<11>");
}

TEST_F(SimDeviceTest, TakesARecordOfTheLargestSize) {
    // Length 0x7A = 122, the largest data a record may carry, written at parameter address 0.
    std::string body = ":7A000000";
    for (int i = 0; i < 122; ++i)
        body += "AB";
    send(kParameterArea);
    send(Record(body));
    // One XON for the area record and one for the data record. Bytes 0 and 121 show the whole
    // payload was stored.
    EXPECT_EQ(runTokens(), (std::vector<std::string>{"<11>", "<11>"}));
    EXPECT_EQ(device.configMemory()[0], 0xAB);
    EXPECT_EQ(device.configMemory()[121], 0xAB);
}

TEST_F(SimDeviceTest, StreamsEveryTwentyMillisecondsWhileOn) {
    send(":00000113EC");
    // Before 20 ms only the start record's XON arrives. The first live record comes at 20 ms, then
    // one every 20 ms.
    EXPECT_EQ(runTokens(19), std::vector<std::string>{"<11>"});
    EXPECT_EQ(runTokens(1).size(), 1u);
    EXPECT_EQ(runTokens(100).size(), 5u);
    // Stopping gets its XON and no more live records follow, so 1 + 5 = 6 in all.
    send(":00000013ED");
    EXPECT_EQ(runTokens(0), std::vector<std::string>{"<11>"});
    EXPECT_EQ(run(200), "");
    EXPECT_FALSE(device.streaming());
    EXPECT_EQ(device.liveRecordsSent(), 6);
}

TEST_F(SimDeviceTest, FrameCounterWrapsAndSelectorRotates) {
    // 258 frames run the counter past 255.
    const auto live = streamFor(20 * 258);
    ASSERT_EQ(live.size(), 258u);
    for (size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(RecordIntact(live[i]));
        EXPECT_EQ(Type(live[i]), 0x13);
        // The address high byte is the frame counter modulo 256, and the low byte is a single bit
        // rotating through eight positions, frame 9 giving 1 << 1 = 2.
        EXPECT_EQ(Address(live[i]) / 256, static_cast<int>(i % 256));
        EXPECT_EQ(Address(live[i]) % 256, 1 << (i % 8));
    }
}

TEST_F(SimDeviceTest, SkippedFramesMakeTheCounterJump) {
    auto live = streamFor(40);
    // The frames at 20 and 40 ms carry counters 0 and 1. Skipping two drops counters 2 and 3, so
    // the next two records carry 4 and 5.
    device.skipFrames(2);
    for (const auto& t : runTokens(40))
        live.push_back(t);
    ASSERT_EQ(live.size(), 4u);
    EXPECT_EQ(Address(live[1]) / 256, 1);
    EXPECT_EQ(Address(live[2]) / 256, 4);
    EXPECT_EQ(Address(live[3]) / 256, 5);
}

TEST_F(SimDeviceTest, LiveLayoutPerDeviceCode) {
    LiveWords& w = device.live();
    w.words = {0x0102, 0x0304, 0x0506, 0x0708};
    w.slow[0] = 0x090A;
    w.channels = {0x1112, 0x1314, 0x1516, 0x1718, 0x191A};
    for (int i = 0; i < 12; ++i)
        w.grv[static_cast<size_t>(i)] = static_cast<std::uint8_t>(0xA0 + i);
    struct Case {
        const char* code;
        std::string data;
    } cases[] = {
        {"QX3", "0102030405060708090A1112131415161718"},
        {"QX2", "0102030405060708090A1112131415161718"},
        {"KMV", "0102030405060708090A1112131415161718191A"},
        {"QXA", "0102030405060708090A"},
        {"KRB", "0102030405060708"},
        {"GRV", "A0A1A2A3A4A5A6A7A8A9AAAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A fresh device per case on the same port. Only it is advanced, so only it answers the
        // start record, with its XON and one live record.
        SimDevice fresh(port, 3);
        fresh.setDeviceCode(c.code);
        fresh.live() = w;
        send(":00000113EC");
        fresh.advance(20);
        received.clear();
        port.pump();
        const auto tokens = Tokens(received);
        ASSERT_EQ(tokens.size(), 2u);
        // The XON comes first, then the live record after 20 ms.
        const std::string& r = tokens[1];
        EXPECT_EQ(Length(r) * 2, static_cast<int>(c.data.size()));
        EXPECT_EQ(r.substr(9, c.data.size()), c.data);
        EXPECT_TRUE(RecordIntact(r));
    }
}

TEST_F(SimDeviceTest, ParameterReadRepliesHighByteFirst) {
    device.setConfigBytes(0x2C, {0x05, 0xB1});
    device.setConfigBytes(0xFF, {0x42});
    device.setConfigBytes(0x00, {0x43});
    // The request's length is the byte count and its address the start. 0x2C's two bytes come back
    // in memory order, a read of 2 at 0xFF wraps to 0x00, and a zero-length read gets an empty
    // reply.
    send(Record(":00022C10") + Record(":0001FF10") + Record(":0002FF10") + Record(":00002E10"));
    EXPECT_EQ(runTokens(),
              (std::vector<std::string>{Record(":02002C1005B1"), "<11>", Record(":0100FF1042"), "<11>",
                                        Record(":0200FF104243"), "<11>", Record(":00002E10"), "<11>"}));
}

TEST_F(SimDeviceTest, ParameterReadIsCutToTheRecordLimit) {
    // 0xFF bytes are asked for; the reply is cut to kMaxRecordData and stays intact.
    send(Record(":00FF0010"));
    const auto tokens = runTokens();
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(Length(tokens[0]), kMaxRecordData);
    EXPECT_TRUE(RecordIntact(tokens[0]));
}

TEST_F(SimDeviceTest, WritesGoToTheSelectedMemory) {
    send(kParameterArea);
    send(Record(":01002E0010"));
    send(Record(":020FFE00AABB")); // address low byte only: wraps at the end of configuration memory
    send(kProgramArea);
    send(Record(":043E600001020304"));
    // One XON for each of the five records.
    EXPECT_EQ(run(), std::string(5, '\x11'));
    EXPECT_EQ(device.configMemory()[0x2E], 0x10);
    EXPECT_EQ(device.configMemory()[0xFE], 0xAA);
    EXPECT_EQ(device.configMemory()[0xFF], 0xBB);
    EXPECT_EQ(device.configMemory()[0x0F], 0xD2) << "the serial number's low byte is untouched";
    EXPECT_TRUE(device.programAreaSelected());
    EXPECT_EQ(device.programMemory()[0x3E60], 0x01);
    EXPECT_EQ(device.programMemory()[0x3E63], 0x04);
}

TEST_F(SimDeviceTest, MemoryReadsGiveBootloaderVersionUserCodeAndTables) {
    device.setSerial(0x0234);
    device.setUserCodeId(1234);
    device.setBootloaderVersion(11);
    std::vector<std::int16_t> words(16, 0);
    words[0] = -1;
    words[1] = 1755;
    device.setTableWords(0x3E00, words);
    // Type 0x11 memory reads. One byte at 0x0050 returns boot-loader version 11 = 0x0B, two bytes
    // at 0x1234 return user code id 1234 = 0x04D2, and four bytes at 0x3E00 return the first two
    // table words low byte first: FFFF for -1 and DB06 for 1755.
    send(Record(":0100501101"));
    send(Record(":0112341102"));
    send(Record(":013E001104"));
    EXPECT_EQ(runTokens(), (std::vector<std::string>{Record(":010050110B"), "<11>", Record(":0212341104D2"),
                                                     "<11>", Record(":043E0011FFFFDB06"), "<11>"}));
    EXPECT_EQ(device.tableWords(0x3E00, 2), (std::vector<std::int16_t>{-1, 1755}));
}

TEST_F(SimDeviceTest, UsageTimeIsHundredthsBigEndianAndCommandFourTakesAWrittenTime) {
    device.setUsageTime(0x01020304);
    send(":00000015EB");
    // Usage time is sent high byte first.
    EXPECT_EQ(runTokens(), (std::vector<std::string>{Record(":0400001501020304"), "<11>"}));
    send(kParameterArea);
    // Four bytes at parameter address 0x44 hold 0x00001C20 = 7200, which command 4 then takes as
    // the usage time.
    send(Record(":0400440000001C20"));
    send(":00000414E8");
    run();
    EXPECT_EQ(device.usageTime(), 7200u);
    EXPECT_EQ(device.commands(), std::vector<int>{4});
}

TEST_F(SimDeviceTest, ReplyFaultsSpoilOnlyTheNextRecord) {
    // Only the first of the two replies is spoilt; the flag clears after one record.
    device.badChecksumNext = true;
    send(":00000015EB:00000015EB");
    auto tokens = runTokens();
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_FALSE(RecordIntact(tokens[0]));
    EXPECT_TRUE(RecordIntact(tokens[2]));

    // One data byte more than a record allows, yet with a checksum that matches.
    device.overlongNext = true;
    send(":00000015EB");
    tokens = runTokens();
    EXPECT_EQ(Length(tokens[0]), kMaxRecordData + 1);
    EXPECT_TRUE(RecordIntact(tokens[0]));

    device.xonInsideNext = true;
    send(":00000015EB");
    const std::string raw = run();
    // The extra XON lies strictly inside the record, neither first nor last. Dropping it and the
    // trailing XON leaves the normal reply.
    const size_t xon = raw.find('\x11');
    ASSERT_NE(xon, std::string::npos);
    EXPECT_GT(xon, 1u);
    EXPECT_LT(xon, raw.size() - 1);
    std::string joined = raw.substr(0, raw.size() - 1);
    joined.erase(xon, 1);
    EXPECT_EQ(joined, Record(":0400001500057E40"));
}

TEST_F(SimDeviceTest, FlowFaults) {
    // With holdXon set, the reply comes without its XON. sendXoff and sendXon then put out 0x13
    // and 0x11 in call order.
    device.holdXon = true;
    send(":00000015EB");
    EXPECT_EQ(runTokens(), std::vector<std::string>{Record(":0400001500057E40")});
    device.holdXon = false;
    device.sendXoff();
    device.sendXon();
    EXPECT_EQ(run(), "\x13\x11");

    send(":00000113EC");
    run();
    // While silent, neither the usage reply nor live records come out for 100 ms.
    device.silent = true;
    send(":00000015EB");
    EXPECT_EQ(run(100), "");
    device.silent = false;
    EXPECT_EQ(runTokens(20).size(), 1u) << "streaming resumes; the request sent while silent was lost";
}

TEST_F(SimDeviceTest, SendsEachLoaderStatusByteOnRequest) {
    // Each status byte goes out alone, with no record around it.
    for (unsigned char status : {0x88, 0xC3, 0xC6, 0xCC, 0xD8, 0xF0, 0xFA}) {
        device.sendLoaderStatus(status);
        EXPECT_EQ(run(), std::string(1, static_cast<char>(status)));
    }
}

TEST_F(SimDeviceTest, RestartIntoBootLoaderAndUploadFirmware) {
    send(":00000113EC");
    run();
    // Type 0x20 restarts into the boot loader, which answers with 0x91 and its banner, and
    // streaming stops.
    send(":00000120DF");
    EXPECT_EQ(run(100), std::string("\x91") + SimDevice::kBootBanner);
    EXPECT_TRUE(device.bootMode());
    EXPECT_FALSE(device.streaming());

    // In this loader every record taken gets 0x91 instead of 0x11, the identify request included,
    // so three 0x91 follow the request and the two image lines.
    send(Record(":00000012")); // no identification from the loader, only its XON
    const std::string line1 = Record(":0408000001020304");
    const std::string line2 = Record(":020000040000");
    send(line1 + "\r\n" + line2 + "\r\n");
    EXPECT_EQ(run(), "\x91\x91\x91");
    // The first image line was written at 0x0800.
    EXPECT_EQ(device.programMemory()[0x0800], 0x01);

    // A wrong end sum gets 0xF0 and then the loader's XON, and the loader keeps running.
    send(":00000001FF"); // wrong sum
    EXPECT_EQ(run(), "\xF0\x91");
    EXPECT_TRUE(device.bootMode());

    // The end record carries the sum of the image lines' checksums; requests do not count.
    const int sum =
        (HexToByte(line1.substr(line1.size() - 2)) + HexToByte(line2.substr(line2.size() - 2))) % 256;
    send(Record(":0000" + HexByteOf(sum) + "01"));
    // The right sum gets 0xFA and a plain 0x11, and boot mode ends.
    EXPECT_EQ(run(), "\xFA\x11");
    EXPECT_FALSE(device.bootMode());
}

TEST_F(SimDeviceTest, BootLoaderReportsASpoiltRecord) {
    device.enterBootLoader();
    run();
    // A record whose checksum does not match gets 0xC3 alone, with no XON, and nothing is written,
    // so 0x0800 keeps 0xFF.
    send(":040800000102030400"); // checksum should be EA
    EXPECT_EQ(run(), "\xC3");
    EXPECT_EQ(device.programMemory()[0x0800], 0xFF);
}

TEST_F(SimDeviceTest, BootLoaderCanFallSilentOrReportAnErrorMidUpload) {
    const std::string line = Record(":0408000001020304");
    // The second loader record gets the set error byte before its XON, and later records go on
    // normally.
    device.loaderErrorAfter = 2;
    device.loaderError = ControlByte::VerifyError;
    device.enterBootLoader();
    run();
    send(line);
    EXPECT_EQ(run(), "\x91");
    send(line);
    EXPECT_EQ(run(), "\xCC\x91") << "the error, then the upload goes on";
    send(line);
    EXPECT_EQ(run(), "\x91");

    // The fourth loader record is still answered. After it, nothing more is answered or counted.
    device.loaderStallAfter = 4;
    send(line);
    EXPECT_EQ(run(), "\x91");
    send(line + ":040800000102030400");
    EXPECT_EQ(run(), "") << "silent: neither XON nor a checksum error";
    // Four records are counted; the fifth and the spoilt one were never taken.
    EXPECT_EQ(device.loaderRecords(), 4);
}

// The first- and second-generation controllers' loader: plain XONs and no banner; from version 1.3 on
// it checks the end record's sum, up to 1.2 it takes no end record and starts the firmware once the
// records stop.
TEST_F(SimDeviceTest, OlderControllersPlayTheOlderBootLoaderByItsVersion) {
    struct Case {
        const char* code;
        int version;
        const char* rightSum;
        const char* wrongSum;
    };
    // Versions 13 and above check the end sum, 0xFA or 0xF0 then a plain XON. Versions 12 and 0
    // answer any end record with a plain XON.
    for (const Case& c : {Case{"QX2", 13, "\xFA\x11", "\xF0\x11"}, Case{"QXA", 14, "\xFA\x11", "\xF0\x11"},
                          Case{"QX2", 12, "\x11", "\x11"}, Case{"QXA", 0, "\x11", "\x11"}}) {
        SCOPED_TRACE(std::string(c.code) + " loader " + std::to_string(c.version));
        device.setDeviceCode(c.code);
        device.setBootloaderVersion(static_cast<std::uint8_t>(c.version));
        send(":00000120DF");
        EXPECT_EQ(run(), "\x11") << "a plain XON, no banner";
        ASSERT_TRUE(device.bootMode());
        // The image's own version record does not change the loader that is running.
        const std::string line1 = Record(":020050000C00");
        const std::string line2 = Record(":0408000001020304");
        send(line1 + "\r\n" + line2);
        EXPECT_EQ(run(), "\x11\x11");
        EXPECT_EQ(device.programMemory()[0x0800], 0x01);
        const int sum =
            (HexToByte(line1.substr(line1.size() - 2)) + HexToByte(line2.substr(line2.size() - 2))) % 256;
        // (sum + 1) % 256 always differs from sum, so this end record is wrong in every case.
        send(Record(":0000" + HexByteOf((sum + 1) % 256) + "01"));
        EXPECT_EQ(run(), c.wrongSum);
        EXPECT_TRUE(device.bootMode());
        send(Record(":0000" + HexByteOf(sum) + "01"));
        EXPECT_EQ(run(), c.rightSum);
        // A checking loader leaves boot mode on the right sum.
        if (c.version >= 13) {
            EXPECT_FALSE(device.bootMode());
            continue;
        }
        // The older loader waits for records as long as they come, then starts the firmware.
        EXPECT_EQ(run(SimDevice::kOlderLoaderIdleMs - 1), "");
        EXPECT_TRUE(device.bootMode());
        // A full kOlderLoaderIdleMs without records starts the firmware with one XON.
        EXPECT_EQ(run(1), "\x11");
        EXPECT_FALSE(device.bootMode());
        // The fixture device carries over between cases, so byte 0x0800 is reset before the next
        // case checks its own write.
        device.setProgramBytes(0x0800, {0xFF});
    }
}

// The older loader refuses a record it could not take and asks for it again: the record sent once more
// is written and counted once.
TEST_F(SimDeviceTest, OlderBootLoaderRefusesARecordAndTakesItWhenItComesAgain) {
    // Checksum and overrun errors are refused the same way.
    for (unsigned char error : {ControlByte::ChecksumError, ControlByte::OverrunError}) {
        SCOPED_TRACE(static_cast<int>(error));
        device.setDeviceCode("QX2");
        device.setBootloaderVersion(13);
        device.loaderErrorAfter = 2;
        device.loaderError = error;
        device.enterBootLoader();
        run();
        const std::string line1 = Record(":0408000001020304");
        const std::string line2 = Record(":0408040005060708");
        send(line1);
        EXPECT_EQ(run(), "\x11");
        send(line2);
        // The second record gets the error and an XON and is not written; sent again, it is
        // written.
        EXPECT_EQ(run(), std::string(1, static_cast<char>(error)) + "\x11");
        EXPECT_EQ(device.programMemory()[0x0804], 0xFF) << "refused, not written";
        send(line2);
        EXPECT_EQ(run(), "\x11");
        EXPECT_EQ(device.programMemory()[0x0804], 0x05);
        const int sum =
            (HexToByte(line1.substr(line1.size() - 2)) + HexToByte(line2.substr(line2.size() - 2))) % 256;
        send(Record(":0000" + HexByteOf(sum) + "01"));
        EXPECT_EQ(run(), "\xFA\x11");
        // Restores the eight bytes both lines wrote, so the next case starts from 0xFF.
        device.setProgramBytes(0x0800, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    }
    // A spoilt record is refused the same way.
    device.enterBootLoader();
    run();
    send(":040800000102030400");
    // Here the older loader follows 0xC3 with its XON, where the newer loader sends 0xC3 alone.
    EXPECT_EQ(run(), "\xC3\x11");
}

} // namespace
} // namespace vx::devsim
