// Reading and writing the configuration: the exact records "Read all", "Read selected cells",
// "Write selected cells" and "Write all" queue for the marked items, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/CanId.h"
#include "config/ChannelTable.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/Tables.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "setup/SetupFixture.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// Every button's sequence starts with kStop and ends with kStart; the tests below strip or check
// these two.
const std::string kStop = ":00000013ED";
const std::string kStart = ":00000113EC";

using test::Queued;

// Turns (address, count) pairs into read records, keeping their order.
std::vector<std::string> Requests(const std::vector<std::pair<int, int>>& list) {
    std::vector<std::string> out;
    for (auto [address, count] : list)
        out.push_back(ParameterReadRecord(address, count));
    return out;
}

std::string Write(int address, std::string bytes) {
    return ParameterWriteRecord(address, bytes);
}

class ConfigReadWriteTest : public ::testing::Test {
protected:
    // The serial 1234 shows in the window caption. The display has five channels and the others
    // four. Marks, ring and prompts are cleared last, so each test, and each reopening within one
    // test, sees only its own records and messages.
    void Open(const std::string& type, int level = 3) {
        test::IdentifiedAs(p, [&](DeviceIdentity& id) { id.DeviceSerial = 1234; });
        p.shared.CanChannelCount = type == "KMV" ? 5 : 4;
        test::OpenSetupWindowOnLinkedDevice(p, type, level);
        Unmark();
        EmptyRing(p);
        tp.prompter.asked.clear();
    }
    // The heater fields as a read of the device fills them: until then they show their design words,
    // which no write sends.
    void ShowHeaterValues() {
        s.RPM_threshold.setText("1500");
        s.Heater_Timeout.setText("30");
        s.Heater_Delai.setText("5");
    }
    // Every control and cell as if just read back from the device.
    void Unmark() { test::ReadAnswered(p); }
    // The records between the configuration-memory select and the end of the writer's sequence.
    std::vector<std::string> WriterRecords() {
        // At least the stop and start records must be there; the copy drops exactly those two.
        std::vector<std::string> q = Queued(p);
        EXPECT_GE(q.size(), 2u);
        EXPECT_EQ(q.front(), kStop);
        EXPECT_EQ(q.back(), kStart);
        return {q.begin() + 1, q.end() - 1};
    }

    test::TestProgram tp;
    Program& p = tp.program;
    VexiSetup& s = p.setup;
};

// Lists for "Read all": the lambda controller asks for head, output and heater, then tail (8 + 7 +
// 19 = 34 items). The display skips output and heater and adds its channel blocks.
const std::vector<std::pair<int, int>> kCommonHead = {{0x11, 1}, {0x14, 4}, {0x18, 4}, {0x1C, 4},
                                                      {0x20, 4}, {0x24, 4}, {0x13, 1}, {0x2F, 1}};
const std::vector<std::pair<int, int>> kOutputAndHeater = {{0x30, 2}, {0x32, 2}, {0x3A, 2}, {0x78, 2},
                                                           {0x7C, 1}, {0x7A, 1}, {0x7B, 1}};
const std::vector<std::pair<int, int>> kCommonTail = {{0x3C, 2}, {0x2E, 1}, {0x2C, 2}, {0x48, 1}, {0x49, 1},
                                                      {0x4A, 1}, {0x60, 4}, {0x64, 4}, {0x68, 4}, {0x6C, 4},
                                                      {0x70, 1}, {0x72, 1}, {0x74, 1}, {0x76, 1}, {0x71, 1},
                                                      {0x73, 1}, {0x75, 1}, {0x77, 1}, {0x3F, 1}};

