// Live-data records decoded per device type, the lost-frame test and the hand-off to recording.
#include <gtest/gtest.h>

#include "LinkFixture.h"
#include "chart/ChartTestSupport.h"
#include "config/ChannelTable.h"

namespace vx::test {

// Feeds type-0x13 live records to a program linked through Linked(), whose chosen device type
// decides how the bytes are decoded.
class LiveDataTest : public LinkFixture {
protected:
    // A QX3 or KMV record: frame counter, selector, words 1-4, slow pair and channel words.
    void Live(int counter, int selector, std::initializer_list<int> words, int b1 = 0, int b2 = 0,
              std::initializer_list<int> channels = {0, 0, 0, 0}) {
        // The four words fill data bytes 0-7, the slow pair fills bytes 8-9 and the channel words
        // fill bytes 10-17.
        std::vector<std::uint8_t> data = Words(words);
        data.push_back(static_cast<std::uint8_t>(b1));
        data.push_back(static_cast<std::uint8_t>(b2));
        for (std::uint8_t b : Words(channels))
            data.push_back(b);
        // The address carries the frame counter in its high byte and the selector in its low byte;
        // counter 15 with selector 0 gives 0x0F00.
        Receive(MakeRecord(0x13, counter * 256 + selector, data));
    }
    const LiveValues& v() { return p().link.live; }
};

TEST_F(LiveDataTest, CommonFastValues) {
    // Lambda is 1000000 / richness and A/F is StoichRatio × 100000 / richness, after Vout and
    // richness are capped at 5000 and 2000. So richness 2500 gives lambda 500 and A/F 728.5.
    struct Case {
        int vout, rich, lambda, o2;
        double stoich;
        bool service;
        int liveVout, liveRich, liveLambda, liveO2, liveAfr;
    } cases[] = {
        {6000, 2500, 0, 0, 14.57, false, 5000, 2000, 500, 0, 728}, // 728.5 rounds to even
        {100, 0, 0, 65535, 14.57, false, 100, 0, 99999, -1, 65535},
        {100, 1, 0, 32767, 14.57, false, 100, 1, 1000000, 32767, 65535},
        {100, 1000, 0, 0, 14.57, false, 100, 1000, 1000, 0, 1457},
        {100, 3, 0, 0, 14.57, false, 100, 3, 333333, 0, 485667},
        {100, 2, 0, 0, 14.57, false, 100, 2, 500000, 0, 65535}, // A/F saturates at 65535
        {100, 1000, 1234, 0, 14.57, true, 100, 1000, 1234, 0, 1457},
        {100, 800, 0, 0, 14.5, false, 100, 800, 1250, 0, 1812}, // 1812.5 rounds to even
    };
    for (const auto& c : cases) {
        TestProgram fresh;
        Program& q = fresh.program;
        q.link.LinkUp = true;
        q.shared.StoichRatio = c.stoich;
        // With the service window loaded, lambda comes from the record's third word (1234) rather
        // than from richness, while A/F still follows richness.
        if (c.service)
            q.hyper.Form_Load();
        // Richness 0 gives lambda 99999 and A/F 65535 instead of a division, and an O2 word of
        // 65535 reads as signed -1.
        std::vector<std::uint8_t> data = Words({c.vout, c.rich, c.lambda, c.o2, 0, 0, 0, 0, 0});
        for (char ch : MakeRecord(0x13, 0, data))
            ReceiveByte(q, static_cast<std::uint8_t>(ch));
        const LiveValues& lv = q.link.live;
        EXPECT_EQ(lv.LiveVout, c.liveVout) << c.rich;
        EXPECT_EQ(lv.LiveRichness, c.liveRich) << c.rich;
        EXPECT_EQ(lv.LiveLambda, c.liveLambda) << c.rich;
        EXPECT_EQ(lv.LiveO2, c.liveO2) << c.rich;
        // The richness-3 row holds the unclipped 1457000 / 3 ≈ 485667, so the expectation is
        // clipped to the 65535 ceiling here.
        EXPECT_EQ(lv.LiveAfr, c.liveAfr > 65535 ? 65535 : c.liveAfr) << c.rich;
        EXPECT_TRUE(q.link.DataFresh);
    }
}

TEST_F(LiveDataTest, ControllerSlowValuesBySelector) {
    // Each selector is a single bit naming what the slow pair carries; read as one number, the
    // pair is b1 × 256 + b2.
    Linked("QX3");
    Live(0, 1, {0, 1000, 0, 0}, 0x07, 0xD0); // 2000
    EXPECT_EQ(v().LiveProbeTemp, 1500);
    Live(0, 2, {0, 1000, 0, 0}, 120, 50);
    EXPECT_EQ(v().LiveHeaterVoltage, 120);
    EXPECT_EQ(v().LiveHeaterPwm, 50);
    Live(0, 4, {0, 1000, 0, 0}, 138, 12);
    EXPECT_EQ(v().LiveBatteryVoltage, 138);
    EXPECT_EQ(v().LiveHeaterCurrent, 12);
    Live(0, 8, {0, 1000, 0, 0}, 0x07, 0xFF); // 2047
    EXPECT_EQ(v().LiveVgnd, 2499);
    // Vs depends on the Vgnd taken before it: raw 1000 scales to 1221, and the earlier 2499 is
    // subtracted.
    Live(0, 64, {0, 1000, 0, 0}, 0x03, 0xE8); // 1000
    EXPECT_EQ(v().LiveVs, 1221 - 2499);
    // The tooltip shows the coefficient with four decimals, so 12345 reads 1.2345.
    Live(0, 16, {0, 1000, 0, 0}, 0x30, 0x39); // 12345
    EXPECT_EQ(v().ProbeCoefficient, 12345);
    EXPECT_EQ(p().main.DisplayLabel[5].tooltip(), "KTsonde:  1.2345");
    // b1 goes whole into DiagBits, and a b2 of 0xFF gives CanDiagBits 63.
    Live(0, 32, {0, 1000, 0, 0}, 0xA5, 0xFF);
    EXPECT_EQ(v().DiagBits, 0xA5);
    EXPECT_EQ(v().CanDiagBits, 63);
    Live(0, 128, {0, 1000, 0, 0}, 7, 5);
    EXPECT_EQ(v().LiveSlewRate, 7);
    EXPECT_EQ(v().CanErrorCount, 5);
    EXPECT_EQ(p().main.Alarme_DiagRouge[8].tooltip(), "Error count =  5");
    EXPECT_EQ(p().main.Alarme_DiagVert[8].tooltip(), "Error count =  5");
    // Two bits at once name no slow value.
    LiveValues before = v();
    Live(0, 3, {0, 1000, 0, 0}, 0x01, 0x01);
    EXPECT_EQ(v().LiveProbeTemp, before.LiveProbeTemp);
    EXPECT_EQ(v().LiveHeaterVoltage, before.LiveHeaterVoltage);
    EXPECT_EQ(v().LiveBatteryVoltage, before.LiveBatteryVoltage);
}

TEST_F(LiveDataTest, DisplaySlowValuesBySelector) {
    Linked("KMV");
    Live(0, 1, {0, 1000, 0, 0}, 0x12, 0x34);
    EXPECT_EQ(v().LiveVin, 0x1234);
    Live(0, 2, {0, 1000, 0, 0}, 11, 1);
    EXPECT_EQ(v().LiveShownChannel, 11);
    EXPECT_EQ(v().LiveFuelType, 1);
    // Brightness reads 100 whether b2 is 5, 12 or 0.
    Live(0, 4, {0, 1000, 0, 0}, 125, 5);
    EXPECT_EQ(v().LiveBatteryVoltage, 125);
    EXPECT_EQ(v().LiveBrightness, 100);
    Live(0, 4, {0, 1000, 0, 0}, 125, 12);
    EXPECT_EQ(v().LiveBrightness, 100);
    Live(0, 4, {0, 1000, 0, 0}, 125, 0);
    EXPECT_EQ(v().LiveBrightness, 100);
    Live(0, 8, {0, 1000, 0, 0}, 0x00, 0x01); // 5000 / 1023 = 4.89
    EXPECT_EQ(v().LiveVlux, 5);
    // Klux is the pair read as one word: 0x0100 = 256.
    Live(0, 64, {0, 1000, 0, 0}, 0x01, 0x00);
    EXPECT_EQ(v().LiveKlux, 256);
    // On a display, selector 128 rewrites only the red tooltip, so the green one must keep this
    // mark.
    p().main.Alarme_DiagVert[8].setTooltip("kept");
    Live(0, 128, {0, 1000, 0, 0}, 9, 3);
    EXPECT_EQ(v().CanErrorCount, 3);
    EXPECT_EQ(v().LiveSlewRate, 0);
    EXPECT_EQ(p().main.Alarme_DiagRouge[8].tooltip(), "Error count =  3");
    EXPECT_EQ(p().main.Alarme_DiagVert[8].tooltip(), "kept");
}

TEST_F(LiveDataTest, DisplayChannelsAreTheRawWordsSignedBelowMax32768) {
    Linked("KMV");
    // Table channel k feeds LiveChannel[k - 1], and only channel 5 gets a Max of 65535.
    for (int k = 1; k <= 5; ++k) {
        p().config.ChannelTable[static_cast<size_t>(k)].Dec = 1;
        p().config.ChannelTable[static_cast<size_t>(k)].Max = k == 5 ? 65535 : 5000;
    }
    // Below a Max of 32768, a word above 32767 turns negative (40000 - 65536 = -25536). Channel 5
    // keeps 40000.
    Live(0, 0, {0, 1000, 0, 0}, 0, 0, {100, 65535, 40000, 0, 40000});
    EXPECT_EQ(v().LiveChannel[0], 100);
    EXPECT_EQ(v().LiveChannel[1], -1);
    EXPECT_EQ(v().LiveChannel[2], -25536);
    EXPECT_EQ(v().LiveChannel[4], 40000);
}

TEST_F(LiveDataTest, ControllerChannelsGoThroughTheChannelDefinitions) {
    Linked("QX3");
    ChannelRecord& ch = p().config.ChannelTable[1];
    // With these coefficients, raw 100 and 140 come out as 2.5 and 3.5 before rounding, matching
    // raw / D.
    ch.A = 1, ch.B = 0, ch.C = 0, ch.D = 40, ch.Dec = 0, ch.Max = 65535;
    Live(0, 0, {0, 1000, 0, 0}, 0, 0, {100, 0, 0, 0});
    EXPECT_EQ(v().LiveChannel[0], 2); // 2.5 rounds to even
    Live(0, 0, {0, 1000, 0, 0}, 0, 0, {140, 0, 0, 0});
    EXPECT_EQ(v().LiveChannel[0], 4); // 3.5 rounds to even
}

TEST_F(LiveDataTest, DrainToolAndSteeringWheelLayouts) {
    Linked("GRV");
    // Drain tool bytes are Vgnd, DiagBits, Vs and battery, then Vout, richness and lambda each
    // doubled from one byte, then O2, an A/F word, heater current and probe temperature / 5.
    // Channels 0-3 repeat Vout, richness, lambda and O2.
    Receive(MakeRecord(0x13, 0, {10, 0x81, 30, 120, 100, 200, 150, 21, 0x05, 0xB1, 40, 12}));
    EXPECT_EQ(v().LiveVgnd, 10);
    EXPECT_EQ(v().DiagBits, 0x81);
    EXPECT_EQ(v().LiveVs, 30);
    EXPECT_EQ(v().LiveBatteryVoltage, 120);
    EXPECT_EQ(v().LiveVout, 200);
    EXPECT_EQ(v().LiveRichness, 400);
    EXPECT_EQ(v().LiveLambda, 300);
    EXPECT_EQ(v().LiveO2, 21);
    EXPECT_EQ(v().LiveAfr, 0x05B1);
    EXPECT_EQ(v().LiveHeaterCurrent, 40);
    EXPECT_EQ(v().LiveProbeTemp, 2); // 12 / 5 = 2.4
    EXPECT_EQ(v().LiveChannel[0], 200);
    EXPECT_EQ(v().LiveChannel[1], 400);
    EXPECT_EQ(v().LiveChannel[2], 300);
    EXPECT_EQ(v().LiveChannel[3], 21);
    Receive(MakeRecord(0x13, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0C + 0x01})); // 13 / 5 = 2.6
    EXPECT_EQ(v().LiveProbeTemp, 3);

