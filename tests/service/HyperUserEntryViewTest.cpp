// Entries typed into the service window against the simulated device, in both programs: an entry its
// field does not take never reaches the device and the field shows again what it showed (blank at the
// window's first show at Master, when its send then sends nothing; the value read after READ ALL); an
// entry it takes is sent as typed.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "link/Link.h"
#include "main/MainView.h"
#include "service/HyperUserView.h"
#include "support/LinkedSimDevice.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// The program's files go to a folder of the test's own.
class InTempFolder {
public:
    InTempFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder_.path());
    }
    ~InTempFolder() { std::filesystem::current_path(previous_); }

private:
    test::TempDir folder_;
    std::filesystem::path previous_;
};

struct Controller {
    const Edition& (*edition)();
    const char* code;
    int levelAddress;
};

// A program linked to the simulated device below Master, then raised to Master: the service window
// shows for the first time, with nothing read into it.
class ServiceAtMaster {
public:
    explicit ServiceAtMaster(const Controller& c) : t{c.edition()}, p(t.program), main(p) {
        // Only what a click queues is in the ring: the monitor tick and the usage-time poll stay still.
        p.main.Timer1.stop();
        p.main.Timer2.stop();
        devsim::SimDevice& device = linked.device;
        device.setDeviceCode(c.code);
        device.setConfigBytes(c.levelAddress, {3});
        device.setConfigBytes(0x38, {0x13, 0x88}); // VDD 5000 mV
        device.setConfigBytes(0x34, {0x01, 0x2C}); // Vgnd 300
        if (c.edition == &SecondGenerationEdition)
            device.setConfigBytes(0x36, {0x00, 0x96}); // Vs 150
        else
            device.setConfigBytes(0x36, {0x05, 0xF9}); // output offset 5, gain -7
        p.shared.UserLevel = 3;
        linked_ = linked.Link();
        p.shared.UserLevel = 4;
        p.main.ApplyUserLevel();
        linked.Settle();
        view = qobject_cast<HyperUserView*>(main.host().window(WindowId::Service));
        if (view) {
            view->activateWindow();
            shown_ = QTest::qWaitForWindowActive(view);
        }
    }
    bool ready() const { return linked_ && shown_; }

    QLineEdit* Field(const char* name) { return view->findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* Button(const char* name) { return view->findChild<QPushButton*>(QLatin1String(name)); }

    // The user's keys: the field's text selected and replaced by `typed`, then `finish` (Enter, Tab or
    // nothing), then a click on `send`. Returns what that queued, held in the ring until then and let go
    // to the device afterwards.
    std::vector<std::string> Enter(const char* field, const char* typed, Qt::Key finish, const char* send) {
        QLineEdit* w = Field(field);
        QPushButton* button = Button(send);
        EXPECT_NE(w, nullptr) << field;
        EXPECT_NE(button, nullptr) << send;
        if (!w || !button)
            return {};
        return linked.QueuedWhileHeld([&] {
            view->sections()->ensureWidgetVisible(w);
            QTest::mouseClick(w, Qt::LeftButton);
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_Backspace);
            QTest::keyClicks(w, QLatin1String(typed));
            if (finish != Qt::Key_unknown)
                QTest::keyClick(w, finish);
            view->sections()->ensureWidgetVisible(button);
            QTest::mouseClick(button, Qt::LeftButton);
        });
    }

    InTempFolder folder;
    test::TestProgram t;
    Program& p;
    MainView main;
    test::LinkedSimDevice linked{t, [] { QApplication::processEvents(); }};
    HyperUserView* view = nullptr;

private:
    bool linked_ = false;
    bool shown_ = false;
};

const Controller kThird{&ThirdGenerationEdition, "QX3", 0x10};
const Controller kSecond{&SecondGenerationEdition, "QX2", 0x0A};

struct RefusedCase {
    const Controller* controller;
    const char* field;
    const char* send;
    const char* typed;
    const char* read; // what the field shows after READ ALL
};

