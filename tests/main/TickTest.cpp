// The monitor tick: watchdog, keep-alive, display texts and colours, lamps, and the two text helpers.
#include "MainFixture.h"

#include "config/ChannelTable.h"

namespace vx::test {
namespace {

using TickTest = MainTest;

// Text colours the displays take: grey while no link is seen, green when fresh data came since the
// last tick, yellow when linked but stale.
constexpr Colour kGrey = 0xA0A0A0, kGreen = 0xF800, kYellow = 0xFFFF;

// Runs n ticks back to back by calling the handler directly, so no timer has to fire.
void Ticks(Main& m, int n) {
    for (int i = 0; i < n; ++i)
        m.Timer1_Timer();
}

// Four silent ticks keep the link; the fifth drops it, idles the framing, drops the queued
// records, re-offers the offline choices and sends the identify request in that same tick.
TEST_F(TickTest, FifthSilentTickDropsTheLinkAndAsksAgain) {
    // An open port makes each write land in tp.port.written, where the test reads it.
    openPort(2);
    p.link.LinkUp = true;
    p.link.LinkSeen = true;
    // Disabled first, so that the timeout is seen to enable them again.
    m.Vexilo_OffLine.setEnabled(false);
    m.Kalto_OffLine.setEnabled(false);
    m.GRV_OffLine.setEnabled(false);
    // A record waiting in the ring, so that the timeout can be seen to drop it.
    QueueRecord(p, ":00000113EC");
    m.Panel(2).setText("Link ON");
    Ticks(m, 4);
    EXPECT_TRUE(p.link.LinkUp);
    EXPECT_EQ(m.Panel(2).text(), "Link ON") << "still counting";

    // Cleared so that rfind(…, 0) == 0 proves the identify request is the first thing written by
    // this tick.
    tp.port.written.clear();
    m.Timer1_Timer();
    EXPECT_FALSE(p.link.LinkUp);
    EXPECT_FALSE(p.link.LinkSeen);
    EXPECT_TRUE(p.link.FrameIdle);
    EXPECT_EQ(m.Panel(2).text(), "Link OFF");
    EXPECT_EQ(m.Panel(3).text(), "No module found (timeout)");
    // The waiting records are dropped; only what the identify request queues behind it is left.
    for (const std::string& r : queued())
        EXPECT_NE(r, ":00000113EC");
    // With no device linked, every offline device choice is offered again.
    EXPECT_TRUE(m.Vexilo_OffLine.enabled());
    EXPECT_TRUE(m.Kalto_OffLine.enabled());
    EXPECT_TRUE(m.GRV_OffLine.enabled());
    EXPECT_EQ(tp.port.written.rfind(":00000012EE", 0), 0u);
    // Grey in the same tick: the link is gone.
    EXPECT_EQ(m.Display[0].textColour(), kGrey);

    // And again on every following tick until a character arrives.
    tp.port.written.clear();
    m.Timer1_Timer();
    EXPECT_EQ(tp.port.written.rfind(":00000012EE", 0), 0u);
    EXPECT_EQ(p.link.LinkSilenceCount, 4);
}

// Six silent ticks pass the timeout, yet the boot-mode text in panel 3 is not replaced by the
// timeout text, while panel 2 still says the link is off.
TEST_F(TickTest, BootModeTextSurvivesTheTimeout) {
    m.Panel(3).setText("BOOT Mode");
    Ticks(m, 6);
    EXPECT_EQ(m.Panel(3).text(), "BOOT Mode");
    EXPECT_EQ(m.Panel(2).text(), "Link OFF");
}

// With LinkSeen and DataFresh the tick draws green and clears DataFresh, so the next tick finds
// the data stale. A stale tick while Running turns the displays yellow and queues 18 records, one
// per display. Once Running is false, a stale tick queues nothing more.
TEST_F(TickTest, ColoursFollowTheLinkAndTheFreshness) {
    m.Timer1_Timer();
    for (const Picture& d : m.Display)
        EXPECT_EQ(d.textColour(), kGrey);

    p.link.LinkSeen = true;
    p.link.DataFresh = true;
    m.Timer1_Timer();
    for (const Picture& d : m.Display)
        EXPECT_EQ(d.textColour(), kGreen);
    EXPECT_FALSE(p.link.DataFresh);
    EXPECT_TRUE(queued().empty());

    // Stale while running: yellow, and one start-streaming request per display.
    m.Timer1_Timer();
    for (const Picture& d : m.Display)
        EXPECT_EQ(d.textColour(), kYellow);
    auto records = queued();
    ASSERT_EQ(records.size(), 18u);
    EXPECT_EQ(records[0], ":00000113EC");

    p.link.Running = false;
    EXPECT_TRUE(queued().size() == 18u);
    m.Timer1_Timer();
    EXPECT_EQ(queued().size(), 18u);
}

// A tick with no change redraws nothing. A new raw richness of 1000 redraws only display 1, as "
// 1.000". RefreshAll redraws every display and is cleared by the tick.
TEST_F(TickTest, OnlyChangedDisplaysAreRedrawn) {
    m.Timer1_Timer();
    std::array<unsigned, 18> before{};
    for (size_t k = 0; k < 18; ++k)
        before[k] = m.Display[k].drawCount();
    m.Timer1_Timer();
    for (size_t k = 0; k < 18; ++k)
        EXPECT_EQ(m.Display[k].drawCount(), before[k]) << k;

    p.link.live.LiveRichness = 1000;
    m.Timer1_Timer();
    EXPECT_EQ(m.Display[1].drawCount(), before[1] + 1);
    EXPECT_EQ(m.Display[1].drawnText(), " 1.000");
    EXPECT_EQ(m.Display[2].drawCount(), before[2]);

    m.RefreshAll = true;
    m.Timer1_Timer();
    EXPECT_FALSE(m.RefreshAll);
    EXPECT_EQ(m.Display[2].drawCount(), before[2] + 1);
}

// One case: the device type to choose, a setter for one live value, the DisplayText slot to read,
// and the text expected there.
struct FieldCase {
    const char* name;
    const char* device;
    std::function<void(LiveValues&)> set;
    size_t field;
    const char* text;
};

class FieldTextTest : public MainTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTextTest, Shows) {
    const FieldCase& c = GetParam();
    // Chosen before the value is set, since the text's format depends on the device type.
    p.link.device.ChooseType(c.device);
    c.set(p.link.live);
    m.Timer1_Timer();
    EXPECT_EQ(m.DisplayText[c.field], c.text);
}

// Worked values: lambda 99999 is clamped to 65535 and shown with three decimals. A raw O2 of 65535
// is read as signed −1, giving "-0.01" on QX3 and "-1" on GRV. Heater PWM 1 reads "Off". A shown
// channel or fuel type outside its list gives an empty text. Brightness 0 reads "Auto".
const FieldCase kFieldCases[] = {
    {"QX3Vout", "QX3", [](LiveValues& v) { v.LiveVout = 2500; }, 0, " 2500"},
    {"QX3LambdaClamped", "QX3", [](LiveValues& v) { v.LiveLambda = 99999; }, 2, " 65.535"},
    {"QX3O2Signed", "QX3", [](LiveValues& v) { v.LiveO2 = 65535; }, 3, "-0.01"},
    {"QX3PwmOff", "QX3", [](LiveValues& v) { v.LiveHeaterPwm = 1; }, 9, "Off"},
    {"QX3PwmOn", "QX3", [](LiveValues& v) { v.LiveHeaterPwm = 2; }, 9, " 2"},
    {"QX3HeaterCurrent", "QX3", [](LiveValues& v) { v.LiveHeaterCurrent = 23; }, 6, " 2.3"},
    {"GRVVoutOneDecimal", "GRV", [](LiveValues& v) { v.LiveVout = 25; }, 0, " 2.5"},
    {"GRVO2NoDecimals", "GRV", [](LiveValues& v) { v.LiveO2 = 65535; }, 3, "-1"},
    {"KMVVin", "KMV", [](LiveValues& v) { v.LiveVin = 1234; }, 5, " 1234"},
    {"KMVKlux", "KMV", [](LiveValues& v) { v.LiveKlux = 55; }, 9, " 5.5"},
    {"KMVShownChannel", "KMV", [](LiveValues& v) { v.LiveShownChannel = 5; }, 10, "Vin"},
    {"KMVShownChannelOutside", "KMV", [](LiveValues& v) { v.LiveShownChannel = 12; }, 10, ""},
    {"KMVFuelDiesel", "KMV", [](LiveValues& v) { v.LiveFuelType = 1; }, 11, "Diesel"},
    {"KMVFuelUnknown", "KMV", [](LiveValues& v) { v.LiveFuelType = 7; }, 11, ""},
    {"KMVBrightnessAuto", "KMV", [](LiveValues& v) { v.LiveBrightness = 0; }, 12, "Auto"},
    {"KMVBrightness", "KMV", [](LiveValues& v) { v.LiveBrightness = 25; }, 12, " 25"},
    {"KMVChannel5CopiedToSlot17", "KMV", [](LiveValues& v) { v.LiveChannel[4] = 42; }, 17, " 42"},
    // A slot whose value the device's records do not carry shows none.
    {"KRBShowsNoLambdaValue", "KRB", [](LiveValues& v) { v.LiveVout = 2500; }, 0, ""},
    {"KRBShowsNoHeaterValue", "KRB", [](LiveValues& v) { v.LiveProbeTemp = 780; }, 5, ""},
    {"KRBShowsItsChannels", "KRB", [](LiveValues& v) { v.LiveChannel[0] = 42; }, 13, " 42"},
    {"GRVShowsNoHeaterVoltage", "GRV", [](LiveValues& v) { v.LiveHeaterVoltage = 120; }, 8, ""},
    {"GRVShowsItsProbeTemperature", "GRV", [](LiveValues& v) { v.LiveProbeTemp = 40; }, 5, " 40"},
};

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Devices, FieldTextTest, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TickTest, CanChannelsUseTheirDecimals) {
    // The ninth field of the line is the channel's decimal count, here 2, so a raw value of 1234
    // reads " 12.34".
    ParseChannelLine(p, 1, "Oil;0x100;1;2;0;0;0;1;2;0;100;bar;255;NO;0");
    p.link.live.LiveChannel[0] = 1234;
    m.Timer1_Timer();
    EXPECT_EQ(m.DisplayText[13], " 12.34");
}