TEST_F(ConfigReadWriteTest, ReadAllAsksTheLambdaControllerForEveryItemInOrder) {
    Open("QX3");
    s.ReadCfgCAN.click();
    std::vector<std::pair<int, int>> expected = kCommonHead;
    expected.insert(expected.end(), kOutputAndHeater.begin(), kOutputAndHeater.end());
    expected.insert(expected.end(), kCommonTail.begin(), kCommonTail.end());
    std::vector<std::string> want = {kStop};
    for (const std::string& r : Requests(expected))
        want.push_back(r);
    want.push_back(kStart);
    EXPECT_EQ(Queued(p), want);
    EXPECT_EQ(expected.size(), 34u);
    EXPECT_EQ(s.window.caption(), "SETUP ( Vexilo S/N  1234 )");
}

TEST_F(ConfigReadWriteTest, ReadAllAsksTheDisplayForItsChannelBlocksColumnByColumn) {
    Open("KMV");
    s.ReadCfgCAN.click();
    std::vector<std::pair<int, int>> expected = kCommonHead;
    expected.insert(expected.end(), kCommonTail.begin(), kCommonTail.end());
    const std::pair<int, int> columns[] = {{0x0D, 1}, {0x00, 2}, {0x02, 2}, {0x04, 2},
                                           {0x06, 2}, {0x08, 1}, {0x09, 2}, {0x0B, 2}};
    // Each row's block starts 16 addresses after the last, from 0x90. Every row is asked for one
    // column before the next column comes up. For example, row 2's item at offset 0x09 is at 0x90
    // + 0x10 + 0x09 = 0xA9. This gives 8 + 19 + 8 × 5 = 67 items.
    for (auto [offset, count] : columns)
        for (int r = 1; r <= 5; ++r)
            expected.emplace_back(0x90 + 16 * (r - 1) + offset, count);
    ASSERT_EQ(expected.size(), 67u);
    std::vector<std::string> q = Queued(p);
    // 67 requests plus the stop and start records.
    ASSERT_EQ(q.size(), 69u);
    EXPECT_EQ(std::vector<std::string>(q.begin() + 1, q.end() - 1), Requests(expected));
    EXPECT_EQ(s.window.caption(), "SETUP ( Display CAN S/N  1234 )");
}

TEST_F(ConfigReadWriteTest, ReadSelectedAsksOnlyForMarkedItems) {
    Open("GRV");
    s.Vout_NOT.setBackColour(ChangedColour);
    // Only two reads come out of the three marks: 0x30 for Vout_NOT, which the write test below
    // also uses, and 0x72.
    s.ID[3].setBackColour(ChangedColour); // the sensor list, not its identifier, asks for 0x20
    s.GrilleCan.setCellColour(2, 3, ChangedColour);
    s.ReadCfg_Selection.click();
    EXPECT_EQ(Queued(p), (std::vector<std::string>{kStop, ParameterReadRecord(0x30, 2),
                                                   ParameterReadRecord(0x72, 1), kStart}));

    EmptyRing(p);
    Unmark();
    s.ReadCfg_Selection.click();
    // With nothing marked, the button still queues its stop and start records.
    EXPECT_EQ(Queued(p), (std::vector<std::string>{kStop, kStart}));
}

TEST_F(ConfigReadWriteTest, WithoutLinkNothingIsReadOrWritten) {
    Open("QX3");
    p.link.LinkUp = false;
    s.ReadCfgCAN.click();
    s.WriteCfgCAN.click();
    std::vector<std::string> q = Queued(p);
    // The link being down stops the requests but not the stop and start pair of either button.
    EXPECT_EQ(q, (std::vector<std::string>{kStop, kStart, kStop, kStart}));
    ASSERT_EQ(tp.prompter.asked.size(), 2u); // the reader and the writer each say so once
    EXPECT_EQ(tp.prompter.asked[0].text,
              "No Vexilo detected. Quit setup window and connect again with a Vexilo");
    EXPECT_EQ(tp.prompter.asked[0].title, "Error");
}