    Linked("KRB");
    // The steering wheel sends three big-endian channel words, then DiagBits and a one-byte fourth
    // channel, with Vout repeating channel 0.
    Receive(MakeRecord(0x13, 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x40, 0x99}));
    EXPECT_EQ(v().LiveChannel[0], 0x0102);
    EXPECT_EQ(v().LiveChannel[1], 0x0304);
    EXPECT_EQ(v().LiveChannel[2], 0x0506);
    EXPECT_EQ(v().LiveChannel[3], 0x99);
    EXPECT_EQ(v().DiagBits, 0x40);
    EXPECT_EQ(v().LiveVout, 0x0102);
}

TEST_F(LiveDataTest, LostFrameIsLoggedWhileTheServiceWindowShows) {
    Linked("QX3");
    Live(10, 0, {0, 1000, 0, 0});
    Live(12, 0, {0, 1000, 0, 0}); // window hidden: nothing
    // Check5 stays 0 even though counter 11 was skipped.
    EXPECT_EQ(p().hyper.Check5.value(), 0);

    ShowService();
    // 13 follows 12, so no loss is logged.
    Live(13, 0, {0, 1000, 0, 0});
    EXPECT_EQ(Log(), "");
    std::string before = p().link.LastDataFrameText;
    Live(15, 0, {0, 1000, 0, 0});
    EXPECT_EQ(p().hyper.Check5.value(), 1);
    // The log holds frame 13's text, then the loss line naming the new and previous counters with
    // frame 15's text.
    EXPECT_EQ(Log(), before + "\r\nTrame perdu : 15- 13-" + p().link.LastDataFrameText + "\r\n");

    p().hyper.W_Log.setText("");
    Live(255, 0, {0, 1000, 0, 0});
    // This drops the loss logged for the jump from 15 to 255, so only the wrap to 0 and the step
    // to 1 are checked.
    p().hyper.W_Log.setText("");
    Live(0, 0, {0, 1000, 0, 0}); // the counter wraps to 0: never tested
    Live(1, 0, {0, 1000, 0, 0});
    EXPECT_EQ(Log(), "");
}