// Raw 1234 with 5 decimals reads " 0.01234" and with 9 reads " 0.000001234". With 255 decimals the
// text is the same as with 9, so the decimal count stops at nine.
TEST_F(TickTest, DecimalsBeyondWhatADisplayShowsKeepItsTextShort) {
    // A settings or channel file may give a channel up to 255 decimals.
    const std::pair<const char*, const char*> cases[] = {
        {"Oil;0x100;1;2;0;0;0;1;5;0;100;bar;255;NO;0", " 0.01234"},
        {"Oil;0x100;1;2;0;0;0;1;9;0;100;bar;255;NO;0", " 0.000001234"},
        {"Oil;0x100;1;2;0;0;0;1;255;0;100;bar;255;NO;0", " 0.000001234"},
    };
    for (auto [line, text] : cases) {
        ASSERT_TRUE(ParseChannelLine(p, 1, line)) << line;
        p.link.live.LiveChannel[0] = 1234;
        m.Timer1_Timer();
        EXPECT_EQ(m.DisplayText[13], text) << line;
    }
}

TEST_F(TickTest, LampsFollowTheDiagnosticBits) {
    // Bits 0 and 2 light red lamps 0 and 2. CanDiagBits 0x20 lights red lamp 8, the CAN lamp.
    // Every other lamp shows its green twin.
    p.link.live.DiagBits = 0b00000101;
    p.link.live.CanDiagBits = 0x20;
    m.Timer1_Timer();
    for (size_t i = 0; i < 9; ++i) {
        bool on = i == 0 || i == 2 || i == 8;
        EXPECT_EQ(m.Alarme_DiagRouge[i].visible(), on) << i;
        EXPECT_EQ(m.Alarme_DiagVert[i].visible(), !on) << i;
    }
    EXPECT_EQ(m.Alarme_DiagVert[8].drawnText(), "CAN ok");
    EXPECT_EQ(m.Alarme_DiagRouge[8].drawnText(), "CAN Err");
    EXPECT_EQ(m.Alarme_DiagRouge[8].textColour(), colours::Black);
    // Unlike the displays, the lamps redraw even when nothing changed.
    unsigned draws = m.Alarme_DiagVert[3].drawCount();
    m.Timer1_Timer();
    EXPECT_EQ(m.Alarme_DiagVert[3].drawCount(), draws + 1) << "lamps redraw on every tick";
}