TEST_F(ConfigReadWriteTest, WriteSelectedSendsOneMarkedFieldThenReadsItBack) {
    Open("QX3");
    s.Vout_NOT.setText("2500");
    s.Vout_NOT.setBackColour(ChangedColour);
    s.WriteCfg_selection.click();
    // 2500 is 0x09C4, sent high byte first, then read back. Command 3 closes the writer's sequence
    // even when nothing else goes out.
    EXPECT_EQ(WriterRecords(), (std::vector<std::string>{kParameterArea, Write(0x30, "\x09\xC4"),
                                                         ParameterReadRecord(0x30, 2), CommandRecord(3)}));
    EXPECT_EQ(s.Vout_NOT.backColour(), ChangedColour); // stays marked until the read-back arrives
    EXPECT_TRUE(tp.prompter.asked.empty());
}

TEST_F(ConfigReadWriteTest, WriteSelectedWithNothingMarked) {
    Open("QX3");
    s.WriteCfg_selection.click();
    EXPECT_EQ(WriterRecords(), (std::vector<std::string>{kParameterArea, CommandRecord(3)}));
}

TEST_F(ConfigReadWriteTest, EcuMakerBitRateGoesOutWithTheOvrenaProtocolEvenUnmarked) {
    Open("QX3");
    // Selecting index 1 and then unmarking shows that the bit rate write of 0x11 does not depend
    // on a mark.
    s.ListeProtocoles.setListIndex(1);
    Unmark();
    s.WriteCfg_selection.click();
    EXPECT_EQ(WriterRecords(), (std::vector<std::string>{kParameterArea, Write(0x11, std::string(1, '\0')),
                                                         CommandRecord(3)}));
}

TEST_F(ConfigReadWriteTest, DecimalsRewriteTheLimitsAndCoefficientsGoAsSignedWords) {
    Open("QX3");
    ChannelRecord& ch = p.config.ChannelTable[1];
    ch.Dec = 2;
    ch.Min = -1.5;
    ch.Max = 50;
    ch.B = -1.5;
    s.GrilleCan.setCellColour(1, 10, ChangedColour);
    s.GrilleCan.setCellColour(1, 7, ChangedColour);
    s.WriteCfg_selection.click();
    std::vector<std::string> w = WriterRecords();
    // Row 1's block starts at 0x90. At 2 decimals the limits are scaled by 100: Min -1.5 becomes
    // -150, written 0xFF6A, and Max 50 becomes 5000, written 0x1388. B = -1.5 goes out as 0xFFFE,
    // the signed word for -2.
    std::vector<std::string> expected = {kParameterArea,
                                         Write(0x92, "\xFF\xFE"),
                                         Write(0x98, "\x02"),
                                         Write(0x99, "\xFF\x6A"),
                                         Write(0x9B, std::string("\x13\x88", 2)),
                                         CommandRecord(3)};
    EXPECT_EQ(w, expected); // channel blocks are read back only from the display
}

TEST_F(ConfigReadWriteTest, SensorIdentifierAtTheBasicLevel) {
    Open("QX3", 1);
    s.ListSensorOvrena.setListIndex(3); // marks the list and ID(3)
    s.WriteCfg_selection.click();
    const std::string id = *BuildCanIdWriteRecord("0x005AFF03", 0x20);
    std::vector<std::string> w = WriterRecords();
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(w[1], id);
    // The identifier record is expected twice, yet it is read back only once.
    EXPECT_EQ(w[2], id); // once for the basic level and once as a marked identifier
    EXPECT_EQ(std::count(w.begin(), w.end(), ParameterReadRecord(0x20, 4)), 1);

    // A sensor identifier that cannot be sent is named once, though both steps skip it.
    EmptyRing(p);
    // 'G' is no hex digit, so the identifier cannot be built into a record.
    s.ID[3].setText("0x005AFF0G");
    s.WriteCfg_selection.click();
    for (const std::string& r : WriterRecords())
        EXPECT_EQ(r.find(":0400200"), std::string::npos) << r;
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    const std::string& text = tp.prompter.asked[0].text;
    // Equal first and last positions mean the identifier is named only once in the message.
    EXPECT_EQ(text.find("ID msg ECU"), text.rfind("ID msg ECU"));

    // The drain tool has no CAN identifier: nothing of it is sent.
    Open("GRV", 1);
    s.ListSensorOvrena.setListIndex(5);
    s.WriteCfg_selection.click();
    for (const std::string& r : WriterRecords())
        EXPECT_EQ(r.find(":04"), std::string::npos) << r;
}