// Each refused entry, finished by a click on its send alone, by Enter, or by Tab, before anything was
// read and again after READ ALL.
TEST(HyperUserEntryViewTest, ARefusedEntryNeverReachesTheDeviceAndShowsWhatTheFieldShowed) {
    const std::vector<RefusedCase> cases{
        {&kThird, "VDD", "SendVDD", "6000", " 5000"},
        {&kThird, "VDD", "SendVDD", "4900", " 5000"},
        {&kThird, "GainVout", "SendGVout", "999", "-7"},
        {&kThird, "GainVout", "SendGVout", "-200", "-7"},
        {&kThird, "GainVout", "SendGVout", "0x10", "-7"},
        {&kThird, "OffsetVout", "SendOffVout", "abc", " 5"},
        {&kThird, "OffsetVgnd", "SendVgnd", "9000", " 300"},
        {&kThird, "W_Userlevel", "SendUser", "2x", " 3"},
        {&kThird, "W_Userlevel", "SendUser", "4.5", " 3"},
        {&kSecond, "OffsetVs", "SendVs", "5000", " 150"},
        {&kSecond, "OffsetVs", "SendVs", "0", " 150"},
        {&kSecond, "VDD", "SendVDD", "6000", " 5000"},
        {&kSecond, "OffsetVgnd", "SendVgnd", "9000", " 300"},
        {&kSecond, "W_Userlevel", "SendUser", "2x", " 3"},
        {&kSecond, "W_Userlevel", "SendUser", "4.5", " 3"},
    };
    for (const Controller* controller : {&kThird, &kSecond}) {
        SCOPED_TRACE(controller->code);
        ServiceAtMaster s{*controller};
        ASSERT_TRUE(s.ready());
        for (bool read : {false, true}) {
            if (read) {
                s.view->sections()->ensureWidgetVisible(s.Button("Read_All"));
                QTest::mouseClick(s.Button("Read_All"), Qt::LeftButton);
                s.linked.Settle();
            }
            for (const RefusedCase& c : cases) {
                if (c.controller != controller)
                    continue;
                for (Qt::Key finish : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Tab}) {
                    SCOPED_TRACE(std::string(read ? "after READ ALL, " : "at first show, ") + c.field +
                                 " \"" + c.typed + "\", finished by " +
                                 (finish == Qt::Key_Return ? "Enter"
                                  : finish == Qt::Key_Tab  ? "Tab"
                                                           : "the send"));
                    QLineEdit* field = s.Field(c.field);
                    ASSERT_NE(field, nullptr);
                    ASSERT_EQ(field->text().toStdString(), read ? c.read : "") << "before the typing";
                    const auto memory = s.linked.device.configMemory();
                    const std::vector<std::string> queued = s.Enter(c.field, c.typed, finish, c.send);
                    // Blank again, the field sends nothing. Showing the read value again, it may send that,
                    // when the click on the send is what left it; the device keeps what it holds either way.
                    if (!read) {
                        EXPECT_EQ(queued, std::vector<std::string>{});
                    }
                    EXPECT_EQ(field->text().toStdString(), read ? c.read : "");
                    EXPECT_TRUE(s.linked.device.configMemory() == memory) << "the device's memory changed";
                }
            }
        }
    }
}

struct TakenCase {
    const Controller* controller;
    const char* field;
    const char* send;
    const char* typed;
    std::vector<std::string> records;
    int address;
    std::vector<std::uint8_t> stored; // the device's bytes there afterwards
};

// One entry of each kind that its field takes, at the window's first show: sent as typed, whatever the
// fields around it show.
TEST(HyperUserEntryViewTest, AnEntryTheFieldTakesIsSentAsTyped) {
    const char* select = ":0200000400F00A";
    const std::vector<TakenCase> cases{
        {&kThird,
         "VDD",
         "SendVDD",
         "4950",
         {select, ":0200380013565D", ":00023810B6", ":00000214EA"},
         0x38,
         {0x13, 0x56}},
        {&kThird, "GainVout", "SendGVout", "-5", {select, ":01003700FBCD", ":00013710B8"}, 0x37, {0xFB}},
        {&kThird,
         "OffsetVgnd",
         "SendVgnd",
         " 12.5",
         {select, ":02003400000CBE", ":00023410BA", ":00000114EB"},
         0x34,
         {0x00, 0x0C}},
        {&kThird, "W_Userlevel", "SendUser", "2", {select, ":0100100002ED", ":00011010DF"}, 0x10, {2}},
        {&kSecond, "VDD", "SendVDD", "4950", {select, ":0200380013565D", ":00023810B6"}, 0x38, {0x13, 0x56}},
        {&kSecond,
         "OffsetVs",
         "SendVs",
         "200",
         {select, ":0200360000C800", ":00023610B8", ":00000214EA"},
         0x36,
         {0x00, 0xC8}},
        {&kSecond, "W_Userlevel", "SendUser", "2", {select, ":01000A0002F3", ":00010A10E5"}, 0x0A, {2}},
    };
    for (const Controller* controller : {&kThird, &kSecond}) {
        SCOPED_TRACE(controller->code);
        ServiceAtMaster s{*controller};
        ASSERT_TRUE(s.ready());
        for (const TakenCase& c : cases) {
            if (c.controller != controller)
                continue;
            SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
            EXPECT_EQ(s.Enter(c.field, c.typed, Qt::Key_unknown, c.send), c.records);
            const auto& memory = s.linked.device.configMemory();
            for (size_t i = 0; i < c.stored.size(); ++i)
                EXPECT_EQ(memory[static_cast<size_t>(c.address) + i], c.stored[i]) << "byte " << i;
        }
    }
}

} // namespace
} // namespace vx