// The tick fills the service window's fields only while that window is shown. The CAN bits
// 0b100001 tick boxes 0 and 5 and leave box 1 clear, and the tick resets Check5 to 0.
TEST_F(TickTest, ServiceWindowFieldsWhileItIsShown) {
    p.hyper.Form_Load();
    p.hyper.window.setVisible(true);
    p.link.live.DiagBits = 7;
    p.link.live.CanErrorCount = 12;
    p.link.live.CanDiagBits = 0b100001;
    p.link.RxPrevFrameText = ":RX";
    p.link.LastSentRecord = ":TX";
    p.hyper.Check5.setValue(1);
    m.Timer1_Timer();
    EXPECT_EQ(p.hyper.W_DIAG.text(), " 7");
    EXPECT_EQ(p.hyper.CNTErrCAN.text(), " 12");
    EXPECT_EQ(p.hyper.DEBUG_RX.text(), ":RX");
    EXPECT_EQ(p.hyper.DEBUG_TX.text(), ":TX");
    EXPECT_EQ(p.hyper.DiagCan[0].value(), 1);
    EXPECT_EQ(p.hyper.DiagCan[1].value(), 0);
    EXPECT_EQ(p.hyper.DiagCan[5].value(), 1);
    EXPECT_EQ(p.hyper.Check5.value(), 0);
}