TEST_F(ConfigReadWriteTest, OutOfRangeValuesAndFieldsShowingNoneAreNotSentAndStayMarked) {
    Open("QX3");
    s.Vout_NOT.setText("6000");
    s.Vout_NOT.setBackColour(ChangedColour);
    s.Heater_Delai.setText("12");
    s.Heater_Delai.setBackColour(ChangedColour);
    p.config.ChannelTable[2].MSB = 9;
    s.GrilleCan.setCellColour(2, 3, ChangedColour);
    s.ID[0].setText("0x12G");
    s.ID[0].setBackColour(ChangedColour);
    s.Heater_Timeout.setText("1E+400"); // a number, if beyond a double's: never sent as 0
    s.Heater_Timeout.setBackColour(ChangedColour);
    s.Rich_HS.setText(""); // no value: named in the same box, apart
    s.Rich_HS.setBackColour(ChangedColour);
    s.ID[1].setText("");
    s.ID[1].setBackColour(ChangedColour);
    s.WriteCfg_selection.click();
    // Only the heater delay, 12 = 0x0C, is in range and well formed. It alone is written and read
    // back; every other marked field is refused.
    EXPECT_EQ(WriterRecords(), (std::vector<std::string>{kParameterArea, Write(0x7C, "\x0C"),
                                                         ParameterReadRecord(0x7C, 1), CommandRecord(3)}));
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    const std::string& text = tp.prompter.asked[0].text;
    const size_t noValue = text.find("\r\n\r\nThese fields show no value and were not sent to the device:");
    ASSERT_NE(noValue, std::string::npos) << text;
    // The offset 4 skips the blank line that sets the no-value part apart. Empty fields are listed
    // only there, while out-of-range values such as the heater timeout come before it.
    EXPECT_EQ(text.substr(noValue + 4), "These fields show no value and were not sent to the device:\r\n"
                                        "ID 2\r\n"
                                        "Richness on probe out of order");
    EXPECT_LT(text.find("Heater timeout"), noValue);
    EXPECT_NE(text.find("Vout on invalid measurement"), std::string::npos);
    EXPECT_NE(text.find("channel 2 MSB"), std::string::npos);
    EXPECT_NE(text.find("ID 1"), std::string::npos);
    EXPECT_EQ(s.Vout_NOT.backColour(), ChangedColour);
}

TEST_F(ConfigReadWriteTest, AWriteThatDoesNotFitTheRingIsNotQueuedAtAll) {
    Open("QX3");
    for (int k = 0; k < 190; ++k)
        QueueRecord(p, kStop);
    s.WriteCfgCAN.click();
    std::vector<std::string> q = Queued(p);
    // 190 filler records plus the button's own stop and start: no part of the write sequence was
    // queued.
    ASSERT_EQ(q.size(), 192u); // the button's own stop and start records only
    EXPECT_EQ(q.back(), kStart);
    ASSERT_EQ(tp.prompter.asked.size(), 1u); // told once for the whole sequence
    EXPECT_NE(tp.prompter.asked[0].text.find("nothing was sent"), std::string::npos);
}