TEST_F(LiveDataTest, NotRunningAnswersWithAStopRecordAndStillDecodes) {
    Linked("QX3");
    p().link.Running = false;
    Live(0, 0, {1234, 1000, 0, 0});
    EXPECT_EQ(v().LiveVout, 1234);
    // Each record is still decoded, then answered with the zero-length type-0x13 record, whose
    // checksum ED matches the codec vector.
    ASSERT_EQ(QueueCount(p()), 1);
    EXPECT_EQ(p().link.ring.slot(0), ":00000013ED");
}

TEST(LiveDataRecording, EachSampleDrawsItsOwnSegmentUnlessPaused) {
    ChartProgram t;
    Program& q = t.program;
    q.link.LinkUp = true;
    q.link.device.ChooseType("QX3");
    q.chart.Recording = true;
    auto live = [&](int vout) {
        for (char c : MakeRecord(0x13, 0, Words({vout, 1000, 1000, 0, 0, 0, 0, 0, 0})))
            ReceiveByte(q, static_cast<std::uint8_t>(c));
    };
    long before = q.chart.SampleCount;
    live(1000); // the first sample has nothing to join yet
    EXPECT_TRUE(t.osc.of(RecordingCanvas::Kind::Line).empty());
    live(1100);
    EXPECT_EQ(t.osc.of(RecordingCanvas::Kind::Line).size(), 1u);
    q.chart.RecordPaused = true;
    live(1200); // stored, not drawn
    EXPECT_EQ(t.osc.of(RecordingCanvas::Kind::Line).size(), 1u);
    // Paused samples are still stored, so three records add three samples.
    EXPECT_EQ(q.chart.SampleCount, before + 3);
}

TEST_F(LiveDataTest, RecordingCountsSamples) {
    Linked("QX3");
    p().chart.Recording = true;
    p().chart.RecordPaused = true;
    long before = p().chart.SampleCount;
    Live(0, 0, {1234, 1000, 0, 0});
    Live(0, 0, {1234, 1000, 0, 0});
    EXPECT_EQ(p().chart.SampleCount, before + 2);
    // Pausing keeps counting, but with Recording off, samples are no longer counted.
    p().chart.Recording = false;
    Live(0, 0, {1234, 1000, 0, 0});
    EXPECT_EQ(p().chart.SampleCount, before + 2);
}

} // namespace vx::test