// With the link up and nothing queued, the tick writes the single keep-alive byte 0x11.
TEST_F(TickTest, KeepAliveByteWhileLinkedWithAnEmptyRing) {
    openPort(1);
    p.link.LinkUp = true;
    tp.port.written.clear();
    m.Timer1_Timer();
    EXPECT_EQ(tp.port.written, std::string(1, '\x11'));
}

// A failed keep-alive write ends the tick early: DataFresh stays set and nothing is drawn. The
// "COM port disconnected" box is deferred until after the tick and shows once, while ticks go on
// behind it.
TEST_F(TickTest, FailedKeepAliveEndsTheTickAndIsSaidOnceTheTickIsOver) {
    openPort(1);
    p.link.LinkUp = true;
    p.link.DataFresh = true;
    tp.port.failWrites = true;
    m.Timer1.fire();
    EXPECT_TRUE(p.link.DataFresh) << "the rest of the tick was skipped";
    EXPECT_EQ(m.Display[0].drawCount(), 0u);
    EXPECT_TRUE(tp.prompter.asked.empty()) << "a box opened inside the tick";
    // Behind the box the ticks go on, and the same loss is not said again on top of it.
    int ticksBehind = 0;
    tp.prompter.whileOpen = [&] {
        // The silence count before the nested tick; a change means that tick ran far enough to
        // count silence.
        const unsigned silence = static_cast<unsigned>(p.link.LinkSilenceCount);
        m.Timer1.fire();
        tp.deferred.runAll();
        ticksBehind += static_cast<unsigned>(p.link.LinkSilenceCount) != silence ? 1 : 0;
    };
    // Runs the deferred box, and whileOpen fires one tick from inside it.
    tp.deferred.runAll();
    ASSERT_EQ(tp.prompter.asked.size(), 1u);
    EXPECT_EQ(tp.prompter.asked[0].text, "COM port disconnected");
    EXPECT_EQ(tp.prompter.asked[0].title, "USB ERROR");
    EXPECT_EQ(tp.prompter.asked[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ticksBehind, 1);
    // With the box closed, the next failing tick says it again, once.
    tp.prompter.whileOpen = nullptr;
    m.Timer1.fire();
    tp.deferred.runAll();
    EXPECT_EQ(tp.prompter.asked.size(), 2u);
}

// 3725 s is 1h 2mn 5s. Hours do not wrap at 24. INT_MAX seconds gives 596523 h with 847 s left,
// that is 14 mn 7 s.
TEST(FormatDurationTest, Texts) {
    const std::pair<long, const char*> cases[] = {{3725, " 1h  2mn  5s"},
                                                  {59, " 0h  0mn  59s"},
                                                  {0, " 0h  0mn  0s"},
                                                  {360000, " 100h  0mn  0s"},
                                                  {2147483647, " 596523h  14mn  7s"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

// The caption is rebuilt from StoichRatio on each call; 14.5 shows with no trailing zero.
TEST_F(TickTest, AfCaptionShowsTheRatio) {
    m.UpdateAfLabel();
    EXPECT_EQ(m.DisplayLabel[4].caption(), "A/F (St: 14.57 )");
    p.shared.StoichRatio = 14.5;
    m.UpdateAfLabel();
    EXPECT_EQ(m.DisplayLabel[4].caption(), "A/F (St: 14.5 )");
}

} // namespace
} // namespace vx::test