TEST_F(ConfigReadWriteTest, WriteAllQueuesConfigurationAndTablesWholeOrNotAtAll) {
    struct Case {
        const char* name;
        int missing; // slots short of the whole sequence when the button is pressed
        bool queued;
    };
    const Case cases[] = {
        {"room for all of it", 0, true},
        {"room for all but the stream's restart", 1, false},
        {"room for the configuration but not the tables", -1, false},
        {"room for the stop record only", -2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole sequence on an empty ring first: the stop record, the configuration, the
        // tables and the stream's restart. Each opening starts as the first one did.
        p.link.LinkUp = p.link.LinkSeen = false;
        Open("QX3");
        ShowHeaterValues();
        p.link.Running = true;
        s.WriteCfgCAN.click();
        const std::vector<std::string> whole = Queued(p);
        ASSERT_TRUE(tp.prompter.asked.empty());
        const int sequence = static_cast<int>(whole.size()) - 1; // after the stop record
        const int tables = TableWriteRecordCount(p);
        ASSERT_GT(tables, 0);
        // The sequence counts every record after the stop. "Missing" n leaves room one record (the
        // stop) plus the sequence, less n. -1 leaves out the tables, -2 leaves room for the stop
        // only. For example, with missing 1 the restart is the record that does not fit.
        const int room = c.missing >= 0    ? 1 + sequence - c.missing
                         : c.missing == -1 ? 1 + sequence - tables
                                           : 1;

        p.link.LinkUp = p.link.LinkSeen = false;
        Open("QX3");
        ShowHeaterValues();
        p.link.Running = true;
        // Filling the ring to leave exactly room slots, and checking QueueRoom, sets up each case
        // precisely.
        const int filler = kRingCapacity - room;
        for (int k = 0; k < filler; ++k)
            QueueRecord(p, kStop);
        ASSERT_EQ(QueueRoom(p), room);
        s.WriteCfgCAN.click();
        std::vector<std::string> q = Queued(p);
        // What this click added comes after the filler.
        std::vector<std::string> mine(q.begin() + filler, q.end());
        if (c.queued) {
            EXPECT_EQ(mine, whole);
            EXPECT_TRUE(tp.prompter.asked.empty());
        } else {
            // The stop record, and the restart when it still fits: nothing of the sequence.
            EXPECT_EQ(mine.front(), kStop);
            EXPECT_LE(mine.size(), 2u);
            ASSERT_EQ(tp.prompter.asked.size(), 1u);
            EXPECT_EQ(
                tp.prompter.asked[0].text,
                "The transmit buffer is full: nothing was sent to the device. Wait a moment and try again.");
        }
    }
}

TEST_F(ConfigReadWriteTest, AReadThatDoesNotFitTheRingIsNotQueuedAtAll) {
    Open("KMV");
    for (int k = 0; k < 150; ++k)
        QueueRecord(p, kStop);
    ReadConfiguration(p, true);
    // Unlike a write, a read that does not fit queues nothing at all, not even its stop record.
    EXPECT_EQ(Queued(p).size(), 150u);
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_NE(tp.prompter.asked[0].text.find("nothing was sent"), std::string::npos);
}

TEST_F(ConfigReadWriteTest, WriteAllFitsTheRingForEveryDevice) {
    for (const char* type : {"QX3", "KMV", "KRB", "GRV"}) {
        SCOPED_TRACE(type);
        Open(type);
        ShowHeaterValues();
        // A rate text the list does not name must keep 0x11 from being written, yet still lets the
        // rest of "Write all" go out in at most 200 records.
        s.BaudRateList.setText("???");
        s.WriteCfgCAN.click();
        std::vector<std::string> q = Queued(p);
        EXPECT_EQ(std::count(q.begin(), q.end(), Write(0x11, std::string(1, '\0'))), 0);
        EXPECT_EQ(std::count(q.begin(), q.end(), CommandRecord(3)), 1);
        EXPECT_LE(q.size(), 200u);
        // The list names no rate: the user is told it shows no value.
        ASSERT_EQ(tp.prompter.asked.size(), 1u);
        const std::string& text = tp.prompter.asked[0].text;
        EXPECT_EQ(text.rfind("These fields show no value and were not sent to the device:", 0), 0u) << text;
        // The first ':' ends the heading, so Baud Rate must be the only field listed.
        EXPECT_EQ(text.substr(text.find(':') + 1), "\r\nBaud Rate");
    }
}

} // namespace
} // namespace vx
