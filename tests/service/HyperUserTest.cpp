// The service window's buttons and the records they queue, its calibration and identity editors with
// their limits, and the probe used-time box.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "link/LinkFixture.h"

namespace vx::test {
namespace {

// Fixture on LinkFixture that shows the service window at construction, so every test here starts
// with it visible; Queued reads the transmit ring oldest first, as the second-generation fixture
// does.
class HyperUserTest : public LinkFixture {
protected:
    HyperUserTest() { ShowService(); }
    HyperUser& h() { return p().hyper; }
    // The records waiting in the transmit ring, oldest first.
    std::vector<std::string> Queued() {
        std::vector<std::string> out;
        const TransmitRing& r = p().link.ring;
        for (int i = r.readIndex(); i != r.writeIndex(); i = (i + 1) % TransmitRing::kSlots)
            out.push_back(r.slot(i));
        return out;
    }
};

// kSelect and kIdentify match the second generation, while this edition's identification reads,
// kIdentifyReads below, differ from its list.
const char* const kSelect = ":0200000400F00A";
const char* const kIdentify = ":00000012EE\x11";
// What the identification request adds while the window is visible: the level, then the calibration.
const std::vector<std::string> kIdentifyReads{":00011010DF", ":00023410BA", ":00013610B9", ":00013710B8",
                                              ":00022810C6", ":00022A10C4", ":00023810B6"};

// Copies a and appends b, keeping both orders.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One button case: an action on the program and the exact records it must leave queued.
struct RecordCase {
    const char* name;
    std::function<void(Program&)> act;
    std::vector<std::string> records;
};

// All cases run in list order on the same window after Linked(), with only the ring emptied
// between them, so field texts and bar positions left by one case are what the next one finds; the
// reload cases, for instance, leave the gain fields blank for the stored-gains case after them.
TEST_F(HyperUserTest, ButtonsQueueTheirRecordsInOrder) {
    // Each builder returns a closure that holds its member pointer and value by copy, so the cases
    // can be listed before the program acts.
    auto bar = [](ScrollBar HyperUser::*b, int v) {
        return [b, v](Program& p) { (p.hyper.*b).setValue(v); };
    };
    auto text = [](TextBox HyperUser::*t, const char* v) {
        return [t, v](Program& p) { (p.hyper.*t).setText(v); };
    };
    // Runs a then b on the same program; nested, as then(x, then(y, z)), it runs three steps in
    // order.
    auto then = [](std::function<void(Program&)> a, std::function<void(Program&)> b) {
        return [a, b](Program& p) {
            a(p);
            b(p);
        };
    };
    auto click = [](Button HyperUser::*b) { return [b](Program& p) { (p.hyper.*b).click(); }; };
    // Closed and loaded again, as the monitor tick brings it back.
    auto reload = [] {
        // Exit unloads and Show loads the window again, which blanks its fields while the bars
        // keep their places, as the reload cases expect.
        return [](Program& p) {
            p.hyper.Exit.click();
            p.hyper.Show();
        };
    };
    // The four gain fields as the user fills them: fast and slow Tprop, fast and slow Tint.
    auto gains = [](const char* tprop, const char* tpropSlow, const char* tint, const char* tintSlow) {
        return [=](Program& p) {
            p.hyper.W_Tprop.setText(tprop);
            p.hyper.W_Tprop_Sl.setText(tpropSlow);
            p.hyper.W_Tint.setText(tint);
            p.hyper.W_Tint_Sl.setText(tintSlow);
        };
    };
    // Calls the handler with the case's button and 0, 10, 5 for its other three arguments. In the
    // cases below button 1 sends from SeuilG but not from SeuilD, which sends on 2, and SIteration
    // sends on 4.
    auto mouse = [](void (HyperUser::*handler)(int, int, int, int), int button) {
        return [handler, button](Program& p) { (p.hyper.*handler)(button, 0, 10, 5); };
    };
    const std::vector<RecordCase> cases{
        {"SendGVout at -5",
         then(bar(&HyperUser::Scroll_GVout, -5), click(&HyperUser::SendGVout)),
         {kSelect, ":01003700FBCD", ":00013710B8"}},
        {"SendOffVout at 3",
         then(bar(&HyperUser::Scroll_OffVout, 3), click(&HyperUser::SendOffVout)),
         {kSelect, ":0100360003C6", ":00013610B9"}},
        {"Set100mV", click(&HyperUser::Set100mV), {":02003200006468"}},
        {"Set4500mV", click(&HyperUser::Set4500mV), {":02003200119427"}},
        {"SendVDD at 5000",
         then(bar(&HyperUser::Scroll_VDD, -5000), click(&HyperUser::SendVDD)),
         {kSelect, ":0200380013882B", ":00023810B6", ":00000214EA"}},
        {"SendVgnd at the top",
         then(bar(&HyperUser::Scroll_Vgnd, -4095), click(&HyperUser::SendVgnd)),
         {kSelect, ":020034000FFFBC", ":00023410BA", ":00000114EB"}},
        {"SendTpropInt 20/10/5/3",
         then(gains(" 20", " 10", " 5", " 3"), click(&HyperUser::SendTpropInt)),
         {kSelect, ":02002800140AB8", ":02002A000503CC", ":00022810C6", ":00022A10C4"}},
        {"SendUser 2",
         then(text(&HyperUser::W_Userlevel, "2"), click(&HyperUser::SendUser)),
         {kSelect, ":0100100002ED", ":00011010DF"}},
        {"SendUser 256 is refused",
         then(text(&HyperUser::W_Userlevel, "256"), click(&HyperUser::SendUser)),
         {}},
        // The device keeps levels 1 to 4 only.
        {"SendUser 5 is refused", then(text(&HyperUser::W_Userlevel, "5"), click(&HyperUser::SendUser)), {}},
        {"SendUser 0 is refused", then(text(&HyperUser::W_Userlevel, "0"), click(&HyperUser::SendUser)), {}},
        // A send takes only a value its field shows: a window loaded again shows blank fields over bars
        // that kept their places, and a stored gain is not shown until the device or the user says it.
        {"SendVDD after a reload",
         then(bar(&HyperUser::Scroll_VDD, -5000), then(reload(), click(&HyperUser::SendVDD))),
         {}},
        {"SendVgnd after a reload",
         then(bar(&HyperUser::Scroll_Vgnd, -300), then(reload(), click(&HyperUser::SendVgnd))),
         {}},
        {"SendGVout after a reload",
         then(bar(&HyperUser::Scroll_GVout, -5), then(reload(), click(&HyperUser::SendGVout))),
         {}},
        {"SendOffVout with its field emptied",
         then(bar(&HyperUser::Scroll_OffVout, 3),
              then(text(&HyperUser::OffsetVout, ""), click(&HyperUser::SendOffVout))),
         {}},
        {"SendVDD showing Overflow",
         then(bar(&HyperUser::Scroll_VDD, -4099),
              then(text(&HyperUser::VDD, "Overflow"), click(&HyperUser::SendVDD))),
         {}},
        {"SendTpropInt with stored gains the blank fields do not show",
         [](Program& p) {
             // The reload cases above have already blanked all four gain fields, so nothing may be
             // sent even though every stored gain is set.
             p.config.TpropFast = 61;
             p.config.TpropSlow = 99;
             p.config.TintFast = 255;
             p.config.TintSlow = 7;
             p.hyper.SendTpropInt.click();
         },
         {}},
        {"SendTpropInt with a Tint beyond 249 shown",
         then(gains(" 20", " 10", " 255", " 7"), click(&HyperUser::SendTpropInt)),
         {}},
        {"SEND TIME 0001:02:03",
         then(text(&HyperUser::Set_Time, "0001:02:03"), click(&HyperUser::Send_Time)),
         {kSelect, ":040044000005AE4CB9", ":00000414E8", ":00044410A8"}},
        {"SEND TIME 9999:99:99",
         then(text(&HyperUser::Set_Time, "9999:99:99"), click(&HyperUser::Send_Time)),
         {kSelect, ":04004400D6975CBC33", ":00000414E8", ":00044410A8"}},
        {"SEND TIME unfilled",
         then(text(&HyperUser::Set_Time, "12__:__:__"), click(&HyperUser::Send_Time)),
         {}},
        {"SeuilG left button",
         then(text(&HyperUser::SeuilG, "7"), mouse(&HyperUser::SeuilG_MouseDown, 1)),
         {kSelect, ":0100280007D0", ":00012810C7"}},
        {"SeuilD left button",
         then(text(&HyperUser::SeuilD, "9"), mouse(&HyperUser::SeuilD_MouseDown, 1)),
         {}},
        {"SeuilD right button",
         then(text(&HyperUser::SeuilD, "9"), mouse(&HyperUser::SeuilD_MouseDown, 2)),
         {kSelect, ":0100290009CD", ":00012910C6"}},
        {"SIteration middle button",
         then(text(&HyperUser::SIteration, "5"), mouse(&HyperUser::SIteration_MouseDown, 4)),
         {kSelect, ":01002A0005D0", ":00012A10C5"}},
        {"SIteration 300 is refused",
         then(text(&HyperUser::SIteration, "300"), mouse(&HyperUser::SIteration_MouseDown, 2)),
         {}},
        {"Send2 with serial 1234 and HW 2.1",
         [](Program& p) {
             // In this edition the block is two writes, serial then hardware, after one kSelect,
             // ahead of the identification and its reads.
             test::IdentifiedAs(p, [](DeviceIdentity& id) {
                 id.DeviceSerial = 1234;
                 id.HwMajor = 2;
                 id.HwMinor = 1;
                 id.FwMajor = 7;
             });
             test::ShowIdentityInService(p);
             p.hyper.Send2.click();
         },
         Join({kSelect, ":02000E0004D21A", ":02000C000201EF", kIdentify}, kIdentifyReads)},
        {"Read all", click(&HyperUser::Read_All),
         Join(Join({kIdentify}, kIdentifyReads),
              {":00022810C6", ":00022A10C4", ":00023410BA", ":00013610B9", ":00013710B8", ":00023810B6",
               ":00044410A8", ":00013E10B1", ":00011010DF"})},
    };
    // Linked() comes after the list is built, since building it only makes closures and touches no
    // state.
    Linked();
    for (const RecordCase& c : cases) {
        // Emptied per case so each comparison sees only that action's records.
        EmptyRing(p());
        c.act(p());
        EXPECT_EQ(Queued(), c.records) << c.name;
    }
}

// With the port closed first, Send2 must neither queue a record nor write anything to the peer.
TEST_F(HyperUserTest, Send2WithThePortClosedSendsNothing) {
    t.port.close();
    h().Send2.click();
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(Sent(), "");
}

// A valid time queues its four records whatever answer the last message box left in MsgBoxAnswer,
// empty, "7" or "1", and asks no question.
TEST_F(HyperUserTest, SendTimeGoesWhateverTheLastBoxAnswered) {
    h().Set_Time.setText("0001:02:03");
    for (const char* answer : {"", "7", "1"}) {
        EmptyRing(p());
        p().shared.MsgBoxAnswer = answer;
        h().Send_Time.click();
        EXPECT_EQ(Queued().size(), 4u) << "last answer \"" << answer << "\"";
    }
    EXPECT_TRUE(t.prompter.asked.empty());
}

// Each bad shape asks exactly one question, with the same text, title and icon, and queues
// nothing. The accepted shape is four digits, colon, two, colon, two, as "0001:02:03" and
// "9999:99:99" show, so five hour digits, a short second, a dash or a letter are refused.
TEST_F(HyperUserTest, AnIncompleteTimeSaysSoOnceAndSendsNothing) {
    for (const char* bad : {"____:__:__", "::", "0001:02:0", "0001-02-03", "00a1:02:03", "00001:02:03"}) {
        t.prompter.asked.clear();
        h().Set_Time.setText(bad);
        h().Send_Time.click();
        EXPECT_TRUE(Queued().empty()) << bad;
        ASSERT_EQ(t.prompter.asked.size(), 1u) << bad;
        EXPECT_EQ(t.prompter.asked[0].text, "Invalid time format(hhhhh:mm:ss)");
        EXPECT_EQ(t.prompter.asked[0].title, "ERROR");
        EXPECT_EQ(t.prompter.asked[0].icon, MsgIcon::Exclamation);
    }
    // A refused character in the box says the same, and its answer is kept like every box's.
    t.prompter.asked.clear();
    // Called directly, as a refused keystroke would; the prompter's answer then lands in
    // shared.MsgBoxAnswer.
    h().Set_Time_ValidationError();
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(p().shared.MsgBoxAnswer, "1");
}

// whileOpen runs once for each box the prompter shows; the refusal nested inside it would run it a
// second time had it opened another box, so a count of one proves it showed none.
TEST_F(HyperUserTest, TheTimeBoxIsNotStackedOnItself) {
    int boxes = 0;
    t.prompter.whileOpen = [&] {
        ++boxes;
        h().Set_Time_ValidationError(); // another refused character behind the open box
    };
    h().Set_Time_ValidationError();
    EXPECT_EQ(boxes, 1);
}

// One limit check: the field's name, the text typed, whether it is taken, the stored value after
// and the field's text after.
struct LimitCase {
    const char* field;
    const char* entry;
    bool accepted;
    double stored; // the program-wide value afterwards
    const char* shown;
};

// Each entry field is checked against its range twice, once on Enter, key 13, and once on leaving.
// The cases pin VDD to 4901..5099, W_Tint to 1..249, W_Tprop to 1..250 and GainVout to -128..127;
// OffsetVout takes 127 but refuses -129, and OffsetVgnd takes 1 but refuses 4096. The gains keep
// the typed text and store half-way values rounded to even, 12.5 as 12 and 13.5 as 14; the other
// fields show the stored number with a leading space.
TEST_F(HyperUserTest, CalibrationFieldsCheckTheirLimitsOnEnterAndOnLeaving) {
    struct Field {
        TextBox& box;
        void (HyperUser::*keyPress)(int);
        void (HyperUser::*validate)();
        std::function<double()> value;
        std::function<void()> reset; // the stored value and its bar, as the device's reply leaves them
    };
    // c is a reference, so the getters and resets below read and write the program's values
    // directly.
    ConfigState& c = p().config;
    // Each reset uses the comma operator to put back both the stored value and its bar; the gain
    // bar holds the value as it is, while the VDD and Vgnd bars hold it negated.
    std::map<std::string, Field> fields{
        {"VDD",
         {h().VDD, &HyperUser::VDD_KeyPress, &HyperUser::VDD_Validate, [&] { return c.VddAdjust; },
          [&] { c.VddAdjust = 5000, h().Scroll_VDD.setValue(-5000); }}},
        {"W_Tint",
         {h().W_Tint, &HyperUser::W_Tint_KeyPress, &HyperUser::W_Tint_Validate, [&] { return c.TintFast; },
          [&] { c.TintFast = 9; }}},
        {"W_Tint_Sl",
         {h().W_Tint_Sl, &HyperUser::W_Tint_Sl_KeyPress, &HyperUser::W_Tint_Sl_Validate,
          [&] { return c.TintSlow; }, [&] { c.TintSlow = 9; }}},
        {"W_Tprop",
         {h().W_Tprop, &HyperUser::W_Tprop_KeyPress, &HyperUser::W_Tprop_Validate,
          [&] { return c.TpropFast; }, [&] { c.TpropFast = 9; }}},
        {"W_Tprop_Sl",
         {h().W_Tprop_Sl, &HyperUser::W_Tprop_Sl_KeyPress, &HyperUser::W_Tprop_Sl_Validate,
          [&] { return c.TpropSlow; }, [&] { c.TpropSlow = 9; }}},
        {"GainVout",
         {h().GainVout, &HyperUser::GainVout_KeyPress, &HyperUser::GainVout_Validate,
          [&] { return c.VoutGain; }, [&] { c.VoutGain = 9, h().Scroll_GVout.setValue(9); }}},
        {"OffsetVout",
         {h().OffsetVout, &HyperUser::OffsetVout_KeyPress, &HyperUser::OffsetVout_Validate,
          [&] { return c.VoutOffset; }, [&] { c.VoutOffset = 9, h().Scroll_OffVout.setValue(9); }}},
        {"OffsetVgnd",
         {h().OffsetVgnd, &HyperUser::OffsetVgnd_KeyPress, &HyperUser::OffsetVgnd_Validate,
          [&] { return c.VgndOffset; }, [&] { c.VgndOffset = 9, h().Scroll_Vgnd.setValue(-9); }}},
    };
    const std::vector<LimitCase> cases{
        {"VDD", "4900", false, 5000, " 5000"},
        {"VDD", "4901", true, 4901, " 4901"},
        {"VDD", "5099", true, 5099, " 5099"},
        {"VDD", "5100", false, 5000, " 5000"},
        {"VDD", "abc", false, 5000, " 5000"},
        {"W_Tint", "250", false, 9, " 9"},
        {"W_Tint", "249", true, 249, "249"},
        {"W_Tint", "0", false, 9, " 9"},
        {"W_Tint_Sl", "250", false, 9, " 9"},
        {"W_Tprop", "250", true, 250, "250"},
        {"W_Tprop", "0", false, 9, " 9"},
        {"W_Tprop", "12.5", true, 12, "12.5"}, // the gains keep the text as typed
        {"W_Tprop", "13.5", true, 14, "13.5"},
        {"W_Tprop", "1e400", false, 9, " 9"},
        {"W_Tprop_Sl", "0", false, 9, " 9"},
        {"W_Tprop_Sl", "251", false, 9, " 9"},
        {"GainVout", "-128", true, -128, "-128"},
        {"GainVout", "128", false, 9, " 9"},
        {"GainVout", "-5", true, -5, "-5"},
        {"OffsetVout", "127", true, 127, " 127"},
        {"OffsetVout", "-129", false, 9, " 9"},
        {"OffsetVgnd", "4096", false, 9, " 9"},
        {"OffsetVgnd", "1", true, 1, " 1"},
        {"OffsetVgnd", "99999999999999999999999", false, 9, " 9"},
        {"GainVout", "0x10", false, 9, " 9"}, // not a number throughout
        {"W_Tint", "12 V", false, 9, " 9"},
    };
    // reset runs before every case so an accepted entry from the previous case cannot leak into
    // the next one.
    for (bool onEnter : {true, false}) {
        for (const LimitCase& lc : cases) {
            Field& f = fields.at(lc.field);
            f.reset();
            // The field shows the stored value, as the reply left it too, and the user types over it.
            f.box.setText(NumberText(f.value()));
            f.box.typeText(lc.entry);
            if (onEnter)
                (h().*f.keyPress)(13);
            else
                (h().*f.validate)();
            std::string where =
                std::string(lc.field) + " " + lc.entry + (onEnter ? " on Enter" : " on leaving");
            EXPECT_EQ(f.value(), lc.stored) << where;
            EXPECT_EQ(f.box.text(), lc.shown) << where;
        }
    }
    // Other keys check nothing.
    c.VddAdjust = 5000;
    // A key other than Enter, here '0', leaves even an out-of-range text in place.
    h().VDD.setText("4900");
    h().VDD_KeyPress('0');
    EXPECT_EQ(h().VDD.text(), "4900");
}

// A refused entry shows again what its field showed: the value read, or nothing when nothing was read,
// never the stored value on its own, which the send would then take. The bar stays where it stands.
TEST_F(HyperUserTest, ARefusedVgndShowsWhatItsFieldShowedAndLeavesTheBar) {
    // The stored offset is 4095 with the bar at its top; 5000 typed and refused on leaving
    // restores " 4095" and leaves bar and stored value alone.
    p().config.VgndOffset = 4095;
    h().Scroll_Vgnd.setValue(-4095); // as the device's reply of 4095 leaves it
    h().OffsetVgnd.typeText("5000");
    h().OffsetVgnd_Validate();
    EXPECT_EQ(h().OffsetVgnd.text(), " 4095");
    EXPECT_EQ(h().Scroll_Vgnd.value(), -4095) << "at its top";
    EXPECT_EQ(p().config.VgndOffset, 4095);

    h().OffsetVgnd.setText(""); // a window loaded again over the stored value and the bar
    h().OffsetVgnd.typeText("5000");
    h().OffsetVgnd_KeyPress(13);
    // With the field blank before typing, the refusal restores the blank, not the stored 4095, so
    // the following send finds nothing to take.
    EXPECT_EQ(h().OffsetVgnd.text(), "");
    EXPECT_EQ(h().Scroll_Vgnd.value(), -4095);
    EmptyRing(p());
    h().SendVgnd.click();
    EXPECT_TRUE(Queued().empty());
}

// Enter on an accepted 300 moves the Vgnd bar to -300, and the bar's handler rewrites the field.
// GainVout's -5.5 becomes -6, half-way rounded to even, and its bar, which holds the gain without
// negation, goes to -6.
TEST_F(HyperUserTest, AnAcceptedEntryMovesItsBar) {
    h().OffsetVgnd.setText("300");
    h().OffsetVgnd_KeyPress(13);
    EXPECT_EQ(h().Scroll_Vgnd.value(), -300);
    EXPECT_EQ(h().OffsetVgnd.text(), " 300") << "the bar's handler writes the value back";
    EXPECT_EQ(p().config.VgndOffset, 300);
    h().GainVout.setText("-5.5");
    h().GainVout_Validate();
    EXPECT_EQ(h().Scroll_GVout.value(), -6);
    EXPECT_EQ(p().config.VoutGain, -6);
}

// The VDD bar reaches further than the field takes: at its top it shows 5100, which "Send VDD" does not
// send, as the field would not take it typed; one step down is sent.
TEST_F(HyperUserTest, TheVddBarShowsItsMagnitudeAndSendsOnlyWhatTheFieldTakes) {
    // Scroll_VDD.min() is the bar's top, magnitude 5100, one past the field's 5099 limit; min() +
    // 1 gives 5099, whose write is the second record, after kSelect.
    p().config.VddAdjust = 5000;
    h().Scroll_VDD.setValue(h().Scroll_VDD.min());
    EXPECT_EQ(h().VDD.text(), " 5100");
    EXPECT_EQ(p().config.VddAdjust, 5000) << "a bar does not change the stored value";
    EmptyRing(p());
    h().SendVDD.click();
    EXPECT_TRUE(Queued().empty());
    h().Scroll_VDD.setValue(h().Scroll_VDD.min() + 1);
    EXPECT_EQ(h().VDD.text(), " 5099");
    h().SendVDD.click();
    ASSERT_GE(Queued().size(), 2u);
    EXPECT_EQ(Queued()[1], ":0200380013EBC8");
}

// One identity check: device type, field, typed text, stored value after and field text after.
struct IdentityCase {
    const char* device;
    const char* field;
    const char* entry;
    int stored;
    const char* shown;
};

// What the fields take is the window's to send; the linked device stays as it identified.
TEST_F(HyperUserTest, IdentityFieldsTakeWhatFitsTheirBytes) {
    // id is a reference to the window's identity to send, so each getter reads the value left by
    // the latest entry. Worked cases: 2.4 stores 2, 12.5 typed as a serial stores 12, 256 and -1
    // are refused for a version byte, 65535 is the largest serial taken, and for a GRV the major
    // fields ignore the entry and keep its text while the minor ones take it.
    const DeviceIdentity& id = h().IdentityToSend();
    struct Field {
        TextBox& box;
        void (HyperUser::*keyPress)(int);
        void (HyperUser::*validate)();
        std::function<int()> value;
    };
    std::map<std::string, Field> fields{
        {"W_HW",
         {h().W_HW, &HyperUser::W_HW_KeyPress, &HyperUser::W_HW_Validate, [&] { return id.HwMajor; }}},
        {"W_RHW",
         {h().W_RHW, &HyperUser::W_RHW_KeyPress, &HyperUser::W_RHW_Validate, [&] { return id.HwMinor; }}},
        {"W_SW",
         {h().W_SW, &HyperUser::W_SW_KeyPress, &HyperUser::W_SW_Validate, [&] { return id.FwMajor; }}},
        {"W_RSW",
         {h().W_RSW, &HyperUser::W_RSW_KeyPress, &HyperUser::W_RSW_Validate, [&] { return id.FwMinor; }}},
        {"W_SN",
         {h().W_SN, &HyperUser::W_SN_KeyPress, &HyperUser::W_SN_Validate,
          [&] { return static_cast<int>(id.DeviceSerial); }}},
    };
    const std::vector<IdentityCase> cases{
        {"QX3", "W_HW", "2.4", 2, " 2"},   {"KMV", "W_HW", "255", 255, " 255"},
        {"KRB", "W_SW", "3", 3, " 3"},     {"QX3", "W_HW", "256", 1, " 1"},
        {"QX3", "W_SW", "-1", 1, " 1"},    {"GRV", "W_HW", "5", 1, "5"}, // ignored: the text stays
        {"GRV", "W_SW", "5", 1, "5"},      {"GRV", "W_RHW", "5", 5, " 5"},
        {"GRV", "W_RSW", "300", 1, " 1"},  {"QX3", "W_SN", "65535", 65535, " 65535"},
        {"QX3", "W_SN", "65536", 1, " 1"}, {"GRV", "W_SN", "12.5", 12, " 12"},
        {"QX3", "W_SN", "junk", 1, " 1"},  {"QX3", "W_SN", "12x", 1, " 1"},
    };
    for (bool onEnter : {true, false}) {
        for (const IdentityCase& ic : cases) {
            // Each case links a device with serial and all versions at 1 and copies it into the
            // window, so a refusal shows " 1" and stores 1.
            const DeviceIdentity linked{ic.device, 1, 1, 1, 1, 1};
            p().link.device.Identified(linked);
            h().TakeIdentity(linked);
            Field& f = fields.at(ic.field);
            f.box.setText(" 1"); // as the identification shows it
            f.box.typeText(ic.entry);
            if (onEnter)
                (h().*f.keyPress)(13);
            else
                (h().*f.validate)();
            std::string where = std::string(ic.device) + " " + ic.field + " " + ic.entry;
            EXPECT_EQ(f.value(), ic.stored) << where;
            EXPECT_EQ(f.box.text(), ic.shown) << where;
            EXPECT_EQ(p().link.identity(), linked) << where;
        }
    }
}

// One non-number check: field name, its member pointer, the action that checks or sends it, and
// the text it showed before typing.
struct NoNumberCase {
    const char* field;
    TextBox HyperUser::*box;
    std::function<void(HyperUser&, bool onEnter)> act; // Enter or leaving; a field that sends, its click
    const char* shown;                                 // before the typing, as the device left it
};

// Every typed numeric field of the window, in both programs: a text that is not a number throughout
// stores nothing, sends nothing, and shows again what the field showed.
TEST(HyperUserEntryTest, ATextThatIsNoNumberIsRefusedInEveryTypedField) {
    // checked uses Enter, key 13, or leaving; press always uses the right button and sendUser
    // always clicks, so these two ignore onEnter and simply run twice.
    auto checked = [](void (HyperUser::*keyPress)(int), void (HyperUser::*validate)()) {
        return [keyPress, validate](HyperUser& h, bool onEnter) {
            if (onEnter)
                (h.*keyPress)(13);
            else
                (h.*validate)();
        };
    };
    auto press = [](void (HyperUser::*mouseDown)(int, int, int, int)) {
        return [mouseDown](HyperUser& h, bool) { (h.*mouseDown)(HyperUser::kRightButton, 0, 0, 0); };
    };
    auto sendUser = [](HyperUser& h, bool) { h.SendUser.click(); };
    using H = HyperUser;
    // The shown texts follow the values set below: VDD " 5000" from VddAdjust 5000, W_HW " 12" for
    // the QX3's hardware 12, and " 1.2" for the QXA's, which keeps 12 as version x 10.
    const std::vector<NoNumberCase> both{
        {"OffsetVgnd", &H::OffsetVgnd, checked(&H::OffsetVgnd_KeyPress, &H::OffsetVgnd_Validate), " 400"},
        {"VDD", &H::VDD, checked(&H::VDD_KeyPress, &H::VDD_Validate), " 5000"},
        {"W_Tprop", &H::W_Tprop, checked(&H::W_Tprop_KeyPress, &H::W_Tprop_Validate), " 20"},
        {"W_Tint", &H::W_Tint, checked(&H::W_Tint_KeyPress, &H::W_Tint_Validate), " 22"},
        {"W_RHW", &H::W_RHW, checked(&H::W_RHW_KeyPress, &H::W_RHW_Validate), " 4"},
        {"W_RSW", &H::W_RSW, checked(&H::W_RSW_KeyPress, &H::W_RSW_Validate), " 6"},
        {"W_SN", &H::W_SN, checked(&H::W_SN_KeyPress, &H::W_SN_Validate), " 1234"},
        {"SeuilG", &H::SeuilG, press(&H::SeuilG_MouseDown), " 7"},
        {"SeuilD", &H::SeuilD, press(&H::SeuilD_MouseDown), " 8"},
        {"SIteration", &H::SIteration, press(&H::SIteration_MouseDown), " 9"},
        {"W_Userlevel", &H::W_Userlevel, sendUser, " 4"},
    };
    const std::vector<NoNumberCase> third{
        {"GainVout", &H::GainVout, checked(&H::GainVout_KeyPress, &H::GainVout_Validate), "-7"},
        {"OffsetVout", &H::OffsetVout, checked(&H::OffsetVout_KeyPress, &H::OffsetVout_Validate), " 5"},
        {"W_Tprop_Sl", &H::W_Tprop_Sl, checked(&H::W_Tprop_Sl_KeyPress, &H::W_Tprop_Sl_Validate), " 21"},
        {"W_Tint_Sl", &H::W_Tint_Sl, checked(&H::W_Tint_Sl_KeyPress, &H::W_Tint_Sl_Validate), " 23"},
        {"W_HW", &H::W_HW, checked(&H::W_HW_KeyPress, &H::W_HW_Validate), " 12"},
        {"W_SW", &H::W_SW, checked(&H::W_SW_KeyPress, &H::W_SW_Validate), " 26"},
    };
    const std::vector<NoNumberCase> second{
        {"OffsetVs", &H::OffsetVs, checked(&H::OffsetVs_KeyPress, &H::OffsetVs_Validate), " 300"},
        // The QXA keeps its versions as version x 10.
        {"W_HW", &H::W_HW, checked(&H::W_HW_KeyPress, &H::W_HW_Validate), " 1.2"},
        {"W_SW", &H::W_SW, checked(&H::W_SW_KeyPress, &H::W_SW_Validate), " 2.6"},
    };
    // A fresh program per edition, set up by hand as the fixtures do, since both editions are
    // needed in one test.
    for (bool secondGeneration : {false, true}) {
        TestProgram t{secondGeneration ? SecondGenerationEdition() : ThirdGenerationEdition()};
        QuietPeer peer;
        t.port.attach(1, peer);
        t.port.open(1);
        Program& p = t.program;
        HyperUser& h = p.hyper;
        h.Form_Load();
        p.link.LinkUp = true;
        ConfigState& c = p.config;
        // The comma operator sets several values per statement; every value differs from the
        // others, so a write landing in the wrong one shows in values().
        c.VoutGain = -7, c.VoutOffset = 5, c.VsOffset = 300, c.VgndOffset = 400, c.VddAdjust = 5000;
        c.TpropFast = 20, c.TpropSlow = 21, c.TintFast = 22, c.TintSlow = 23;
        p.link.device.Identified(DeviceIdentity{secondGeneration ? "QXA" : "QX3", 1234, 12, 4, 26, 6});
        h.TakeIdentity(p.link.identity());
        // A snapshot of every stored calibration value and every identity value, compared whole
        // after each attempt.
        auto values = [&] {
            const DeviceIdentity& id = h.IdentityToSend();
            return std::vector<long long>{c.VoutGain,  c.VoutOffset,    c.VsOffset,  c.VgndOffset,
                                          c.VddAdjust, c.TpropFast,     c.TpropSlow, c.TintFast,
                                          c.TintSlow,  id.DeviceSerial, id.HwMajor,  id.HwMinor,
                                          id.FwMajor,  id.FwMinor};
        };
        const std::vector<long long> before = values();
        std::vector<NoNumberCase> cases = both;
        for (const NoNumberCase& own : secondGeneration ? second : third)
            cases.push_back(own);
        // Set once before all attempts; each refusal must put the same text back, so later
        // attempts start from it too.
        for (const NoNumberCase& nc : cases)
            (h.*nc.box).setText(nc.shown);
        for (const NoNumberCase& nc : cases) {
            // None of these texts is a number throughout: empty, blanks, a lone sign or point, an
            // exponent with no digits, trailing letters, a hex prefix, or a unit.
            for (const char* text : {"", "   ", "abc", "-", ".", "+.e5", "2x", "0x10", "5 V"}) {
                for (bool onEnter : {true, false}) {
                    std::string where = std::string(secondGeneration ? "second " : "third ") + nc.field +
                                        " \"" + text + "\"" + (onEnter ? " on Enter" : " on leaving");
                    // Emptied per attempt so QueueIsEmpty sees only this attempt's sends.
                    EmptyRing(p);
                    (h.*nc.box).typeText(text);
                    nc.act(h, onEnter);
                    EXPECT_EQ(values(), before) << where;
                    EXPECT_TRUE(QueueIsEmpty(p)) << where << ": sent";
                    EXPECT_EQ((h.*nc.box).text(), nc.shown) << where;
                }
            }
        }
    }
}

// A right-button entry of 12 is accepted and sent, so when 1000 is refused the field shows "12"
// again; SeuilD has taken nothing, so its refused -1 goes back to the design text.
TEST_F(HyperUserTest, ARefusedThresholdShowsWhatItsFieldShowed) {
    h().SeuilG.typeText("12");
    h().SeuilG_MouseDown(HyperUser::kRightButton, 0, 0, 0);
    h().SeuilG.typeText("1000");
    EmptyRing(p());
    h().SeuilG_MouseDown(HyperUser::kRightButton, 0, 0, 0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(h().SeuilG.text(), "12") << "the entry it sent";
    h().SeuilD.typeText("-1");
    h().SeuilD_MouseDown(HyperUser::kRightButton, 0, 0, 0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(h().SeuilD.text(), "SeuilD") << "nothing typed there was taken: the design text";
}

// Every field gets the same hostile text, every entry is validated, then every send fires;
// whatever is queued must be an intact record, and the identity must stay within its byte and
// two-byte ranges.
TEST_F(HyperUserTest, AnyTextInAnyFieldSendsOnlyWholeBytes) {
    const std::vector<std::string> texts{"",    "-",        ".",          "1e9",  "-1e9",  "nan",
                                         "inf", "\xFF\xFE", "4294967296", "-0.4", "255.5", "0x10"};
    TextBox* boxes[] = {&h().GainVout,   &h().OffsetVout,  &h().OffsetVgnd, &h().VDD,    &h().W_Tprop,
                        &h().W_Tprop_Sl, &h().W_Tint,      &h().W_Tint_Sl,  &h().W_HW,   &h().W_RHW,
                        &h().W_SW,       &h().W_RSW,       &h().W_SN,       &h().SeuilG, &h().SeuilD,
                        &h().SIteration, &h().W_Userlevel, &h().Set_Time};
    Linked();
    for (const std::string& text : texts) {
        for (TextBox* box : boxes) {
            box->setText(text);
        }
        h().GainVout_Validate();
        h().OffsetVout_Validate();
        h().OffsetVgnd_Validate();
        h().VDD_Validate();
        h().W_Tprop_Validate();
        h().W_Tprop_Sl_Validate();
        h().W_Tint_Validate();
        h().W_Tint_Sl_Validate();
        h().W_HW_Validate();
        h().W_RHW_Validate();
        h().W_SW_Validate();
        h().W_RSW_Validate();
        h().W_SN_Validate();
        // Emptied after the validations, so the checks below see only the sends' records.
        EmptyRing(p());
        // Button 2, the right button, which each threshold's handler takes as a send.
        h().SeuilG_MouseDown(2, 0, 0, 0);
        h().SeuilD_MouseDown(2, 0, 0, 0);
        h().SIteration_MouseDown(2, 0, 0, 0);
        h().SendUser.click();
        h().SendGVout.click();
        h().SendOffVout.click();
        h().SendVgnd.click();
        h().SendVDD.click();
        h().SendTpropInt.click();
        h().Send2.click();
        // Every write record's data bytes are what its value is: the builders would saturate a value
        // that did not fit, so a saturated byte betrays a wrapped or cut value.
        for (std::string r : Queued()) {
            if (!r.empty() && r.back() == '\x11')
                r.pop_back(); // the identification request's XON
            ASSERT_TRUE(RecordIntact(r)) << r;
            // The search starts at index 9, so the first nine characters of each record are left
            // out of the check.
            EXPECT_EQ(r.find("FFFF", 9), std::string::npos) << text << ": " << r;
        }
        const DeviceIdentity& id = h().IdentityToSend();
        // Whatever was typed, the serial stays within two bytes and each version within one.
        EXPECT_LE(id.DeviceSerial, 0xFFFFu);
        for (int v : {id.HwMajor, id.HwMinor, id.FwMajor, id.FwMinor}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 255);
        }
    }
}

// The file menu items leave the window shown and queue nothing; Exit then both unloads and hides
// it.
TEST_F(HyperUserTest, DoubleClickAndTheFileItemsDoNothingButExitCloses) {
    EmptyRing(p());
    h().mnuOpen.click();
    h().mnuSave.click();
    h().mnuSaveAs.click();
    EXPECT_TRUE(h().isVisible());
    EXPECT_TRUE(Queued().empty());
    h().Exit.click();
    EXPECT_FALSE(h().loaded);
    EXPECT_FALSE(h().isVisible());
}

} // namespace
} // namespace vx::test
